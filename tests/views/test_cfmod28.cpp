// The measured-length table over the report model: its display modes, undo ring, "Разность", information
// report, view mode and column widths.
#include "modrep_fixture.h"

#include "d_units.h"
#include "f_cfmod28.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTableWidget>

namespace
{

// Runs the real window on the fixture's model. The window works through plain pointers to the
// model, its measurement table and dpx, so a test may change these directly and then call
// Refill(), or read an edit's result straight from buf->md.il.
class LengthTableTest : public ModelReportTest
{
protected:
    void SetUp() override
    {
        ModelReportTest::SetUp();
        // Row 1 measures the back's top edge, 99, 100 and 101 mm in sizes 44, 46 and 48, within 2 mm; row 2
        // the front's 60 mm bottom edge, unnamed but printed; row 3 (the pocket's 30 mm) has neither a name
        // nor the print flag.
        infolenstr &il = buf->md.il;
        // The records count from 1 while grid rows count from 0, so without size titles grid row r
        // shows s[r + 1].
        il.n = 3;
        il.s[1].name = QStringLiteral("Ширина спинки");
        il.s[1].form = QStringLiteral("|3_4.1|");
        il.s[1].code = QStringLiteral("A");
        il.s[1].tolerance = 2;
        il.s[2].form = QStringLiteral("|1_2.2|");
        il.s[2].gbl = true;
        il.s[3].form = QStringLiteral("|1_2.3|");
        // Size 48 is flagged here though the model has it out of use; the per-size table goes by
        // these flags and shows it.
        dpx = dlgprocessor{};
        dpx.usesize[1] = dpx.usesize[2] = dpx.usesize[3] = true;
        w = std::make_unique<Tcfmod28>();
        w->m = t.get();
        w->st = &il;
        w->dpx = &dpx;
        w->view = true;
    }
    void TearDown() override
    {
        // The window goes first, while the model and table it points to still exist.
        w.reset();
        ModelReportTest::TearDown();
    }
    // The mode is set before show(), and pending events are handled before a test reads the grid.
    void Open(bool perSize)
    {
        w->lenmode = perSize;
        w->show();
        QApplication::processEvents();
    }
    // Column c of every grid line, trimmed.
    QStringList Column(int32_t c) const
    {
        QStringList cells;
        for (int32_t r = 0; r < w->StringGrid1->rowCount(); ++r) {
            const QTableWidgetItem *item = w->StringGrid1->item(r, c);
            // A cell without an item reads as empty text, so the lists keep one entry per row.
            cells << (item ? item->text().trimmed() : QString());
        }
        return cells;
    }
    QString Title4() const { return w->StringGrid1->horizontalHeaderItem(4)->text(); }

    dlgprocessor dpx;
    std::unique_ptr<Tcfmod28> w;
};

} // namespace

