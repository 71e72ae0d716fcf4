// The sample of a fresh setup with a piece file damaged: what a bad copy or a bad sector leaves of a file.
#pragma once

#include "sample_fixture.h"

#include <QFile>

#include <functional>

class DamagedSampleTest : public SamplePatternTest
{
protected:
    static QByteArray FileBytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Bytes from..from + count of the file turned into others (XOR 0x5A).
    static void Scramble(const QString &file, qint64 from, qint64 count)
    {
        QByteArray b = FileBytes(file);
        ASSERT_GE(b.size(), from + count);
        for (qint64 i = from; i < from + count; ++i)
            b[i] = char(b[i] ^ 0x5A);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(b), b.size());
    }
    QString SampleFolder() const { return Work() + QStringLiteral("MODELS/SKIRT01.$/"); }

    // Opens the sample with the file of piece n damaged by damage; the read-error box names that file, and
    // the piece stays a placeholder.
    void OpenDamaged(int32_t n, const std::function<void(const QString &)> &damage)
    {
        piece = SampleFolder() + QString::number(n) + QStringLiteral(".ptn");
        damage(piece);
        damaged = FileBytes(piece);
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QString::number(n) + QStringLiteral(".ptn"));
        OpenSample();
        Dialogs().CheckAllUsed();
        ASSERT_TRUE(mm->ADTestDetAtr(n, atrPlaceholder));
    }
    // The front with bytes scrambled inside its point lines.
    void OpenWithFrontScrambled()
    {
        OpenDamaged(1, [](const QString &file) { Scramble(file, 200, 40); });
    }

    QString piece;      // the damaged file
    QByteArray damaged; // its bytes after the damage
};
