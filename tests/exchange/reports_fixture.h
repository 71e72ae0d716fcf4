// An open model in memory for the report tests: 3 sizes, 2 sets and 5 pieces (the third hidden, the second
// a mirrored pair of quantity 1, the first using rule 4 mirrored and not, the fourth with an alternative
// contour, the fifth on a fold).
#pragma once

#include "../pattern/memmod_fixture.h"

#include "d_detlines.h"
#include "d_detmeas.h"
#include "rp_frr1.h"

#include <functional>

class ReportModelTest : public MemModTest
{
protected:
    void SetUp() override
    {
        MemModTest::SetUp();
        EmptyModel();
        ModelRec &md = buf->md;
        md.dp.cm.name = QStringLiteral("J-100");
        md.name = QStringLiteral("Jacket");
        md.sz.nsizes = 3;
        md.sz.minsize = 1;
        md.sz.basesize = 2;
        md.sz.maxsize = 3;
        md.sz.usesize.fill(true);
        for (int32_t s = 1; s <= 3; ++s)
            md.sz.sizedef[size_t(s)] = QStringLiteral("S%1").arg(s);
        md.dp.csize = 2;
        md.ncmp = 2;
        md.cmp[1].name = QStringLiteral("Shell");
        md.cmp[2].name = QStringLiteral("Lining");
        md.cmp[2].shrink = 0.5f;

        auto ruled = RectDet(50, 25); // 100 x 50
        // The contour is rebuilt from the seam points when a piece is fetched: mark both.
        for (pntarray *pts : {&ruled->p, &ruled->w}) {
            SetBitW((*pts)[1].t, ptControl);
            (*pts)[1].r = 4;
            SetBitW((*pts)[2].t, ptControl);
            SetBitW((*pts)[2].t, ptRuleMirror);
            (*pts)[2].r = 4;
        }
        PutSimpleRule(ruled->r, 4, 1);
        Add(std::move(ruled), "Back", 1, 2);
        Add(RectDet(20, 10), "Sleeve", 1, 1, 1u << 5); // 40 x 20, a mirrored pair of 1
        Add(RectDet(10, 10), "Hidden", 2, 1);
        auto covered = RectDet(30, 30); // 60 x 60 with a 70 x 60 cover
        auto alt = DetWithContour({{-30, -30}, {40, -30}, {40, 30}, {-30, 30}});
        EXPECT_TRUE(AppendAltContour(*covered, *alt));
        Add(std::move(covered), "Pocket", 2, 2);
        auto folded = DetWithContour({{0, 0}, {40, 0}, {40, 30}, {0, 30}});
        Add(std::move(folded), "Collar", 2, 1, 1u << 6);
        t->ADBClrDetAtr(3, atrOnScreen);

        r.m = t.get();
        r.md = &buf->md;
        r.sz = &buf->md.sz;
        dp = buf->md.dp;
        dp.usesize = buf->md.sz.usesize;
        r.idp = &dp;
    }

    void Add(std::unique_ptr<DetRec> d, const char *name, int32_t set, int32_t count, uint16_t flags = 0)
    {
        d->inf.detname = QString::fromUtf8(name);
        d->inf.cmpnum = uint8_t(set);
        d->inf.ndet = uint8_t(count);
        d->inf.wrd0 = flags;
        CalcDetSquare(*d);
        EXPECT_TRUE(t->ADAddDet(*d, 0, 0));
    }

    QString Value(const QString &name)
    {
        QString v;
        EXPECT_TRUE(r.GetValue(name, v)) << name.toStdString();
        return v;
    }

    // Walks a dataset as the layout does: the records that print, as their row numbers; each is passed to
    // row while it is the current one.
    static std::vector<int32_t> Rows(TUserDataSet &ds, const std::function<void(int32_t)> &row = {})
    {
        ds.RecNo = 0;
        if (ds.OnFirst)
            ds.OnFirst(ds);
        std::vector<int32_t> rows;
        for (int32_t rec = 0; rec < ds.RecordCount; ++rec) {
            ds.RecNo = rec;
            if (ds.OnMove && !ds.OnMove(ds))
                continue;
            rows.push_back(rec);
            if (row)
                row(rec);
        }
        return rows;
    }

    dlgprocessor dp;
    Tfrr1 r;
};
