// The work places every output lists, whatever place a line or a part takes: the view in both forms, the
// technology report and the Word export list the same places with the same figures, and the places add up
// to the product's time and price as each shows them; before Write, after it and after Read.
#include "places_fixture.h"

#include "OpDivOP.h"

namespace
{
// The row of the newer window's grid that shows line `part` of operation `number`, 0 when none does.
int32_t NewerRow(const QTableWidget *grid, int32_t number, int32_t part)
{
    for (int32_t row = 1; row < grid->rowCount() - 1; ++row)
        if (GridCell(grid, 0, row) == QString::number(number) && part-- == 0)
            return row;
    return 0;
}
} // namespace

class PlacesListed : public CarryThroughTest
{
protected:
    TdTech &OpenShown()
    {
        TdTech &w = Open();
        w.show();
        TechSet1[8] = TechSet1[13] = TechSet1[14] = true; // the places, the product's price and time
        PlacePriceShown = true;
        w.RefreshTechView(TMark::Kept, -1);
        return w;
    }

    // The newer manual window: "/" on operation `number` in `parts` parts at `place`, then the place of its
    // line `line` typed; OK.
    void SplitAndPlace(int32_t number, int32_t parts, const QString &place, int32_t line,
                       const QString &typed)
    {
        OperDivisionNew = true;
        OnModal<THandOperNew>([=](THandOperNew &hand) {
            const int32_t row = NewerRow(hand.StringGrid1, number, 0);
            ASSERT_GT(row, 0);
            hand.StringGrid1->setCurrentCell(row, 1);
            QTimer::singleShot(0, [parts, place] {
                auto *split = dynamic_cast<TOpDivOP *>(QApplication::activeModalWidget());
                ASSERT_NE(split, nullptr);
                split->PartBtns[std::size_t(parts - 1)]->click();
                split->PlaceEdit->setText(place);
                split->OKBtn->click();
            });
            hand.SplitBtn->click();
            const int32_t partRow = NewerRow(hand.StringGrid1, number, line);
            ASSERT_GT(partRow, 0);
            hand.StringGrid1->item(partRow, 5)->setText(typed);
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
    }

    // Both forms list the places alike, whichever the view shows.
    void ExpectListedAlike(const char *when)
    {
        SCOPED_TRACE(when);
        for (const bool byPlaces : {true, false}) {
            const QStringList failed = PlacesListedAlike(byPlaces);
            EXPECT_TRUE(failed.isEmpty()) << failed.join(u"\n"_s).toStdString();
        }
    }
};

// Operation 6 (118 s) split in three at place 2 in the newer window, the third part then typed to place 0:
// place 0 holds the part (39.33 s) in the view by places, and so in every output and in the view by
// operations, before and after the view is switched, and after Write and Read; at the factor 0.912345 too.
TEST_F(PlacesListed, APartAtPlaceZeroIsListedEverywhere)
{
    int32_t number = 1;
    for (const QString &factor : {u"1"_s, u"0.912345"_s}) {
        SCOPED_TRACE(factor.toStdString());
        Win.reset();
        TdTech &w = OpenShown();
        OnModal<TSetTime>([factor](TSetTime &dlg) {
            dlg.Edit1->setText(factor);
            dlg.OkBtn->click();
        });
        Act("TimeItem")->trigger();
        SplitAndPlace(6, 3, u"2"_s, 2, u"0"_s);
        ASSERT_TRUE(CurOps->FormByParts);
        const TListing shown = ViewListing();
        ASSERT_TRUE(shown.places.count(0)) << "the view by places lists no place 0";
        if (factor == u"1"_s) {
            EXPECT_EQ(shown.places.at(0), (TPlaceListed{u"1.77"_s, u"39.33"_s}));
            EXPECT_EQ(shown.product, (TPlaceListed{u"30.05"_s, u"764.00"_s}));
        }
        ExpectListedAlike("as the window left it");
        Act("DivisionItem")->trigger();
        ASSERT_FALSE(CurOps->FormByParts);
        EXPECT_EQ(ViewListing().places, shown.places) << "the view by operations";
        ExpectListedAlike("by operations");
        Act("DivisionItem")->trigger();
        ASSERT_TRUE(CurOps->FormByParts);
        EXPECT_EQ(ViewListing().places, shown.places) << "the view by places again";
        ExpectListedAlike("by places again");
        // Read takes the factor back to 1.
        WriteAndReadBack(w, QString::number(++number));
        if (factor == u"1"_s) {
            EXPECT_EQ(ViewListing().places, shown.places) << "after Write and Read";
        }
        ExpectListedAlike("after Write and Read");
    }
}

// In the view by places the operation dialog's place of a part of operation 6, split in two at place 2 in the
// newer window, typed 3: the view by places shows the part at place 3, as the report and the Word export
// count it, and Write and Read keep it there.
TEST_F(PlacesListed, APlaceTypedForAPartInTheOperationDialogIsWhereEveryOutputListsIt)
{
    TdTech &w = OpenShown();
    SplitAndPlace(6, 2, u"2"_s, 1, u"2"_s);
    ASSERT_TRUE(CurOps->FormByParts);
    int32_t part = 0;
    for (int32_t i = 1; i <= CurOps->NumberOpers && part == 0; ++i)
        if (CurOps->o[std::size_t(i)].OpNum == 6 && CurOps->o[std::size_t(i)].OpLevel == 2)
            part = i;
    ASSERT_GT(part, 0);
    w.SelectRowInView(part);
    w.ViewMouseUp();
    OnModal<TOpDlg>([](TOpDlg &dlg) {
        auto *place = FindIn<QLineEdit>(dlg, "MaskEdit2");
        place->setText(u"3"_s);
        emit place->textEdited(place->text());
        FindIn<QPushButton>(dlg, "OKBtn")->click();
    });
    Act("EditItem")->trigger();
    const TListing shown = ViewListing();
    EXPECT_EQ(shown.places.size(), 3u);
    ExpectListedAlike("the place typed");
    WriteAndReadBack(w, u"2"_s);
    EXPECT_EQ(ViewListing().places, shown.places) << "after Write and Read";
}
