// A small garment model open in memory for the text reports, the printed piece sheets and the measured-length
// table: sizes 44, 46 and 48 (46 the base, 48 not in use), two sets (the second shrinks by 1.05), a half
// piece, a quarter piece, a piece with an alternative contour and a piece kept off the screen. Contour point
// k of each piece carries the point id k.
#pragma once

#include "../pattern/memmod_fixture.h"

#include "d_detlines.h"
#include "d_detmeas.h"
#include "d_seam.h"
#include "f_list9.h"
#include "v_modrep.h"

#include <QLocale>

#include <initializer_list>

class ModelReportTest : public MemModTest
{
protected:
    void SetUp() override
    {
        MemModTest::SetUp();
        // Russian texts and C-locale dates, whatever the machine's locale.
        DoneTexts();
        RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), 0);
        InitTexts();
        QLocale::setDefault(QLocale::c());
        ReportClock = [] { return QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0)); };
        EmptyModel();
        ModelRec &md = buf->md;
        md.dp.cm = Namer(QStringLiteral("REPMODEL"));
        QDir().mkpath(Base() + QStringLiteral("/REPMODEL.$"));
        md.name = QStringLiteral("ПАЛЬТО ЖЕНСКОЕ");
        md.name1 = QStringLiteral("Осень");
        md.name2 = QStringLiteral("   ");
        md.name3 = QStringLiteral("Арт. 7");
        SizeRec &sz = md.sz;
        sz.stname = QStringLiteral("ЖЕН");
        sz.tabname = QStringLiteral("Женская");
        sz.minsize = 1;
        sz.basesize = 2;
        sz.maxsize = 3;
        sz.nsizes = 3;
        sz.ngr0 = 1;
        sz.sizedef[1] = QStringLiteral("44");
        sz.sizedef[2] = QStringLiteral("46");
        sz.sizedef[3] = QStringLiteral("48");
        sz.usesize[1] = sz.usesize[2] = true;
        sz.usesize[3] = false;
        md.dp.csize = 2;
        md.ncmp = 2;
        md.cmp[1].name = QStringLiteral("Верх");
        md.cmp[2].name = QStringLiteral("Подкладка");
        md.cmp[2].shrink = 1.05f;

        // 1: the back, a half piece with its mirrored twin (bits 5 and 6), cut once across: part 3 is the
        // strip left of x = 20, part 1 the rest; its corner (100, 50) moves 1 mm in x per size.
        Add(u"Спинка", {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, 2, 1, (1u << 5) | (1u << 6), 3);
        // 2: the front, a quarter piece (bit 7).
        Add(u"Полочка", {{0, 0}, {60, 0}, {60, 40}, {0, 40}}, 1, 2, 1u << 7);
        // 3: the pocket, with an alternative contour 0..20 x 0..10 and its one part numbered past 250.
        Add(u"Карман", {{0, 0}, {30, 0}, {30, 20}, {0, 20}}, 4, 2, 0);
        // 4: the tab, in set 1 but off the screen; a mirrored pair (bit 5) of one piece, which the model test
        // reports.
        Add(u"Хлястик", {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, 1, 1, 1u << 5);
        t->ADBClrDetAtr(4, atrOnScreen);
        // The part list names part 1 only.
        ASSERT_TRUE(
            WriteListText(Base() + QStringLiteral("/REPMODEL.$/CPNList.cpn"), {QStringLiteral("Перед")}));
    }
    void TearDown() override
    {
        ReportClock = [] { return QDateTime::currentDateTime(); };
        MemModTest::TearDown();
    }

    void Add(const char16_t *name, std::initializer_list<std::pair<float, float>> pts, int32_t count,
             int32_t set, uint16_t wrd0, int32_t ruled = 0)
    {
        auto d = DetWithContour(pts);
        for (int32_t i = 1; i < d->npoint; ++i) {
            SetBitW(d->p[i].t, ptControl);
            SetBitW(d->p[i].t, ptSectionEnd);
            d->p[i].pid = int16_t(i);
        }
        if (ruled > 0) {
            PutSimpleRule(d->r, 2, 1, 0);
            d->p[ruled].r = 2;
        }
        const int32_t n = buf->md.ndet + 1;
        if (n == 1) {
            // The cut line: its ends carry the split flag.
            AddInnerLine(*d, {{20, -5}, {20, 55}});
            SetBitW(d->p[d->npoint + 1].t, ptSplitLine);
            SetBitW(d->p[d->allpoint].t, ptSplitLine);
            d->dscr.CPN[1][0] = 3;
            d->dscr.CPN[2][0] = 1;
        }
        if (n == 3) {
            auto alt = DetWithContour({{5, 5}, {25, 5}, {25, 15}, {5, 15}});
            ASSERT_TRUE(AppendAltContour(*d, *alt));
            d->dscr.CPN[1][0] = 251;
        }
        InitSewLine(*d);
        d->inf.detname = QString::fromUtf16(name);
        d->inf.ndet = uint8_t(count);
        d->inf.wrd0 = wrd0;
        d->inf.cmpnum = uint8_t(set);
        CalcDetSquare(*d);
        ASSERT_TRUE(t->ADAddDet(*d, 300.0f * float(n), 0));
        OneDetInf &h = buf->md.d[size_t(n - 1)];
        h.detname = QString::fromUtf16(name);
        h.ndet = uint8_t(count);
        h.cmpnum = uint8_t(set);
        h.wrd0 = wrd0;
        h.kxd = 1.5f * float(n);
        h.kyd = -0.25f;
        h.kxu = 2;
        h.kyu = 0.125f;
    }
    // The report sizes: 44 and 46.
    void FlagReportSizes(bool on = true)
    {
        InfoSizes = dlgprocessor{};
        InfoSizes.usesize[1] = InfoSizes.usesize[2] = on;
    }
};
