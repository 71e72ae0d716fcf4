// The piece segment table: the description rebuilt from rows of texts (without the window), and the dialog
// offscreen: its point and type lists, the row commands, writing, reading and deleting the description, and
// the question when it closes with changes.
#include "list_fixture.h"

#include "../pattern/det_fixture.h"
#include "d_model.h"
#include "f_lines.h"
#include "v_sewtable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace
{
// Segment types count from 1 in this list: type 1 is "Стачной", 2 "Обтачной", 3 "Настрочной". A
// type such as 5 or 7 has no text here, and several tests rely on that.
const QStringList Types{u"Стачной"_s, u"Обтачной"_s, u"Настрочной"_s};

// One segment in short form: a and b are the ids of its two end points. Entry k of a vector stands
// for slot k + 1 of the description, since the tests use SewL from 1.
struct TEntry {
    int32_t a, b, type;
    float factor;
};

// Overwrites the segment count and just these four fields of each slot. Slots past the count and
// the other fields keep what they had, which RowsBecomeTheDescription depends on.
void PutEntries(DetDescr &ds, const std::vector<TEntry> &entries)
{
    ds.NSew = uint16_t(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        detsew &s = ds.SewL[k + 1];
        s.frompid = entries[k].a;
        s.topid = entries[k].b;
        s.sewtype = entries[k].type;
        s.factor = entries[k].factor;
    }
}

// Compares the count first. The ASSERT leaves only this helper, not the test that called it, but
// it does keep the loop from reading slots the description does not count.
void ExpectEntries(const DetDescr &ds, const std::vector<TEntry> &entries)
{
    ASSERT_EQ(ds.NSew, entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        SCOPED_TRACE(k + 1);
        const detsew &s = ds.SewL[k + 1];
        EXPECT_EQ(s.frompid, entries[k].a);
        EXPECT_EQ(s.topid, entries[k].b);
        EXPECT_EQ(s.sewtype, entries[k].type);
        EXPECT_FLOAT_EQ(s.factor, entries[k].factor);
    }
}
} // namespace