TEST_F(LengthTableTest, ModesShowMeanIncrementLengthsPerSizeAndSizeToSizeIncrements)
{
    Open(false);
    const QString unit = ParenText(LengthUnitName(w->lf.u));
    EXPECT_EQ(Title4(), QStringLiteral("DL") + unit);
    EXPECT_EQ(Column(1), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(w->StringGrid1->item(0, 0)->text(), QStringLiteral("   A   ")) << "the code centred in 7";
    // The back's edge grows from 99 to 101 mm over two steps, a mean of 1; the other two edges are
    // the same in each size.
    const QString one = FormatLengthExtraDecimals(w->lf, 2, 1).trimmed();
    const QString zero = FormatLengthExtraDecimals(w->lf, 2, 0).trimmed();
    EXPECT_EQ(Column(4), (QStringList{one, zero, zero}));
    EXPECT_FALSE(w->DeltaBtn->isEnabled()) << "increments belong to per-size mode";

    w->ModeBtn->trigger();
    EXPECT_TRUE(w->lenmode);
    EXPECT_EQ(Title4(), PatternMsg(QStringLiteral("ctm136")) + unit);
    const QString size44 = SubstStr(PatternMsg(QStringLiteral("ctm140")), GetSizeName(buf->md.sz, 1));
    EXPECT_EQ(Column(3).value(0), size44.trimmed());
    const QString l99 = t->SysCalcLen(QStringLiteral("|3_4.1|"), 1).trimmed();
    // Three blocks of four rows: a size title, whose column 4 is empty, then the three
    // measurements. Titles therefore stand at grid rows 0, 4 and 8.
    EXPECT_EQ(Column(4), (QStringList{"", l99, t->SysCalcLen("|1_2.2|", 1).trimmed(), "30", "", "100", "60",
                                      "30", "", "101", "60", "30"}));

    w->DeltaBtn->trigger();
    EXPECT_TRUE(w->DeltaBtn->isChecked());
    EXPECT_EQ(Title4(), QStringLiteral("DL") + unit);
    EXPECT_EQ(Column(4), (QStringList{"", zero, zero, zero, "", one, zero, zero, "", one, zero, zero}))
        << "0 in the first size, then the step from the size before";

    // With 46 alone flagged it counts as the first size, so the back shows 0 and not the step of 1
    // from 44.
    dpx = dlgprocessor{};
    dpx.usesize[2] = true;
    w->Refill();
    EXPECT_EQ(Column(4), (QStringList{"", zero, zero, zero})) << "one flagged size";
}

TEST_F(LengthTableTest, WithoutSizesTheSizeCommandsAreOffAndNoTitleRowsAreWritten)
{
    // Per-size mode is asked for, yet with no sizes the grid has three rows, not the four that a
    // title row would make.
    buf->md.sz.nsizes = 0;
    buf->md.sz.maxsize = 1;
    Open(true);
    EXPECT_FALSE(w->SizesBtn->isEnabled());
    EXPECT_FALSE(w->ModeBtn->isEnabled());
    EXPECT_EQ(Column(1), (QStringList{"1", "2", "3"}));
}

TEST_F(LengthTableTest, UndoRingKeepsTwentyFiveTablesAndAChangeAfterUndoDropsTheRest)
{
    // The ring holds 25 states: the one given to Start() and the 24 pushed after it. Push() takes
    // the table as it is after a change.
    TMeasureUndo u;
    infolenstr table;
    u.Start(table);
    auto push = [&](int32_t k) {
        table.s[1].form = QString::number(k);
        u.Push(table);
    };
    for (int32_t k = 1; k <= 24; ++k)
        push(k);
    int32_t steps = 0;
    // Step() writes the reached state into the table; the last call, which finds none, leaves the
    // oldest state there.
    while (u.Step(-1, table))
        ++steps;
    EXPECT_EQ(steps, 24);
    EXPECT_EQ(table.s[1].form, QString()) << "24 changes: the shown state is still there";
    // Back to the newest state first, or the next push would drop the states ahead instead of the
    // oldest one.
    for (int32_t k = 1; k <= 24; ++k)
        ASSERT_TRUE(u.Step(1, table));
    EXPECT_FALSE(u.Step(1, table));
    push(25);
    steps = 0;
    while (u.Step(-1, table))
        ++steps;
    EXPECT_EQ(steps, 24);
    EXPECT_EQ(table.s[1].form, QStringLiteral("1")) << "the 25th change pushed the shown state out";

    // From "1" two steps forward reach "3"; pushing 100 there drops 4 to 25, so one step back
    // gives "3" again.
    ASSERT_TRUE(u.Step(1, table));
    ASSERT_TRUE(u.Step(1, table));
    push(100);
    EXPECT_FALSE(u.Step(1, table)) << "the change after undo dropped what lay ahead";
    ASSERT_TRUE(u.Step(-1, table));
    EXPECT_EQ(table.s[1].form, QStringLiteral("3"));
}

TEST_F(LengthTableTest, DifferenceTakesAtMost127ClipboardCharactersAndLeavesABlankFormula)
{
    Open(false);
    EXPECT_FALSE(w->UndoBtn->isEnabled());
    // 200 characters, so the cut at 127 falls inside the second run: 100 x and 27 y remain.
    const QString clip = QString(100, u'x') + QString(100, u'y');
    QApplication::clipboard()->setText(clip);
    w->StringGrid1->setCurrentCell(0, 2);
    w->DiffItem->trigger();
    EXPECT_EQ(buf->md.il.s[1].form, QStringLiteral("(|3_4.1|) - (") + clip.left(127) + QStringLiteral(")"));
    EXPECT_TRUE(w->UndoBtn->isEnabled());
    w->UndoBtn->trigger();
    EXPECT_EQ(buf->md.il.s[1].form, QStringLiteral("|3_4.1|"));

    // The undo above left nothing to take back, so a button still off at the end shows that the
    // blank formula pushed no state.
    buf->md.il.s[2].form = QStringLiteral("   ");
    w->Refill();
    w->StringGrid1->setCurrentCell(1, 2);
    w->DiffItem->trigger();
    EXPECT_EQ(buf->md.il.s[2].form, QStringLiteral("   "));
    EXPECT_FALSE(w->UndoBtn->isEnabled()) << "no change, no undo step";
}

TEST_F(LengthTableTest, InformationReportMatchesItsGoldenText)
{
    QStringList lines;
    MeasureInfoReport(*t, buf->md.il, dpx, lines);
    const QByteArray actual = lines.join(u'\n').toUtf8() + '\n';
    const QString golden = DataPath(QStringLiteral("views/lengthtable_info.txt"));
    if (qEnvironmentVariableIsSet("KRV_WRITE_GOLDEN")) {
        // The file closes at the end of this block, so the comparison below reads all of what was
        // written. In such a run the report is compared with itself.
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual);
    }
    EXPECT_TRUE(BytesEqual(ReadBytes(golden), actual));
}

