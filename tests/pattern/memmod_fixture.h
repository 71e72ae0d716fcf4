// An open model for the tests: the TINY3 model of tests/data/pattern opened from the model base or as the
// temporary model, or an empty model in memory that pieces are added to.
#pragma once

#include "d_memmod.h"
#include "d_modsel.h"
#include "det_fixture.h"
#include "model_fixture.h"

#include <QDir>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using Pts = std::vector<std::pair<float, float>>;

class MemModTest : public ModelFileTest
{
protected:
    void SetUp() override
    {
        ModelFileTest::SetUp();
        DetErrorBox = RecordErrorBox;
        ErrorKeys().clear();
        buf = std::make_unique<ModXY>();
        t = std::make_unique<TMemMod>(buf.get());
    }
    void TearDown() override
    {
        t->EndUndo();
        DetErrorBox = DefaultDetErrorBox;
        ModelFileTest::TearDown();
    }

    static std::vector<QString> &ErrorKeys()
    {
        static std::vector<QString> keys;
        return keys;
    }
    static void RecordErrorBox(const QString &, const QString &key, const QString &text, int32_t value)
    {
        ErrorKeys().push_back(key + QStringLiteral(" ") + SubstInt(text, value));
    }

    // TINY3 opened from the model base.
    void OpenTiny()
    {
        CopyModel(QStringLiteral("model371"), QStringLiteral("TINY3"));
        dlgprocessor dp;
        InitDlgProcessor(dp);
        dp.cm = Namer(QStringLiteral("TINY3"));
        ASSERT_TRUE(OpenModelInMemMod(dp, *t, *buf));
        ASSERT_EQ(buf->md.ndet, 3);
    }
    // TINY3 copied into this instance's temporary model folder and opened from the work selection file.
    void OpenTinyTemp()
    {
        ASSERT_TRUE(CopyFolderFiles(DataPath(QStringLiteral("pattern/model371/TINY3.$")), TempFolder()));
        dlgprocessor dp;
        InitDlgProcessor(dp);
        dp.cm.name = QStringLiteral("TINY3");
        dp.cm.tempmodel = true;
        ASSERT_TRUE(SaveModelSelection(dp));
        ASSERT_TRUE(OpenTempModelInMemMod(*t, *buf));
        ASSERT_EQ(buf->md.ndet, 3);
    }
    QString TempFolder() const
    {
        QDir().mkpath(TempModelFolder());
        return TempModelFolder() + QStringLiteral("/");
    }
    // An empty depository model in memory of one size; nothing reaches the disk.
    void EmptyModel()
    {
        InitModelRec(buf->md, false);
        buf->md.sz.nsizes = 1;
        buf->md.dp.csize = buf->md.sz.basesize;
        t->ADInitShow0(false);
    }
    int32_t AddRect(float hw, float hh, float xp, float yp)
    {
        auto d = RectDet(hw, hh);
        EXPECT_TRUE(t->ADAddDet(*d, xp, yp));
        return buf->md.ndet;
    }

    std::unique_ptr<DetRec> Fetch(int32_t n, bool placed = true, int32_t size = 0)
    {
        auto d = NewDet();
        const int32_t s = size > 0 ? size : buf->md.sz.basesize;
        if (placed)
            EXPECT_TRUE(t->ADGetDet(*d, s, n));
        else
            t->ADGetDet0(*d, s, n);
        return d;
    }
    // Contour points without the closing copy, sorted, so that a mirrored (reversed) contour compares too.
    static Pts Contour(const DetRec &d)
    {
        Pts pts;
        for (int32_t i = 1; i < d.npoint; ++i)
            pts.emplace_back(d.p[i].x, d.p[i].y);
        std::sort(pts.begin(), pts.end());
        return pts;
    }
    static void ExpectPoints(Pts got, Pts want)
    {
        std::sort(want.begin(), want.end());
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, want[i].first, 0.01) << "point " << i;
            EXPECT_NEAR(got[i].second, want[i].second, 0.01) << "point " << i;
        }
    }

    std::unique_ptr<ModXY> buf;
    std::unique_ptr<TMemMod> t;
};
