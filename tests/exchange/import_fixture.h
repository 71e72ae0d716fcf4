// The import state, small point buffers and file pairs for the pattern import tests.
#pragma once

#include "krv_test.h"
#include "outside_tools.h"

#include "d_Common.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_syst.h"
#include "im_common.h"

#include <QFile>

#include <initializer_list>
#include <memory>
#include <utility>

struct Pt {
    float x, y;
    uint16_t t = 0;
};

inline detpoint MakePt(const Pt &p)
{
    detpoint d;
    ClearDetPoint(d);
    d.x = p.x;
    d.y = p.y;
    d.t = p.t;
    return d;
}

inline uint16_t Bits(std::initializer_list<int32_t> bits)
{
    uint16_t t = 0;
    for (int32_t b : bits)
        SetBitW(t, b);
    return t;
}

inline void FillBuffer(TImportBuffer &b, std::initializer_list<Pt> pts)
{
    b.count = 0;
    for (const Pt &p : pts)
        (*b.p)[++b.count] = MakePt(p);
}

inline std::vector<std::pair<float, float>> BufferXY(const TImportBuffer &b)
{
    std::vector<std::pair<float, float>> out;
    for (int32_t i = 1; i <= b.count; ++i)
        out.emplace_back((*b.p)[i].x, (*b.p)[i].y);
    return out;
}

// ---- hand-built DXF files ----------------------------------------------------------------------------

// One DXF group: the code right-aligned in three places, then the value.
inline QByteArray G(int code, const QByteArray &value)
{
    return QByteArray::number(code).rightJustified(3, ' ') + "\r\n" + value + "\r\n";
}

inline QByteArray Polyline(int layer, std::initializer_list<std::pair<float, float>> pts)
{
    const QByteArray l = QByteArray::number(layer);
    QByteArray out = G(0, "POLYLINE") + G(8, l) + G(66, "1") + G(10, "0.0") + G(20, "0.0");
    for (const auto &[x, y] : pts)
        out += G(0, "VERTEX") + G(8, l) + G(10, QByteArray::number(x)) + G(20, QByteArray::number(y));
    return out + G(0, "SEQEND") + G(8, l);
}

inline QByteArray Text(int layer, const QByteArray &value)
{
    return G(0, "TEXT") + G(8, QByteArray::number(layer)) + G(10, "0.0") + G(20, "0.0") + G(40, "5.0") +
           G(1, value);
}

inline QByteArray Block(const QByteArray &name, const QByteArray &body)
{
    return G(0, "BLOCK") + G(8, "1") + G(2, name) + G(70, "0") + G(10, "0.0") + G(20, "0.0") + G(3, name) +
           body + G(0, "ENDBLK") + G(8, "1");
}

inline QByteArray BlocksFile(const QByteArray &blocks)
{
    return G(0, "SECTION") + G(2, "BLOCKS") + blocks + G(0, "ENDSEC") + G(0, "EOF");
}

inline QByteArray Triangle(float side)
{
    return Polyline(1, {{0, 0}, {side, 0}, {0, side}, {0, 0}});
}

// True when Debian's ezdxf reads the file and its audit finds no error.
inline bool EzdxfAccepts(const QString &file, QString *why)
{
    const QString script = QStringLiteral("import sys, ezdxf\n"
                                          "doc = ezdxf.readfile(sys.argv[1])\n"
                                          "sys.exit(1 if doc.audit().has_errors else 0)\n");
    return RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file}, 60000, why);
}

class ImportTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        // The language files, so that messages show their texts and the numbers and names put into them.
        ProgDir = SourcePath(QStringLiteral("lang/"));
        InitTexts();
        ImportUnitFactor = 1.0f;
        st = std::make_unique<TImportState>();
        // The settings as the viewer reads them from a store that holds none.
        ReadImpConvParam(st->conv, ConvertSection);
        model = std::make_unique<ModelRec>();
        InitModelRec(*model, false);
    }

    void TearDown() override
    {
        DoneTexts();
        KrvTest::TearDown();
    }

    // A fixture of tests/data/exchange copied into the home folder under the name given.
    QString CopyFixture(const QString &fixture, const QString &as)
    {
        QFile f(DataPath(QStringLiteral("exchange/") + fixture));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fixture.toStdString();
        return WriteFile(as, f.readAll());
    }
    static QByteArray Fixture(const QString &fixture)
    {
        QFile f(DataPath(QStringLiteral("exchange/") + fixture));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fixture.toStdString();
        return f.readAll();
    }

    std::unique_ptr<TImportState> st;
    std::unique_ptr<ModelRec> model;
};