TEST_F(LengthTableTest, ViewModeTurnsTheRowCommandsOff)
{
    // View mode comes first, so that the loop ends with editing on for the add and delete below.
    for (const bool view : {true, false}) {
        SCOPED_TRACE(view);
        w->view = view;
        Open(false);
        w->StringGrid1->setCurrentCell(0, 2);
        for (QAction *a : {w->ClearBtn, w->AddBtn, w->DelBtn, w->EditBtn, w->CopyBtn})
            EXPECT_EQ(a->isEnabled(), !view) << a->objectName().toStdString();
        EXPECT_TRUE(w->DiffItem->isEnabled());
        EXPECT_FALSE(w->TabelBtn->isVisible() || w->TopBtn->isVisible());
        // Showing a visible window again does nothing, so it is hidden for the next Open() to take
        // up the new mode.
        w->hide();
    }
    w->AddBtn->trigger();
    EXPECT_EQ(buf->md.il.n, 4);
    // The first row is chosen again, so the delete takes the back's row wherever the add left the
    // current cell. The front's formula then moves up to s[1], which shows that the added row went
    // in below it.
    w->StringGrid1->setCurrentCell(0, 2);
    w->DelBtn->trigger();
    EXPECT_EQ(buf->md.il.n, 3);
    EXPECT_EQ(buf->md.il.s[1].form, QStringLiteral("|1_2.2|"));
}

TEST_F(LengthTableTest, ColumnWidthsGoBackIntoTheTableWhenTheWindowLosesTheFocus)
{
    Open(false);
    EXPECT_EQ(w->StringGrid1->columnWidth(3), 420) << "0 in the table gives the default";
    w->StringGrid1->setColumnWidth(2, 150);
    w->StringGrid1->setColumnWidth(3, 300);
    QEvent deactivate(QEvent::WindowDeactivate);
    // sendEvent() returns after the window has handled the event, so the widths can be read at
    // once.
    QApplication::sendEvent(w.get(), &deactivate);
    EXPECT_EQ(buf->md.il.cw1, 150);
    EXPECT_EQ(buf->md.il.cw2, 300);
    // A column nobody resized is stored too, with its default width in place of the 0.
    EXPECT_EQ(buf->md.il.cw3, 80);
}
