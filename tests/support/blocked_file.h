// A folder put in a file's place for a test, so that every write of the file fails (for root as well).
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <initializer_list>
#include <vector>

// A folder in the file's place while it lives, so that every write of it fails (for root as well); the file
// is put back afterwards.
class TBlocked
{
public:
    explicit TBlocked(std::initializer_list<QString> files)
    {
        for (const QString &file : files) {
            QFile f(file);
            const bool existed = f.exists();
            EXPECT_TRUE(!existed || f.open(QIODevice::ReadOnly)) << file.toStdString();
            kept_.push_back({file, existed, existed ? f.readAll() : QByteArray()});
            f.close();
            EXPECT_TRUE(!existed || QFile::remove(file));
            EXPECT_TRUE(QDir().mkpath(file));
        }
    }
    ~TBlocked()
    {
        for (const TKept &k : kept_) {
            EXPECT_TRUE(QDir(k.file).removeRecursively());
            QFile f(k.file);
            if (k.existed && f.open(QIODevice::WriteOnly))
                f.write(k.bytes);
        }
    }

private:
    struct TKept {
        QString file;
        bool existed;
        QByteArray bytes;
    };
    std::vector<TKept> kept_;
};