TEST(SewTable, RowsBecomeTheDescription)
{
    // A table row given by its index, so that a case can leave gaps between filled rows.
    struct TRow {
        int32_t row;
        TSewTableRow cells;
    };
    struct TCase {
        const char *name;
        std::vector<TRow> rows;
        std::vector<TEntry> entries;
    };
    // In the first case only rows 1 and 32 have both points. They become segments 1 and 2, so a
    // segment's number need not be its row's. The cell "  " counts as empty, and " 5 " is read as
    // 5.
    const std::vector<TCase> cases = {
        {"a row without point A or B is skipped and later rows close up",
         {{1, {u"1"_s, u"2"_s, u"Стачной"_s, u"1"_s}},
          {2, {QString(), u"3"_s, u"Стачной"_s, u"1"_s}},
          {3, {u"4"_s, u"  "_s, u"Обтачной"_s, u"1"_s}},
          {32, {u" 5 "_s, u"6"_s, u"Настрочной"_s, u"2"_s}}},
         {{1, 2, 1, 1}, {5, 6, 3, 2}}},
        {"a comma in the multiplier is a point, a blank one is 0",
         {{1, {u"1"_s, u"2"_s, u"Обтачной"_s, u"1,5"_s}}, {2, {u"2"_s, u"1"_s, u"Обтачной"_s, u" "_s}}},
         {{1, 2, 2, 1.5f}, {2, 1, 2, 0}}},
        // The piece file keeps a tenth of it: what the table took is what Write and Read give back.
        {"a multiplier typed finer is held to the tenth, a half upward",
         {{1, {u"1"_s, u"2"_s, u"Стачной"_s, u"1.25"_s}}, {2, {u"2"_s, u"3"_s, u"Стачной"_s, u"0.04"_s}}},
         {{1, 2, 1, 1.3f}, {2, 3, 1, 0}}},
        {"a type text that names no line keeps the row's own type",
         {{1, {u"1"_s, u"2"_s, QString(), u"1"_s, 7}},
          {2, {u"1"_s, u"2"_s, u"стачной"_s, u"1"_s, 5}},
          {3, {u"1"_s, u"2"_s, u"Стачной"_s, u"1"_s, 7}}},
         {{1, 2, 7, 1}, {1, 2, 5, 1}, {1, 2, 1, 1}}},
        {"an empty table leaves no segments", {}, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TSewTable rows;
        for (const TRow &r : c.rows)
            rows[std::size_t(r.row)] = r.cells;
        DetDescr ds;
        // Three old segments filled with 8 go in first. A count that does not shrink, or a field
        // that is not written, then shows up as a leftover 8.
        PutEntries(ds, {{8, 8, 3, 8}, {8, 8, 3, 8}, {8, 8, 3, 8}});
        ds.SewL[1].length = 99; // the fields the table does not show stay with their slot
        // In the cases that end with two segments or none, slot 3 lies past the new count, so this
        // also shows that slots no longer counted are not wiped.
        ds.SewL[3].dist = 7;
        // The result is 0 on success and otherwise the number of the row that was refused.
        EXPECT_EQ(SewTableToDescr(rows, Types, ds), 0);
        ExpectEntries(ds, c.entries);
        EXPECT_FLOAT_EQ(ds.SewL[1].length, 99);
        EXPECT_FLOAT_EQ(ds.SewL[3].dist, 7);
    }
}

// The table shown and taken back untouched leaves every segment as it was.
TEST(SewTable, AnUntouchedTableGivesBackTheDescription)
{
    // 1.2 and 0.1 have no exact binary form, and 99999.9 uses up nearly all the digits a float
    // has. The text shown in the cell must still read back as the very same float, so the factors
    // are compared below with EXPECT_EQ and not with a tolerance.
    const std::vector<TEntry> entries = {{1, 2, 1, 1.2f}, {2, 3, 2, 0.1f}, {3, 1, 3, 2}, {4, 5, 1, 99999.9f}};
    DetDescr ds;
    PutEntries(ds, entries);
    TSewTable rows;
    DescrToSewTable(ds, Types, rows);
    EXPECT_EQ(SewTableToDescr(rows, Types, ds), 0);
    ASSERT_EQ(ds.NSew, entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k)
        EXPECT_EQ(ds.SewL[k + 1].factor, entries[k].factor) << rows[k + 1].factor.toStdString();
}

// A point cell that is no whole number, or a multiplier that is no number, refuses the whole table at its
// row and column.
TEST(SewTable, ACellThatIsNoNumberStopsAtItsRowAndColumn)
{
    // The column counts from 0: point A is 0, point B 1, the type 2 and the multiplier 3.
    struct Case {
        TSewTableRow row;
        int32_t column;
    };
    // "1.5" is refused as a point although it would pass as a multiplier, because point cells take
    // whole numbers only.
    const Case cases[] = {
        {{u"3"_s, u"12a"_s, u"Стачной"_s, u"1"_s}, 1},  {{u"3"_s, u"1.5"_s, u"Стачной"_s, u"1"_s}, 1},
        {{u"x"_s, u"4"_s, u"Стачной"_s, u"1"_s}, 0},    {{u"3"_s, u"4"_s, u"Стачной"_s, u"abc"_s}, 3},
        {{u"3"_s, u"4"_s, u"Стачной"_s, u"1.5x"_s}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.row.a + u' ' + c.row.b + u' ' + c.row.factor).toStdString());
        TSewTable rows;
        // A good row stands before the bad one. Were segments stored while the rows are still
        // being read, this row would already have replaced segment 1. With rows 2 and 3 empty, the
        // expected result 4 can only be the table row, not the count of filled rows.
        rows[1] = {u"1"_s, u"2"_s, u"Стачной"_s, u"1"_s};
        rows[4] = c.row;
        DetDescr ds;
        PutEntries(ds, {{8, 9, 2, 1}});
        // Starts at a value no column has, so a call that leaves it unset fails the check.
        int32_t column = -1;
        EXPECT_EQ(SewTableToDescr(rows, Types, ds, &column), 4);
        EXPECT_EQ(column, c.column);
        ExpectEntries(ds, {{8, 9, 2, 1}});
    }
}

