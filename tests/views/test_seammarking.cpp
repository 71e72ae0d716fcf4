// Seam-segment marking on the pieces of a model in the model base and the seam table of an operation:
// marking by clicks, closing and saving the marking, and the road from the main window's operation dialog
// through "Задать" to the operation's seam rows.

#include "../techedit/mainwin_fixture.h"
#include "view_fixture.h"

#include "OperDlgN.h"
#include "d_detfiles.h"
#include "d_detparts.h"
#include "d_list.h"
#include "d_memmod.h"
#include "d_model.h"
#include "d_modsel.h"
#include "d_modstat.h"
#include "d_seam.h"
#include "dt_techset.h"
#include "f_comp.h"
#include "f_meminf.h"
#include "f_oplen.h"
#include "f_tech.h"
#include "f_viewn.h"
#include "v_install.h"
#include "v_seglen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace
{

constexpr uint16_t FoldBit = 1u << 6;

// The model "SEAMS" of two sizes in the model base: piece 1 a 40 x 60 rectangle cut on a fold, piece 2 the
// same rectangle cut twice, 200 mm to its right; their corners carry the point numbers 1..4 counter-clockwise
// from the lower right, so that 1 -> 2 is a straight 60 mm and 1 -> 3 runs 100 mm round a corner. The
// segment types are a three-line list file.
class SeamMarkingTest : public MainWinTest
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        RegIni->WriteString(u"common"_s, u"basepath"_s, Home() + u"models"_s);
        LoadGlobalSettings();
        CursorPosHook = [] { return QPoint(-10000, -10000); };
        MakeModel();
        TList types;
        types << u"Стачной"_s << u"Накладной"_s << u"Окантовочный"_s;
        ASSERT_TRUE(types.SaveList(Work() + u"SEWLIST"_s));
        RegIni->WriteString(u"norma"_s, u"sewtypefile"_s, Work() + u"SEWLIST"_s);
    }
    void TearDown() override
    {
        CursorPosHook = nullptr;
        FtechWindows = TftechWindows();
        MainWinTest::TearDown();
    }

    static modelnamer Namer()
    {
        dlgprocessor dp;
        InitDlgProcessor(dp);
        dp.cm.cpath = BasePath;
        dp.cm.name = u"SEAMS"_s;
        return dp.cm;
    }
    void MakeModel()
    {
        auto md = std::make_unique<ModelRec>();
        InitModelRec(*md, false);
        md->name = u"Seams"_s;
        md->dp.cm = Namer();
        md->sz.nsizes = 2;
        md->sz.minsize = 1;
        md->sz.basesize = 1;
        md->sz.maxsize = 2;
        md->sz.sizedef[1] = u"44"_s;
        md->sz.sizedef[2] = u"46"_s;
        md->sz.usesize[1] = md->sz.usesize[2] = true;
        md->dp.csize = 1;
        QDir().mkpath(BasePath + u"/SEAMS.$"_s);
        for (int32_t n = 1; n <= 2; ++n) {
            auto d = std::make_unique<DetRec>();
            MakeRectDet(*d, true, 20, 30);
            for (int32_t k = 1; k <= 5; ++k) {
                d->p[size_t(k)].pid = int16_t(k == 5 ? 1 : k);
                d->w[size_t(k)].pid = d->p[size_t(k)].pid;
            }
            d->inf.detname = u"Piece %1"_s.arg(n);
            d->inf.ndet = uint8_t(n == 1 ? 1 : 2);
            d->inf.wrd0 = n == 1 ? FoldBit : 0;
            d->inf.xp = n == 1 ? 0 : 200;
            d->dscr.cver = 1;
            md->ndet = uint16_t(n);
            md->d[size_t(n - 1)] = d->inf;
            modelnamer namer = md->dp.cm;
            ASSERT_TRUE(SaveDetOfModel(*d, *md, namer, n));
        }
        SetBitW(md->wrd, WrdPositionsSaved);
        ASSERT_TRUE(SaveModelRec(*md));
    }
    // The open technology refers to the model in size 44.
    void ReferToModel()
    {
        ModelRec &model = CurOps->CurMod.Edit();
        modelnamer namer = Namer();
        ASSERT_TRUE(LoadModel(model, namer, false));
        model.dp.cm = namer;
        model.dp.csize = 1;
        CurOps->ThrSize.SNumber = 1;
    }

    // A left click on corner k of piece n as the marking window shows it.
    static void Click(Tftech &f, int32_t n, int32_t k, Qt::MouseButton button = Qt::LeftButton)
    {
        auto d = std::make_unique<DetRec>();
        ASSERT_TRUE(f.m->pos->ADGetCSDet(*d, n));
        const QPoint at(f.m->GRX(d->p[size_t(k)].x), f.m->GRY(d->p[size_t(k)].y));
        SendMouse(f.PaintBox1, QEvent::MouseButtonPress, button, button, at);
        SendMouse(f.PaintBox1, QEvent::MouseButtonRelease, button, Qt::NoButton, at);
    }
    // Type t (1-based) chosen in the combo box and marking started afresh.
    static void StartMarking(Tftech &f, int32_t t)
    {
        f.ComboBox1->setCurrentIndex(t - 1);
        f.TypeChosen(t - 1);
        f.Button(3)->click();
    }
    // Marks type 1 on 1 -> 2 of piece 1 and type 2 on 1 -> 3 of piece 2.
    static void MarkBoth(Tftech &f)
    {
        StartMarking(f, 1);
        Click(f, 1, 1);
        Click(f, 1, 2);
        StartMarking(f, 2);
        Click(f, 2, 1);
        Click(f, 2, 3);
    }
    static std::vector<detsew> Segments(TMemMod &mm, int32_t n)
    {
        auto d = std::make_unique<DetRec>();
        EXPECT_TRUE(mm.ADGetBaseDet(*d, n));
        return {d->dscr.SewL.begin() + 1, d->dscr.SewL.begin() + 1 + d->dscr.NSew};
    }
};

