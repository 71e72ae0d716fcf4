// Figures worked out in the windows (a takt, a load, a mean grade) are rounded from their decimal values, a
// half upward, in every window that shows them: a figure held as a Single lies a hair off a half and would
// read one step lower.
#include "carry_fixture.h"

namespace
{
QString After(const QStringList &lines, const QString &before, const QString &caption)
{
    for (const QString &line : lines)
        if (line.contains(before) && line.contains(caption)) {
            static const QRegularExpression number(uR"(^[\s:]*(\d+(?:\.\d+)?))"_s);
            return number.match(QStringView(line).mid(line.indexOf(caption) + caption.size())).captured(1);
        }
    return u"<no "_s + before + u" ... "_s + caption + u'>';
}
} // namespace

class RoundedFiguresTest : public CarryThroughTest
{
protected:
    struct TLine {
        int32_t place;
        float seconds;
        int32_t grade = 3;
    };
    void Operations(TdTech &w, const std::vector<TLine> &lines, int32_t workers)
    {
        ClearTechDoc(*CurOps);
        for (const TLine &l : lines) {
            const int32_t n = CurOps->NumberOpers + 1;
            Op op = Line(u"Operation %1"_s.arg(n), n, l.place, l.seconds);
            op.OPKvali = uint8_t(l.grade);
            ASSERT_TRUE(InsertOpAt(*CurOps, n, op));
        }
        CurOps->NormaNumWorkers = workers;
        w.RefreshTechView(TMark::Kept, -1);
    }
};

// 300 s at place 1 and 209.3 s at place 2 by two workers: the takt is 254.65 s, which both manual windows
// show as 254.7, in the takt box and on the chart, as the report does. The automatic division's process takt
// of the same seconds over two workers shows 254.7 too, and the division works with 254.65 s itself.
TEST_F(RoundedFiguresTest, TheTaktIsRoundedFromItsSeconds)
{
    TdTech &w = Open();
    w.show();
    ASSERT_NO_FATAL_FAILURE(Operations(w, {{1, 300}, {2, 209.3f}}, 2));
    for (const bool newer : {false, true}) {
        SCOPED_TRACE(newer ? "newer window" : "older window");
        OperDivisionNew = newer;
        OnModal<THandOperForm>([](THandOperForm &hand) {
            EXPECT_EQ(hand.TaktEdit->text(), u"254.7"_s);
            EXPECT_EQ(hand.PaintBox1->Texts().value(1), u"254.7"_s);
            hand.CancelBtn->click();
        });
        Act("ManualDivItem")->trigger();
    }
    OnModal<TLog1Dialog>([](TLog1Dialog &dlg) {
        // Both operations are of the kind "М": its two workers, no other kind any.
        for (int32_t k = 0; k < 6; ++k) {
            QTableWidgetItem *cell = dlg.StringGrid1->item(3, k + 1);
            ASSERT_NE(cell, nullptr);
            cell->setText(k == 1 ? u"2"_s : u"0"_s);
        }
        EXPECT_EQ(dlg.ProcTaktEdit->text().trimmed(), u"254.7"_s);
        EXPECT_EQ(GridCell(dlg.StringGrid1, 2, 0).trimmed(), u"509"_s);
        EXPECT_DOUBLE_EQ(dlg.Fields().ProcTakt, 254.65);
        dlg.CancelBtn->click();
    });
    Act("AutoDivItem")->trigger();
}

// Place 2 of 7 s against a takt of 120 / 3 = 40 s has a load of 0.175, 0.18; place 1 of 13 s at grade 2 and
// 7 s at grade 3 has a mean grade of 47 / 20 = 2.35: the report's one decimal shows 2.4, its load 0.18, as
// the view and the Word export show them.
TEST_F(RoundedFiguresTest, TheReportRoundsLoadsAndMeanGradesFromTheirDecimals)
{
    TdTech &w = Open();
    w.show();
    TechSet1[8] = TechSet1[32] = true; // the places with their mean grades
    TechSet2[13] = true;               // their outputs and loads
    ASSERT_NO_FATAL_FAILURE(Operations(w, {{1, 13, 2}, {1, 7, 3}, {2, 7}, {3, 93}}, 3));
    Act("DivisionItem")->trigger();
    ASSERT_TRUE(CurOps->FormByParts);
    const TFigures f = Figures(w);
    const QString place = ColonText(TechMsg(u"T300"_s)), load = ColonText(TechMsg(u"T305"_s)),
                  grade = ColonText(TechMsg(u"T303"_s));
    EXPECT_EQ(After(f.view, place + u"  2."_s, load), u"0.18"_s);
    EXPECT_EQ(After(f.view, place + u"  1."_s, grade), u"2.35"_s);
    EXPECT_EQ(After(f.word, u"Участок :    2."_s, load), u"0.18"_s) << f.word.join(u'\n').toStdString();
    EXPECT_EQ(After(f.word, u"Участок :    1."_s, u"Ср. разряд : "_s), u"2.35"_s);
    // The report's section blocks, each with a line of its time, output, mean grade and load.
    const QString figures = TechMsg(u"TFR24"_s);
    const QString loadCaption = figures.section(u"[UchRazrMid]"_s, 1).section(u'[', 0, 0).trimmed(),
                  gradeCaption = figures.section(u"[UchVyrab]"_s, 1).section(u'[', 0, 0).trimmed();
    for (const auto &[output, lines] :
         std::vector<std::pair<const char *, const QStringList *>>{{"PDF", &f.pdf}, {"XLSX", &f.xlsx}}) {
        SCOPED_TRACE(output);
        QStringList loads, grades;
        for (const QString &line : *lines)
            if (line.contains(loadCaption)) {
                loads << After({line}, loadCaption, loadCaption);
                grades << After({line}, gradeCaption, gradeCaption);
            }
        EXPECT_EQ(loads, (QStringList{u"0.50"_s, u"0.18"_s, u"2.33"_s})) << lines->join(u'\n').toStdString();
        EXPECT_EQ(grades, (QStringList{u"2.4"_s, u"3.0"_s, u"3.0"_s}));
    }
}