TEST(SewTable, PointListsHoldSectionEndsOfTheContourWithAnId)
{
    auto d = NewDet();
    struct TPoint {
        bool sectionEnd;
        int16_t pid;
    };
    // Of the five points, the second has no id, the third ends no section and the fifth only
    // closes the contour, so the ids 3 and 9 remain.
    const std::vector<TPoint> points = {{true, 3}, {true, 0}, {false, 5}, {true, 9}, {true, 11}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        detpoint &p = d->p[i + 1];
        p.pid = points[i].pid;
        if (points[i].sectionEnd)
            SetBitW(p.t, ptSectionEnd);
    }
    d->npoint = uint16_t(points.size()); // the last point closes the contour and repeats the first
    EXPECT_EQ(SectionEndPointIds(*d), (QStringList{u"3"_s, u"9"_s}));
}

// Holds a piece with four section ends, ids 3, 9, 12 and 4, and a dialog opened on it. The tests
// act on the dialog's controls and then compare piece->dscr, which changes only when the dialog
// writes.
class LinesTest : public ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        InitModelRec(model, false);
        piece = NewDet();
        const std::vector<int16_t> ids{3, 9, 12, 4};
        for (std::size_t i = 0; i < ids.size(); ++i) {
            piece->p[i + 1].pid = ids[i];
            SetBitW(piece->p[i + 1].t, ptSectionEnd);
        }
        // One more than the ids, to count the closing point, which the point lists leave out.
        // Without it id 4 would be missing from them.
        piece->npoint = uint16_t(ids.size() + 1);
        piece->inf.detname = u"Спинка"_s;
    }
    // Fills the piece before the dialog reads it, and shows the dialog without a modal loop, so a
    // test can go on driving it directly.
    TFLines &Open(const std::vector<TEntry> &entries)
    {
        PutEntries(piece->dscr, entries);
        w = std::make_unique<TFLines>();
        // The type names must be in place before OpenLines turns type numbers into texts. The
        // qualified operator replaces the strings alone and no other members of lx.
        w->lx.QStringList::operator=(Types);
        w->OpenLines(model, *piece, 7);
        w->show();
        return *w;
    }
    // Takes the column first, whereas setCurrentCell takes the row first.
    QString Cell(int32_t col, int32_t row) const { return GridCell(w->StringGrid1, col, row); }
    QStringList Row(int32_t row) const { return {Cell(0, row), Cell(1, row), Cell(2, row), Cell(3, row)}; }

    ModelRec model;
    std::unique_ptr<DetRec> piece;
    // Declared last and so destroyed first: the dialog goes before the piece it writes to.
    std::unique_ptr<TFLines> w;
};

TEST_F(LinesTest, OpeningShowsTheEntriesWithTheirTypeNames)
{
    TFLines &f = Open({{3, 9, 2, 1.5f}, {9, 12, 5, 2}});
    EXPECT_TRUE(f.windowTitle().contains(u"7 (Спинка)"_s));
    // 32 table rows and the heading row 0.
    EXPECT_EQ(f.StringGrid1->rowCount(), 33);
    QStringList points;
    for (int i = 0; i < f.ComboBox2->count(); ++i)
        points << f.ComboBox2->itemText(i);
    // The ids keep the order of the contour and are not sorted, so 4 comes last.
    EXPECT_EQ(points, (QStringList{u"3"_s, u"9"_s, u"12"_s, u"4"_s}));
    EXPECT_EQ(f.ComboBox3->count(), 3);

    EXPECT_EQ(Row(1), (QStringList{u"3"_s, u"9"_s, u"Обтачной"_s, u"1.5"_s}));
    EXPECT_EQ(Row(2), (QStringList{u"9"_s, u"12"_s, QString(), u"2"_s})); // type 5: the list has 3
    EXPECT_EQ(Row(3), (QStringList{QString(), QString(), QString(), QString()}));

    // The editors show the current row; a type the list lacks is no choice.
    EXPECT_EQ(f.ComboBox1->currentText(), u"3"_s);
    EXPECT_EQ(f.ComboBox3->currentText(), u"Обтачной"_s);
    EXPECT_EQ(f.Edit1->text(), u"1.5"_s);
    f.StringGrid1->setCurrentCell(2, 0);
    EXPECT_EQ(f.activeline, 2);
    EXPECT_EQ(f.ComboBox3->currentIndex(), -1);
    EXPECT_EQ(f.ComboBox2->currentText(), u"12"_s);
    // Moving to another row refills the editors, and that must not pass for an edit by the user.
    EXPECT_FALSE(f.changed);
}