// The marking window alone, on the model opened as the seam table opens it.
class MarkingWindowTest : public SeamMarkingTest
{
protected:
    void SetUp() override
    {
        SeamMarkingTest::SetUp();
        dlgprocessor dp;
        InitDlgProcessor(dp);
        dp.cm = Namer();
        ASSERT_TRUE(OpenModelInMemMod(dp, *mm, *buf));
        Tftech &f = FTech();
        f.cansave = true;
        f.clockwise = true;
        f.m->actype = 1;
        f.Bind(*mm);
        f.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (FTech().isVisible()) {
            FTech().changed = false;
            FTech().reject();
        }
        SeamMarkingTest::TearDown();
    }
    std::unique_ptr<ModXY> buf = std::make_unique<ModXY>();
    std::unique_ptr<TMemMod> mm = std::make_unique<TMemMod>(buf.get());
};

} // namespace

TEST_F(MarkingWindowTest, ClicksMarkTypedSegmentsInTheDirectionChosen)
{
    Tftech &f = FTech();
    EXPECT_EQ(f.windowTitle(), u"Seams"_s);
    ASSERT_EQ(f.ComboBox1->count(), 3);
    EXPECT_EQ(f.ComboBox1->currentIndex(), 0) << "the caller's preset type";
    EXPECT_EQ(f.cmode, progmode::FindMove);
    EXPECT_EQ(f.StatusBar1->Panels[2].Text, u"Стачной"_s);
    f.NextTypeClick();
    EXPECT_EQ(f.StatusBar1->Panels[2].Text, u"Накладной"_s);
    EXPECT_EQ(f.StatusBar1->Panels[3].Text, u"1"_s);

    MarkBoth(f);
    EXPECT_TRUE(f.changed);
    std::vector<detsew> one = Segments(*mm, 1), two = Segments(*mm, 2);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].frompid, 1);
    EXPECT_EQ(one[0].topid, 2);
    EXPECT_EQ(one[0].sewtype, 1);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].topid, 3);
    EXPECT_EQ(two[0].sewtype, 2);
    EXPECT_EQ(f.StatusBar1->Panels[4].Text.trimmed().left(3), u"100"_s) << "the length from the arrow";

    // The arrow stays on the first point: a further click adds a further segment from it.
    Click(f, 2, 4);
    two = Segments(*mm, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].frompid, 1);
    EXPECT_EQ(two[1].topid, 4);

    // Counter-clockwise the ends are swapped, and the setting remembers the direction.
    f.Button(23)->click();
    EXPECT_FALSE(RegIni->ReadBool(u"norma"_s, u"clockwise"_s, true));
    StartMarking(f, 3);
    Click(f, 1, 3);
    Click(f, 1, 4);
    one = Segments(*mm, 1);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[1].frompid, 4);
    EXPECT_EQ(one[1].topid, 3);

    // The marks of the active type are drawn in fuchsia: one stretch of type 3 on piece 1.
    std::vector<TCanvasOp> ops;
    f.m->Canvas().Recording = &ops;
    f.m->DoPaint();
    f.m->Canvas().Recording = nullptr;
    const auto marks = std::count_if(ops.begin(), ops.end(), [](const TCanvasOp &o) {
        return o.kind == TCanvasOp::Polyline && o.Pen.Color == 0xFF00FF;
    });
    EXPECT_EQ(marks, 1);

    // Undo takes the last segment back.
    ASSERT_TRUE(f.UndoAction->isEnabled());
    f.UndoAction->trigger();
    EXPECT_EQ(Segments(*mm, 1).size(), 1u);
}

