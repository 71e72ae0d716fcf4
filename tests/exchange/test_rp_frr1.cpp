// The model and piece reports: their datasets, variables and checks, and whole runs through the report engine.
#include "reports_fixture.h"

#include "d_msg.h"
#include "d_syst.h"
#include "d_units.h"
#include "f_prn.h"

#include <QDir>
#include <QFile>

namespace {

TEST_F(ReportModelTest, SizeTableColumns)
{
    SizeRec &sz = buf->md.sz;
    sz.nsizes = 6;
    sz.maxsize = 6;
    sz.basesize = 3;
    sz.ngr0 = 2;
    sz.usesize.fill(true);
    sz.usesize[2] = sz.usesize[5] = false;
    r.formno = 1;
    const char *sizeS[] = {"   ", "<*>", "***", "   ", "<*>", "   "};
    const char *sizeT[] = {"  ", "  ", "v ", "v ", "  ", "  "};
    for (int32_t row = 0; row < 6; ++row) {
        r.Sizetab.RecNo = row;
        EXPECT_EQ(Value(QStringLiteral("SizeS")), QString::fromUtf8(sizeS[row])) << row;
        EXPECT_EQ(Value(QStringLiteral("SizeT")), QString::fromUtf8(sizeT[row])) << row;
        EXPECT_EQ(Value(QStringLiteral("Sizei")), QStringLiteral("  %1").arg(row + 1));
        EXPECT_EQ(Value(QStringLiteral("SizeSeparator1")).size(), row == 0 ? 80 : 0);
        EXPECT_EQ(Value(QStringLiteral("SizeSeparator2")).size(), row == 5 ? 80 : 0);
    }
    EXPECT_EQ(Value(QStringLiteral("ModelName")), QStringLiteral("Model: J-100"));
    EXPECT_EQ(Value(QStringLiteral("BaseSize")), QStringLiteral("Base size: 3 (S3) "));
    buf->md.dp.cm.name.clear();
    EXPECT_EQ(Value(QStringLiteral("ModelName")), QString());
}

TEST_F(ReportModelTest, DatasetsVisitOnlyWhatPrints)
{
    // The viewer's choice, not the model's own, picks the sizes of the per-size reports.
    dp.usesize[2] = false;
    r.formno = 4;
    EXPECT_EQ(Rows(r.SelectedSizes), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(r.sizeno, 3);
    buf->md.sz.usesize[1] = false;
    EXPECT_EQ(Rows(r.SelectedSizes), (std::vector<int32_t>{0, 2}));
    // The hidden third piece has no row; in report 3 a set's rows are its own pieces.
    r.DetailsInComp.RecordCount = 5;
    EXPECT_EQ(Rows(r.DetailsInComp), (std::vector<int32_t>{0, 1, 3, 4}));
    r.formno = 3;
    r.Comps.RecNo = 1;
    EXPECT_EQ(Rows(r.DetailsInComp), (std::vector<int32_t>{3, 4}));
    // The specification's pieces by set, counted from 1 within the set and numbered in the model.
    r.formno = 9;
    std::vector<int32_t> model;
    r.frxcompnum.RecNo = 1;
    Rows(r.frxdetnum, [&](int32_t row) {
        EXPECT_EQ(Value(QStringLiteral("DetI")), QString::number(row + 1));
        model.push_back(Value(QStringLiteral("MDetI")).toInt());
    });
    EXPECT_EQ(model, (std::vector<int32_t>{3, 4, 5}));
}

// A placeholder stands for a piece that has no shape here: the reports of piece figures give no row for its
// square, while the specifications still list it from the model file.
TEST_F(ReportModelTest, APlaceholderGivesNoFiguresButStaysInTheSpecification)
{
    t->ADInitDetBySpec(2);
    ASSERT_TRUE(t->ADTestDetAtr(2, atrPlaceholder));
    r.DetailsInComp.RecordCount = 5;
    for (const int32_t form : {4, 5, 6, 8}) {
        SCOPED_TRACE(form);
        r.formno = form;
        EXPECT_EQ(Rows(r.DetailsInComp), (std::vector<int32_t>{0, 3, 4}));
    }
    r.formno = 3;
    r.Comps.RecNo = 0;
    EXPECT_EQ(Rows(r.DetailsInComp), (std::vector<int32_t>{0}));
    r.formno = 9;
    std::vector<int32_t> listed;
    r.frxcompnum.RecNo = 0;
    Rows(r.frxdetnum, [&](int32_t) { listed.push_back(Value(QStringLiteral("MDetI")).toInt()); });
    EXPECT_EQ(listed, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(t->ADLeftOutText(2).contains(QStringLiteral("Sleeve")));
}

TEST_F(ReportModelTest, SpecificationWritesThreeSizesALine)
{
    SizeRec &sz = buf->md.sz;
    sz.nsizes = 8;
    sz.maxsize = 8;
    for (int32_t s = 1; s <= 8; ++s)
        sz.sizedef[size_t(s)] = QStringLiteral("S%1").arg(s);
    sz.usesize[4] = false;
    r.formno = 2;
    QStringList lines;
    Rows(r.frxsizcount, [&](int32_t) {
        QString line;
        for (const char *v : {"SizeName1", "SizeName2", "SizeName3"})
            line += Value(QString::fromUtf8(v)).trimmed() + u'|';
        lines << line;
    });
    EXPECT_EQ(lines, (QStringList{QStringLiteral("S1 (1)|S2 (2)|S3 (3)|"), QStringLiteral("S5 (5)|S6 (6)|S7 (7)|"),
                                  QStringLiteral("S8 (8)|||")}));
    EXPECT_EQ(Value(QStringLiteral("CompCount")), QStringLiteral("2"));
    EXPECT_EQ(Value(QStringLiteral("MODELName")), QStringLiteral("J-100"));
}

TEST_F(ReportModelTest, GradingProtocolRows)
{
    const QStringList back = r.GradingChecks(1);
    EXPECT_TRUE(back.contains(SubstInt(PatternMsg(QStringLiteral("CFM207")), 4))) << back.join(u'\n').toStdString();
    EXPECT_FALSE(back.contains(PatternMsg(QStringLiteral("CFM212"))));
    // A piece with no rules at all is sound.
    EXPECT_EQ(r.GradingChecks(2), QStringList{PatternMsg(QStringLiteral("CFM212"))});
    // A rule the points use and the store lacks.
    auto d = Fetch(2, false);
    for (pntarray *pts : {&d->p, &d->w}) {
        SetBitW((*pts)[1].t, ptControl);
        (*pts)[1].r = 7;
    }
    t->ADHold1Det(*d, 2);
    EXPECT_EQ(r.GradingChecks(2), QStringList{SubstInt(PatternMsg(QStringLiteral("CFM208")), 7)});
}

TEST_F(ReportModelTest, ModelTestChecks)
{
    r.PieceCheck();
    ASSERT_EQ(r.l1.size(), 2); // the empty first row and the mirrored pair of 1
    EXPECT_EQ(r.l1[1], QStringLiteral("2"));
    EXPECT_EQ(r.l3[1], PatternMsg(QStringLiteral("ctm65")));
    EXPECT_TRUE(r.err);
    EXPECT_EQ(r.StringList.RecordCount, 2);

    r.err = false;
    r.SetCheck();
    EXPECT_EQ(r.l1.size(), 1);
    EXPECT_FALSE(r.err);
    buf->md.ncmp = 3;
    buf->md.cmp[3].name = QStringLiteral("Trim");
    r.SetCheck();
    ASSERT_EQ(r.l1.size(), 2);
    EXPECT_EQ(r.l2[1], QStringLiteral("Trim"));
    EXPECT_EQ(r.l3[1], PatternMsg(QStringLiteral("ctm57")));

    r.err = false;
    r.ContourCheck(2);
    EXPECT_FALSE(r.err);
    r.formno = 7;
    EXPECT_EQ(Value(QStringLiteral("Resume")), PatternMsg(QStringLiteral("ctm59")));
}

TEST_F(ReportModelTest, SetSumsCoverExactlyThePrintedRows)
{
    TDet det;
    r.std.pict = &det;
    r.formno = 3;
    r.sizeno = 2;
    r.DetailsInComp.RecordCount = 5;
    r.Comps.RecNo = 1; // the second set: the hidden piece 3, the pocket (2 of 60 x 60), the collar on a fold
    det.sq = 123;
    EXPECT_EQ(Value(QStringLiteral("CompName")), QStringLiteral("Set 2 (Lining) "));
    EXPECT_EQ(det.sq, 0);
    QStringList printed;
    for (const int32_t row : Rows(r.DetailsInComp)) {
        r.DetailsInComp.RecNo = row;
        ASSERT_EQ(Value(QStringLiteral("DetI")), QString::number(row + 1));
        const QString name = Value(QStringLiteral("DetName")); // computes the piece
        printed << name + u' ' + Value(QStringLiteral("DetT"));
    }
    EXPECT_EQ(printed, (QStringList{QStringLiteral("Pocket (2 )"), QStringLiteral("Collar (1s)")}));
    // 2 x 3600, and the collar's half of 1200 counted twice.
    EXPECT_EQ(Value(QStringLiteral("CompS")), FormatArea(9600));
    EXPECT_EQ(Value(QStringLiteral("CompSWS")), FormatArea(4800));
    EXPECT_FALSE(Value(QStringLiteral("Shrink")).isEmpty());
    r.Comps.RecNo = 0;
    EXPECT_EQ(Value(QStringLiteral("Shrink")), QString());
    r.DetailsInComp.RecNo = 3;
    EXPECT_EQ(Value(QStringLiteral("DetI")), QStringLiteral("0")); // not in the first set
}

TEST_F(ReportModelTest, PieceMetricsOfASize)
{
    TDet det;
    r.std.pict = &det;
    r.formno = 4;
    r.sizeno = 2;
    EXPECT_EQ(Value(QStringLiteral("SizeName")), QStringLiteral("Size: ") + GetSizeName(buf->md.sz, 2));
    r.DetailsInComp.RecNo = 0;
    EXPECT_EQ(Value(QStringLiteral("DetName")), QStringLiteral("Back"));
    EXPECT_EQ(Value(QStringLiteral("DetS")), FormatArea(5000));
    EXPECT_EQ(Value(QStringLiteral("DetFS")), FormatArea(10000));
    EXPECT_EQ(Value(QStringLiteral("DetX")), FormatPrintLength(100));
    EXPECT_EQ(Value(QStringLiteral("DetFL")), FormatPrintLength(600));
    EXPECT_EQ(Value(QStringLiteral("SUnits")), AreaUnitName());
    r.DetailsInComp.RecNo = 2;
    EXPECT_EQ(Value(QStringLiteral("DetI")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("STDModel")), QStringLiteral("Model: J-100"));
}

TEST_F(ReportModelTest, CoverPartsByKind)
{
    r.CoverSums(4, 2, false);
    float total = 0;
    for (const float a : r.sqc)
        total += a;
    EXPECT_NEAR(total, 3600, 1);
    r.CoverSums(4, 2, true);
    total = 0;
    for (const float a : r.sqc)
        total += a;
    EXPECT_NEAR(total, 4200, 1);
}

} // namespace