TEST_F(LinesTest, EditorsWriteTheCurrentRow)
{
    TFLines &f = Open({{3, 9, 2, 1}});
    f.StringGrid1->setCurrentCell(2, 0);
    // Index 2 of the point list 3, 9, 12, 4 is point 12, and index 3 below is point 4.
    f.ComboBox1->setCurrentIndex(2);
    f.ComboBox2->setCurrentIndex(3);
    f.ComboBox3->setCurrentIndex(0);
    f.Edit1->setFocus();
    QTest::keyClicks(f.Edit1, u"0,5"_s);
    // The cell keeps the comma as typed. It becomes 0.5 only when the description is written.
    EXPECT_EQ(Row(2), (QStringList{u"12"_s, u"4"_s, u"Стачной"_s, u"0,5"_s}));
    EXPECT_TRUE(f.changed);

    // Answers are queued before the action that raises the question, since the box opens and is
    // answered inside that call.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    EXPECT_TRUE(f.WriteClick());
    Dialogs().CheckAllUsed();
    EXPECT_EQ(Dialogs().Boxes()[0].defaultButton, TMsgButton::Yes);
    ExpectEntries(piece->dscr, {{3, 9, 2, 1}, {12, 4, 1, 0.5f}});
    EXPECT_TRUE(f.newdscr);
    EXPECT_FALSE(f.changed);
}

TEST_F(LinesTest, UnknownTypeKeepsItsOwnNumberWhenRowsMove)
{
    // Row 2 shows an empty type cell for type 5, so the number has to travel with the row. Left
    // behind when row 1 is deleted, it would be lost, and segment 9-12 would be written with
    // another type.
    TFLines &f = Open({{3, 9, 1, 1}, {9, 12, 5, 1}, {12, 4, 2, 1}});
    f.StringGrid1->setCurrentCell(1, 0);
    f.DeleteBtn->click();
    EXPECT_EQ(Cell(0, 1), u"9"_s);
    EXPECT_TRUE(Cell(0, 3).isEmpty());
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    f.WriteBtn->click();
    ExpectEntries(piece->dscr, {{9, 12, 5, 1}, {12, 4, 2, 1}});
}

TEST_F(LinesTest, AddingARowNeverPushesAnEntryOut)
{
    // Each multiplier equals its row number, so a moved row can be recognised by its text.
    std::vector<TEntry> full;
    for (int32_t k = 1; k <= SewTableRows; ++k)
        full.push_back({3, 9, 1, float(k)});
    TFLines &f = Open(full);
    f.StringGrid1->setCurrentCell(5, 0);
    Dialogs().ExpectBox(TMsgKind::Warning);
    f.InsertBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(Cell(3, 32), u"32"_s);
    EXPECT_EQ(Cell(3, 5), u"5"_s);
    EXPECT_FALSE(f.changed);

    // With the last row free, the rows from the current one move down.
    f.DeleteBtn->click();
    EXPECT_TRUE(Cell(3, 32).isEmpty());
    EXPECT_EQ(Cell(3, 5), u"6"_s);
    // After the deletion, row 31 holds "32" and row 32 is free. Inserting at row 2 moves "2" to
    // row 3 and "32" back to the last row.
    f.StringGrid1->setCurrentCell(2, 0);
    f.InsertBtn->click();
    EXPECT_TRUE(Cell(0, 2).isEmpty());
    EXPECT_EQ(Cell(3, 3), u"2"_s);
    EXPECT_EQ(Cell(3, 32), u"32"_s);
    EXPECT_TRUE(f.changed);
}

