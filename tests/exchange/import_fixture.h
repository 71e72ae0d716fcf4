// The import state, small point buffers and file pairs for the pattern import tests.
#pragma once

#include "krv_test.h"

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