TEST_F(MarkingWindowTest, APointWithoutANumberIsNumberedWhenPicked)
{
    Tftech &f = FTech();
    // Piece 2 loses its point numbers but for point 1.
    auto d = std::make_unique<DetRec>();
    ASSERT_TRUE(mm->ADGetBaseDet(*d, 2));
    SewLineToContour(*d);
    for (int32_t k = 2; k <= 4; ++k)
        d->p[size_t(k)].pid = 0;
    InitSewLine(*d);
    mm->ADHoldDet(*d, 2);

    StartMarking(f, 1);
    Click(f, 2, 1);
    Click(f, 2, 2);
    const std::vector<detsew> two = Segments(*mm, 2);
    ASSERT_EQ(two.size(), 1u);
    ASSERT_TRUE(mm->ADGetBaseDet(*d, 2));
    EXPECT_GT(two[0].topid, 0);
    EXPECT_EQ(d->p[2].pid, two[0].topid);
    float chord = 0;
    EXPECT_NEAR(CalcSewLengthByType(*d, 1, chord), 60, 0.01);
}

TEST_F(MarkingWindowTest, ClosingGivesOkOnlyForAChangedMarkingAndOffersToSaveIt)
{
    Tftech &f = FTech();
    struct Case {
        const char *name;
        bool cansave, change;
        TMsgButton answer; // None: no question expected
        bool open;         // the window stays
        int32_t result;
    };
    const Case cases[] = {
        {"nothing changed", true, false, TMsgButton::None, false, mrCancel},
        {"changed, no saving offered", false, true, TMsgButton::None, false, mrOk},
        {"changed, the question cancelled", true, true, TMsgButton::Cancel, true, 0},
        {"changed, not saved", true, true, TMsgButton::No, false, mrCancel},
        {"changed and saved", true, true, TMsgButton::Yes, false, mrOk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!f.isVisible())
            f.show();
        f.cansave = c.cansave;
        const size_t shown = Segments(*mm, 1).size();
        if (c.change) {
            if (!Segments(*mm, 1).empty())
                Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes); // the same segment again
            StartMarking(f, 1);
            Click(f, 1, 1);
            Click(f, 1, 2);
        }
        if (c.answer != TMsgButton::None)
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, c.answer);
        f.setResult(0);
        f.reject();
        EXPECT_EQ(f.isVisible(), c.open);
        if (!c.open) {
            EXPECT_EQ(f.result(), c.result);
            // What was not saved is gone from the open model as well.
            if (c.answer == TMsgButton::No) {
                EXPECT_EQ(Segments(*mm, 1).size(), shown);
            }
        } else {
            f.changed = false;
            f.reject();
        }
    }
}

TEST_F(MarkingWindowTest, SavingWritesTheModelWithOnlyTheSegmentsThatStillExist)
{
    Tftech &f = FTech();
    MarkBoth(f);
    // An entry of piece 1 whose end is on no point: dropped when the model is saved.
    auto d = std::make_unique<DetRec>();
    ASSERT_TRUE(mm->ADGetBaseDet(*d, 1));
    d->dscr.SewL[size_t(++d->dscr.NSew)] = detsew{2, 99, 1, 1, 0, 0};
    mm->ADHoldDet(*d, 1);

    // Another computer's lock keeps the model from being saved, and the window open.
    modelnamer namer = Namer();
    ASSERT_TRUE(StoreModelLock(namer, u"OTHER-PC"_s, 1));
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::Warning);
    EXPECT_FALSE(f.SaveMarkedModel(true));
    EXPECT_TRUE(f.isVisible());
    ASSERT_TRUE(StoreModelLock(namer, QString(), 0));

    // "Запись изделия": saved, and the window closes with OK since the marking changed.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    f.Button(2)->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), mrOk);
    EXPECT_FALSE(f.changed);

    auto model = std::make_unique<ModelRec>();
    ASSERT_TRUE(LoadModel(*model, namer, false));
    ASSERT_TRUE(ReadModelDet(*d, *model, namer, 1, 1));
    ASSERT_EQ(d->dscr.NSew, 1);
    EXPECT_EQ(d->dscr.SewL[1].topid, 2);
    ASSERT_TRUE(ReadModelDet(*d, *model, namer, 1, 2));
    ASSERT_EQ(d->dscr.NSew, 1);
    EXPECT_EQ(d->dscr.SewL[1].topid, 3);
}

