// The sample technology of a fresh home divided by the automatic division and then opened in the manual
// windows through the main window's commands: a place the division doubled reads the same everywhere.
#include "../techedit/sample_home_fixture.h"

#include "Log2Dlg.h"
#include "OpHndDlg.h"
#include "OpHndDlgN.h"
#include "d_controls.h"
#include "dl_windows.h"
#include "dt_tchfile.h"
#include "dt_time.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace
{
// The grid row of the operation with that number, 0 when it is not shown.
int32_t RowOf(const QTableWidget *grid, int32_t number)
{
    for (int32_t row = 1; row < grid->rowCount() - 1; ++row)
        if (GridCell(grid, 0, row) == QString::number(number))
            return row;
    return 0;
}

// The line of the main view that sums place p.
QString PlaceSummary(const TdTech &w, int32_t p)
{
    const QString head = u" "_s + TechMsg(u"T300"_s, u"Участок"_s) + u" :"_s;
    for (const QString &text : w.MainTech->toPlainText().split(u'\n'))
        if (text.startsWith(head) && text.section(u':', 1, 1).section(u'.', 0, 0).trimmed().toInt() == p)
            return text;
    return QString();
}
} // namespace

class SampleDivision : public SampleHomeTest
{
protected:
    void SetUp() override
    {
        SampleHomeTest::SetUp();
        InstallLabourWindows();
    }
    // The sample divided with the automatic division's defaults: operations 10 and 11 (45 s and 150 s)
    // share place 6, doubled, so that one worker of it spends 97.50 s on a garment.
    TdTech &OpenDivided()
    {
        TdTech &w = Open();
        TechSet1[8] = TechSet1[17] = true; // the list of places, the workers in the total
        // A worker asked per kind, six; the doubled place makes seven, and the dialog says why.
        Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u" 7"_s);
        OnModal<TLog1Dialog>([](TLog1Dialog &dlg) {
            dlg.CalcBtn->click();
            dlg.OKBtn->click();
        });
        Act("AutoDivItem")->trigger();
        return w;
    }

    // The figures of operations 10 and 11 and of place 6 in a manual window: the time column of each
    // operation and the place's load ratio.
    struct TShown {
        QString op10, op11, ratio6;
    };
    template <class T> TShown Shown(int32_t timeCol, bool ok)
    {
        TShown shown;
        OnModal<THandOperForm>([&shown, timeCol, ok](THandOperForm &hand) {
            ASSERT_NE(dynamic_cast<T *>(&hand), nullptr);
            const int32_t r10 = RowOf(hand.StringGrid1, 10), r11 = RowOf(hand.StringGrid1, 11);
            ASSERT_GT(r10, 0);
            ASSERT_GT(r11, 0);
            shown = {GridCell(hand.StringGrid1, timeCol, r10), GridCell(hand.StringGrid1, timeCol, r11),
                     GridCell(hand.RatioGrid, 1, 5)};
            (ok ? hand.OKBtn : hand.CancelBtn)->click();
        });
        Act("ManualDivItem")->trigger();
        return shown;
    }
};

TEST_F(SampleDivision, BothManualWindowsShowTheDoubledPlaceAndAnUntouchedOkChangesNothing)
{
    TdTech &w = OpenDivided();
    ASSERT_EQ(CurOps->NormaNumWorkers, 7);
    const TPlaceFigures six = PlaceFigures(*CurOps, 6);
    ASSERT_EQ(six.Workers, 2);
    ASSERT_FLOAT_EQ(six.Time, 97.5f);
    const QString summary = PlaceSummary(w, 6);
    ASSERT_TRUE(summary.contains(u"97.50"_s) && summary.contains(u"0.89"_s)) << summary.toStdString();

    OperDivisionNew = false;
    const TShown older = Shown<THandOperDialog>(5, false);
    EXPECT_EQ(older.op10, FormatTimeMain(22.5f));
    EXPECT_EQ(older.op11, FormatTimeMain(75.0f));
    EXPECT_EQ(older.ratio6, LoadRatioText(97.5f, 764.0f / 7));

    // An OK without an edit, in either window and either form of the technology, leaves it as it was.
    for (const bool byPlaces : {false, true}) {
        SCOPED_TRACE(byPlaces);
        if (byPlaces != CurOps->FormByParts)
            Act("DivisionItem")->trigger();
        TechModified = false;
        const QByteArray before = BuildTechFile(*CurOps);
        const QString view = w.MainTech->toPlainText();
        for (const bool newer : {true, false}) {
            SCOPED_TRACE(newer);
            OperDivisionNew = newer;
            const TShown shown = newer ? Shown<THandOperNew>(4, true) : Shown<THandOperDialog>(5, true);
            EXPECT_EQ(shown.op10, older.op10);
            EXPECT_EQ(shown.op11, older.op11);
            EXPECT_EQ(shown.ratio6, older.ratio6);
            EXPECT_TRUE(BytesEqual(before, BuildTechFile(*CurOps)));
            EXPECT_EQ(w.MainTech->toPlainText(), view);
            EXPECT_FALSE(TechModified);
        }
    }
}

// An OK after an edit keeps the doubled place's workers: place 6 reads 97.50 s with its two workers, and the
// flow its seven.
TEST_F(SampleDivision, AnEditedOkOfTheNewWindowKeepsTheDoubledPlace)
{
    TdTech &w = OpenDivided();
    const QString summary = PlaceSummary(w, 6);
    OperDivisionNew = true;
    OnModal<THandOperNew>([](THandOperNew &hand) {
        const int32_t row = RowOf(hand.StringGrid1, 8); // place 5 -> place 4
        ASSERT_GT(row, 0);
        hand.StringGrid1->item(row, 5)->setText(u"4"_s);
        hand.OKBtn->click();
    });
    Act("ManualDivItem")->trigger();
    EXPECT_TRUE(TechModified);
    EXPECT_EQ(PlaceFigures(*CurOps, 6).Workers, 2);
    EXPECT_EQ(PlaceSummary(w, 6), summary);
    EXPECT_EQ(CurOps->NormaNumWorkers, 7);
    EXPECT_TRUE(w.MainTech->toPlainText().contains(TechMsg(u"T310"_s, u"Работников"_s) + u" : 7 "_s));
}
