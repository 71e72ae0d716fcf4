// Fixture of the accounting and text exports: the depository of the stored-technology dialogs (COAT with
// technologies 1 and 2, DRESS) with technologies of known times, prices and comments, the export folder set,
// and golden files of tests/data/techout.
#pragma once

#include "../techedit/depository_fixture.h"

#include "ex_eostep.h"

#include <QDir>

class AccountingExportTest : public DepositoryTest
{
protected:
    void SetUp() override
    {
        DepositoryTest::SetUp();
        RegIni->WriteString(u"technolog"_s, u"expostepindir"_s, ExportDir());
        QDir().mkpath(ExportDir());
        // COAT 2: an operation, a node header and an operation; DRESS 3: one operation, a comment that holds
        // a tab and a line break.
        StoreLines(u"COAT"_s, 2, u"second"_s,
                   {Oper(u"Стачать\tшов"_s, 10, 12.5f, 0.5f, u"1022"_s), Node(u"Карман"_s, 20),
                    Oper(u"Обметать"_s, 30, 7.25f, 1.0f, u"51"_s)});
        StoreLines(u"DRESS"_s, 3, u"line one\tand\r\ntwo"_s,
                   {Oper(u"Заутюжить"_s, 5, 3.0f, 0.125f, QString())});
    }

    QString ExportDir() const { return Work() + u"ExData/"_s; }
    QString ListFile() const { return ExportDir() + u"EXPOSPT.DAT"_s; }
    QString CounterFile() const { return ExportDir() + u"count.dat"_s; }
    QString PathId() const { return Ref(u"COAT"_s).cm.pathid; }
    void WriteList(const QStringList &lines) const { ASSERT_TRUE(SaveExportTextFile(ListFile(), lines)); }
    // The text files of the export folder, list and counter aside.
    QStringList Outputs() const { return QDir(ExportDir()).entryList({u"*.txt"_s}, QDir::Files, QDir::Name); }

    // Compares with tests/data/techout/<name>; KRV_WRITE_GOLDEN=1 writes it instead.
    static ::testing::AssertionResult Golden(const QString &name, const QByteArray &actual)
    {
        const QString path = QStringLiteral(KRV_SOURCE_DIR "/tests/data/techout/") + name;
        if (qEnvironmentVariableIsSet("KRV_WRITE_GOLDEN")) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(actual) != actual.size())
                return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
            return ::testing::AssertionSuccess();
        }
        return BytesEqual(ReadBytes(path), actual);
    }

    static Op Oper(const QString &name, int32_t number, float seconds, float rate, const QString &machine)
    {
        Op line;
        InitNewOp(line);
        line.OpType = 1;
        line.OpName = name;
        line.OpNum = number;
        line.OpTime0 = seconds;
        line.OpUchTime = seconds;
        line.OpPrice = rate;
        line.OpMachName = machine;
        return line;
    }
    static Op Node(const QString &name, int32_t number)
    {
        Op line = Oper(name, number, 20.0f, 0.5f, QString());
        line.OpType = 2;
        return line;
    }

    void StoreLines(const QString &model, int32_t k, const QString &comment, const std::vector<Op> &lines)
    {
        auto doc = std::make_unique<Ops>();
        ClearTechDoc(*doc);
        doc->ComComment = comment;
        for (const Op &line : lines)
            ASSERT_TRUE(InsertOpAt(*doc, doc->NumberOpers + 1, line));
        doc->CurMod.Edit().dp = Ref(model, k);
        modelnamer namer = Ref(model).cm;
        ASSERT_TRUE(SaveTechFile(GetTechFileName(namer, k, true), *doc));
    }
};