// ---- from the operation dialog
// -----------------------------------------------------------------------------

class SeamTableTest : public SeamMarkingTest
{
protected:
    void SetUp() override
    {
        SeamMarkingTest::SetUp();
        WriteAutosaveOf({10});
        Open();
        ReferToModel();
        InstallEditorWindows();
        InstallViewWindows();
        TechModified = false;
    }
    // The operation dialog on line 1, the script run inside it; the dialog's modal result.
    int32_t EditLine(Op &line, const std::function<void(TOpDlg &)> &script)
    {
        QTimer::singleShot(0, [script] { script(OperationDialog(dtech)); });
        return EditDialogs.EditOperation(line, false);
    }
    // "Задать" in the operation dialog, the script run inside the seam table.
    static void Seams(TOpDlg &dlg, const std::function<void(TOpLenDialogx &)> &script)
    {
        QTimer::singleShot(0, [script] { script(OpLenDialogx()); });
        dlg.findChild<QPushButton *>(u"SeamBtn"_s)->click();
    }
    // "Длины участков" in the table, the script run inside the marking window, which it closes.
    static void Lengths(TOpLenDialogx &table, const std::function<void(Tftech &)> &script)
    {
        QTimer::singleShot(0, [script] {
            script(FTech());
            FTech().Button(24)->click();
        });
        table.BitBtn3->click();
    }
    static QString Cell(TOpLenDialogx &t, int32_t col, int32_t row)
    {
        return t.StringGrid1->item(row, col)->text();
    }
    static QString Total(TOpDlg &dlg) { return dlg.findChild<QLineEdit *>(u"MaskEdit5"_s)->text(); }
};