TEST_F(LinesTest, BadPointCellIsRefusedAndKeepsTheDialogOpen)
{
    TFLines &f = Open({{3, 9, 1, 1}, {9, 12, 2, 1}});
    f.StringGrid1->setCurrentCell(2, 0);
    // An editor passes on any text to its cell. The check comes only when the table is written.
    f.ComboBox1->setEditText(u"12a"_s);
    EXPECT_EQ(Cell(0, 2), u"12a"_s);

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"\"12a\""_s);
    f.WriteBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(f.StringGrid1->currentRow(), 2);
    EXPECT_FALSE(f.newdscr);
    // Row 1 was valid, yet nothing at all was stored: a refused table leaves the piece as it was.
    ExpectEntries(piece->dscr, {{3, 9, 1, 1}, {9, 12, 2, 1}});

    // Closing writes first; refused again, the dialog stays.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::Warning);
    f.ExitBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(f.isVisible());

    // A mistyped multiplier is refused at its cell in the same way.
    f.ComboBox1->setEditText(u"9"_s);
    // Row 2 has a valid point again, so the next refusal can come only from this cell.
    f.StringGrid1->setCurrentCell(1, 3);
    f.Edit1->setFocus();
    QTest::keyClicks(f.Edit1, u"x"_s);
    EXPECT_EQ(Cell(3, 1), u"1x"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"\"1x\""_s);
    f.WriteBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(f.StringGrid1->currentRow(), 1);
    EXPECT_EQ(f.StringGrid1->currentColumn(), 3);
    ExpectEntries(piece->dscr, {{3, 9, 1, 1}, {9, 12, 2, 1}});

    // A whole number that no point can carry would name no stretch: refused the same way.
    QTest::keyClick(f.Edit1, Qt::Key_Backspace);
    // A negative number, zero, one too large for a point id and one that does not fit 32 bits.
    for (const QString &typed : {u"-5"_s, u"0"_s, u"4097"_s, u"99999999999"_s}) {
        SCOPED_TRACE(typed.toStdString());
        f.StringGrid1->setCurrentCell(2, 1);
        f.ComboBox2->setEditText(typed);
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"\""_s + typed + u"\""_s);
        f.WriteBtn->click();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(f.StringGrid1->currentRow(), 2);
        EXPECT_EQ(f.StringGrid1->currentColumn(), 1);
        ExpectEntries(piece->dscr, {{3, 9, 1, 1}, {9, 12, 2, 1}});
    }
}

TEST_F(LinesTest, DeletedDescriptionWritesNoSegmentsAndReadingKeepsTheWrite)
{
    TFLines &f = Open({{3, 9, 1, 1}, {9, 12, 2, 1}});
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    f.ClearBtn->click();
    EXPECT_EQ(Cell(0, 1), u"3"_s);
    // The question about deleting defaults to No, while the one about writing defaults to Yes.
    EXPECT_EQ(Dialogs().Boxes()[0].defaultButton, TMsgButton::No);

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    f.ClearBtn->click();
    EXPECT_TRUE(Cell(0, 1).isEmpty());
    // Deleting only empties the table. The piece loses its segments at the write that follows.
    EXPECT_TRUE(f.changed);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    f.WriteBtn->click();
    EXPECT_EQ(piece->dscr.NSew, 0);
    EXPECT_TRUE(f.newdscr);

    // A change read over (after Yes; No keeps it) shows the written description, and the write still counts.
    f.Edit1->setFocus();
    QTest::keyClicks(f.Edit1, u"3"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    f.ReadBtn->click();
    EXPECT_EQ(Cell(3, 1), u"3"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    f.ReadBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(Cell(3, 1).isEmpty());
    EXPECT_FALSE(f.changed);
    // Reading clears the mark for unsaved edits but not the one for a completed write, so the
    // caller can still learn that the piece has changed.
    EXPECT_TRUE(f.newdscr);
    f.close(); // unchanged: no question
    EXPECT_FALSE(f.isVisible());
}

// Runs the dialog through its modal entry point. EditLines blocks, so the steps are handed to
// WhenModal beforehand. They answer No to the closing question, and the false result then means
// that nothing was written.
TEST_F(LinesTest, ClosingWithChangesAsksAndNoWritesNothing)
{
    PutEntries(piece->dscr, {{3, 9, 1, 1}});
    TFLines &f = FLines(nullptr);
    f.lx.QStringList::operator=(Types);
    WhenModal([&] {
        ASSERT_EQ(QApplication::activeModalWidget(), &f);
        f.Edit1->setFocus();
        QTest::keyClicks(f.Edit1, u"5"_s);
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"?"_s);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    EXPECT_FALSE(f.EditLines(model, *piece, 1));
    Dialogs().CheckAllUsed();
    EXPECT_EQ(Dialogs().Boxes().at(0).defaultButton, TMsgButton::Yes);
    ExpectEntries(piece->dscr, {{3, 9, 1, 1}});
}