TEST_F(SeamTableTest, MarkedLengthsBecomeTheOperationsSeamRows)
{
    Op line = CurOps->o[1];
    line.OpName = QString(43, u'ш');
    bool shown = false;
    const int32_t result = EditLine(line, [&](TOpDlg &dlg) {
        ASSERT_TRUE(dlg.findChild<QPushButton *>(u"SeamBtn"_s)->isEnabled());
        Seams(dlg, [&](TOpLenDialogx &table) {
            shown = true;
            EXPECT_EQ(table.Label5->text(), QString(42, u'ш') + u".."_s);
            EXPECT_TRUE(table.BitBtn3->isEnabled());
            table.StringGrid1->setCurrentCell(1, 0);
            Lengths(table, [this](Tftech &f) {
                EXPECT_EQ(f.ComboBox1->currentIndex(), 0) << "row 1 preselects type 1";
                MarkBoth(f);
                // A size chosen while marking stays chosen for the technology.
                f.m->pos->cm->md.dp.csize = 2;
                // The marking is saved as it closes.
                Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
            });
            // Three types give the 8 rows of the smallest table; the rows in type order.
            ASSERT_EQ(table.StringGrid1->rowCount(), 9);
            EXPECT_EQ(Cell(table, 0, 1), u"12"_s) << "60 mm on a fold";
            EXPECT_EQ(Cell(table, 1, 1), u"1"_s) << "straight, whatever the fold";
            EXPECT_EQ(Cell(table, 0, 2), u"20"_s) << "100 mm on a piece cut twice";
            // The curvature's 1.1776 is held to the thousandth the technology file keeps.
            EXPECT_EQ(Cell(table, 1, 2), u"1.178"_s);
            EXPECT_EQ(Cell(table, 0, 3), u"0"_s);
            EXPECT_EQ(Cell(table, 1, 3), u"1"_s);
            table.BitBtn1->click();
            EXPECT_EQ(table.result(), mrOk);
        });
        EXPECT_EQ(Total(dlg).trimmed(), u"32.0"_s);
        EXPECT_TRUE(dlg.changed);
        dlg.findChild<QPushButton *>(u"OKBtn"_s)->click();
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(line.LenSeams.ns, 8);
    EXPECT_FLOAT_EQ(line.LenSeams.s[1][1], 12);
    EXPECT_FLOAT_EQ(line.LenSeams.s[2][1], 20);
    EXPECT_EQ(line.LenSeams.s[2][2], 1.178f);
    EXPECT_EQ(CurOps->CurMod->dp.csize, 2);
    EXPECT_EQ(CurOps->ThrSize.SName, u"46"_s);
    EXPECT_TRUE(TechModified);
}

TEST_F(SeamTableTest, CancelOfTheTableOrOfTheOperationDialogLeavesTheLine)
{
    Op line = CurOps->o[1];
    line.LenSeams.ns = 1;
    line.LenSeams.s[1] = {0, 5, 1.1f, 0, 3};
    const Op before = line;

    // The table: an unchanged marking asks, Yes recalculates (nothing marked in the model), then Cancel.
    int32_t result = EditLine(line, [&](TOpDlg &dlg) {
        Seams(dlg, [this](TOpLenDialogx &table) {
            EXPECT_EQ(Cell(table, 0, 1), u"5"_s);
            EXPECT_EQ(Cell(table, 2, 1), u"3"_s);
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
            Lengths(table, [](Tftech &) {});
            EXPECT_EQ(Cell(table, 0, 1), u"0"_s);
            EXPECT_EQ(Cell(table, 2, 1), u"3"_s) << "the third column stays";
            table.BitBtn2->click();
        });
        EXPECT_EQ(Total(dlg).trimmed(), u"5.0"_s);
        EXPECT_FALSE(dlg.changed);
        dlg.findChild<QPushButton *>(u"OKBtn"_s)->click();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(line.LenSeams.s[1], before.LenSeams.s[1]);
    EXPECT_EQ(line.LenSeams.ns, 1);

    // The table's OK after No to the question, then the operation dialog cancelled without saving.
    result = EditLine(line, [&](TOpDlg &dlg) {
        Seams(dlg, [this](TOpLenDialogx &table) {
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
            Lengths(table, [](Tftech &) {});
            EXPECT_EQ(Cell(table, 0, 1), u"5"_s) << "No leaves the rows";
            table.StringGrid1->item(1, 0)->setText(u"7.5"_s);
            table.BitBtn1->click();
        });
        EXPECT_EQ(Total(dlg).trimmed(), u"7.5"_s);
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
        dlg.findChild<QPushButton *>(u"CancelBtn"_s)->click();
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(line.LenSeams.s[1], before.LenSeams.s[1]);
    EXPECT_FALSE(TechModified) << "no size was chosen";
}

// A cell typed into and brought back to the figure it showed, whatever the words, changes nothing: the
// table's OK leaves the operation as it was, and the operation dialog's Cancel then asks nothing.
TEST_F(SeamTableTest, ACellBroughtBackToItsFigureIsNoEdit)
{
    const struct {
        const char *name;
        int32_t col;
        QStringList typed; // in turn, each but the last refused by OK
    } cases[] = {
        {"a length refused as 1x, then emptied", 0, {u"1x"_s, u""_s}},
        {"a length of 0 typed as 0.0", 0, {u"0.0"_s}},
        {"a coefficient typed with a trailing zero", 1, {u"@.0"_s}},
        {"a third value refused, then typed as it was", 2, {u"x"_s, u"@"_s}},
    };
    Op line = CurOps->o[1];
    const Op before = line;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t result = EditLine(line, [&](TOpDlg &dlg) {
            Seams(dlg, [&](TOpLenDialogx &table) {
                const QString shown = Cell(table, c.col, 2);
                for (qsizetype k = 0; k < c.typed.size(); ++k) {
                    // "@" is the text it showed, "@.0" the same figure with a zero more.
                    const QString typed = c.typed[k] == u"@"_s ? shown
                                          : c.typed[k] == u"@.0"_s
                                              ? shown + (shown.contains(u'.') ? u"0"_s : u".0"_s)
                                              : c.typed[k];
                    table.StringGrid1->item(2, c.col)->setText(typed);
                    if (k + 1 < c.typed.size())
                        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u" : "_s + typed);
                    table.BitBtn1->click();
                }
                EXPECT_FALSE(table.isVisible());
                if (table.isVisible())
                    table.reject();
            });
            EXPECT_FALSE(dlg.changed);
            // No question: the scripted boxes fail on one, which keeps the dialog open.
            dlg.findChild<QPushButton *>(u"CancelBtn"_s)->click();
            if (dlg.isVisible())
                dlg.reject();
        });
        Dialogs().CheckAllUsed();
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(line.LenSeams.ns, before.LenSeams.ns);
        EXPECT_EQ(line.LenSeams.s, before.LenSeams.s);
    }
}

TEST_F(SeamTableTest, AWrongCellKeepsTheTableOpenAtIt)
{
    Op line = CurOps->o[1];
    EditLine(line, [&](TOpDlg &dlg) {
        Seams(dlg, [this](TOpLenDialogx &table) {
            // A length below 0, a coefficient with a comma, a third value above 100.
            const char *wrong[] = {"-1", "1,5", "100.5"};
            for (int32_t col = 0; col < 3; ++col) {
                SCOPED_TRACE(wrong[col]);
                const QString kept = Cell(table, col, 2);
                table.StringGrid1->item(2, col)->setText(QString::fromLatin1(wrong[col]));
                Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u" : "_s + Cell(table, col, 2));
                table.BitBtn1->click();
                EXPECT_TRUE(table.isVisible());
                EXPECT_EQ(table.StringGrid1->currentRow(), 2);
                EXPECT_EQ(table.StringGrid1->currentColumn(), col);
                table.StringGrid1->item(2, col)->setText(kept);
            }
            table.BitBtn2->click();
        });
        dlg.findChild<QPushButton *>(u"CancelBtn"_s)->click();
    });
}

TEST_F(MarkingWindowTest, CommandsWaitForTheirWindowsAndASetIsSelected)
{
    Tftech &f = FTech();
    // The report, the piece properties and the viewer come with windows built elsewhere.
    for (int32_t n : {9, 15, 16})
        EXPECT_FALSE(f.Button(n)->isEnabled()) << n;
    FtechWindows.ShowViewer = [](Tftech &) {};
    f.UpdateControls();
    EXPECT_TRUE(f.Button(16)->isEnabled());
    for (int32_t n : {17, 22})
        EXPECT_TRUE(f.Button(n)->isEnabled()) << n;

    // "Выделить комплект": the pieces of the sets ticked in the chooser are selected.
    ModelRec &md = mm->cm->md;
    md.ncmp = 2;
    md.cmp[1].name = u"Top"_s;
    md.cmp[2].name = u"Lining"_s;
    md.d[0].cmpnum = 1;
    md.d[1].cmpnum = 2;
    QTimer::singleShot(0, [] {
        TFComp &c = FComp();
        c.CheckListBox1->item(2)->setCheckState(Qt::Checked);
        c.Button1->click();
    });
    f.CompItem->trigger();
    EXPECT_FALSE(mm->ADTestDetAtr(1, atrSelected));
    EXPECT_TRUE(mm->ADTestDetAtr(2, atrSelected));
    EXPECT_EQ(f.m->showtype, ShowSelectComp);
    EXPECT_TRUE(f.changed);
}

TEST_F(MarkingWindowTest, SegmentReportListsEveryTypesLengthInTheSharedTextWindow)
{
    Tftech &f = FTech();
    MarkBoth(f);
    InstallViewWindows();
    f.UpdateControls();
    ASSERT_TRUE(f.Button(9)->isEnabled());
    f.Button(9)->click();

    const QStringList lines = GetMemInf().Lines();
    EXPECT_TRUE(lines.contains(SysMsg(u"cmt023"_s)));
    const QStringList names{u"Стачной"_s, u"Накладной"_s, u"Окантовочный"_s};
    for (int32_t t = 1; t <= 3; ++t) {
        const float len = SumSegmentLength(*mm, 0, mm->cm->md.dp.csize, t).len;
        EXPECT_EQ(t == 3, len == 0) << t;
        EXPECT_TRUE(lines.contains(PadRightStr(names[t - 1], 20) + FormatPrintLengthWithUnit(len))) << t;
    }
    GetMemInf().close();
}

TEST_F(MarkingWindowTest, ViewerOpensOnTheMarkedModelAndClosesWithTheWindow)
{
    Tftech &f = FTech();
    InstallViewWindows();
    f.UpdateControls();
    ASSERT_TRUE(f.Button(15)->isEnabled());
    ASSERT_TRUE(f.Button(16)->isEnabled());
    f.Button(16)->click();
    QApplication::processEvents();
    Tcfview *v = ModelViewer();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->cm->md.ndet, 2);
    EXPECT_EQ(v->cm->md.name, u"Seams"_s);

    f.changed = false;
    f.reject();
    EXPECT_EQ(ModelViewer(), nullptr) << "the viewer closes with the marking window";
}
