// The pattern side's rows of the table of every window (dialog_table.h): the model chooser and its new-model
// and archive windows, the seam table and the marking window with its lists, the model viewer with its
// settings, colours, turns, choices, tables, point attributes and DXF export, the list editor and the pen
// colours of imports, on the sample model of a fresh setup (SKIRT01).
#include "dialog_table.h"

#include "table_openers.h"

#include "cdig_f3.h"
#include "d_memmod.h"
#include "f_cfmod28.h"
#include "f_cfstbar.h"
#include "f_lines.h"
#include "f_tech.h"
#include "f_tech0.h"
#include "f_viewdlg.h"
#include "f_viewn.h"
#include "v_hooks.h"

#include <QCheckBox>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace
{

// The sample model as the seam table opens the technology's model; every case of this file opens it afresh.
// Null where it cannot be read: the seam table then offers none of the windows that show it.
std::unique_ptr<ModXY> SampleBuffer;
std::unique_ptr<TMemMod> Sample;

TMemMod *OpenedSample()
{
    if (!Sample) {
        SampleBuffer = std::make_unique<ModXY>();
        auto opened = std::make_unique<TMemMod>(SampleBuffer.get());
        dlgprocessor dp = CurOps->CurMod->dp;
        const bool read = OpenModelInMemMod(dp, *opened, *SampleBuffer);
        EXPECT_TRUE(read) << "the sample model did not open";
        if (!read)
            return nullptr;
        Sample = std::move(opened);
    }
    return Sample.get();
}

// The model viewer on the sample, as the marking window's "Просмотр" opens it.
Tcfview *Viewer(TDialogTableTest &t)
{
    TMemMod *mm = OpenedSample();
    return mm ? &OpenModelViewer(&t.Main(), *mm->cm, *mm) : nullptr;
}

// A command of the viewer, its window left by its "Выход" afterwards.
TOpener InViewer(std::function<void(Tcfview &)> command)
{
    return [command](TDialogTableTest &t) {
        if (Tcfview *v = Viewer(t)) {
            command(*v);
            CloseModelViewer();
        }
    };
}

// A command of the viewer by its button or menu item.
TOpener ViewerCommand(const char *name)
{
    return InViewer([name](Tcfview &v) { TDialogTableTest::Press(v, name); });
}

// The viewer's table of measured lengths, shown beside the viewer; it lives with the viewer, which stays open
// under it until the case ends. The user reaches it from the viewer once that is up and active (the sizes it
// shows are the viewer's, taken as it becomes active).
void LengthTable(TDialogTableTest &t)
{
    Tcfview *v = Viewer(t);
    if (!v)
        return;
    EXPECT_TRUE(QTest::qWaitFor([v] { return v->isActiveWindow(); }, 2000)) << "the viewer is not active";
    v->ShowLengthTable(true);
}

// The marking window on the sample, as the seam table opens it.
Tftech *MarkingWindow()
{
    TMemMod *mm = OpenedSample();
    if (!mm)
        return nullptr;
    Tftech &f = FTech();
    f.cansave = false;
    f.Bind(*mm);
    return &f;
}

// The operation dialog on the first operation of the sample.
void EditFirstOperation(TDialogTableTest &t)
{
    t.SelectLine(t.FirstOperation());
    t.Action("ToolButton6")->trigger();
}

} // namespace

void ForgetPatternSample()
{
    CloseModelViewer();
    Sample.reset();
    SampleBuffer.reset();
}

std::vector<TDialogRow> PatternRows()
{
    return {
        // Its OK chooses the model shown, which goes first among the recent models; the model the technology
        // has, chosen again, leaves the technology as it was.
        {.cls = "TFModel",
         .what = "Настройки / Изделие",
         .open = Menu("ModelItem"),
         .kind = TRowKind::Command,
         .ok = "Button1",
         .cancel = "Button2",
         .commandWrites = {u"KORVANTI/krvmodelslist.dat"_s, u"KORVANTI/krvpathslist.dat"_s}},
        {.cls = "Tdummymod",
         .what = "the model chooser's Создать",
         .open = Through("TFModel", Menu("ModelItem"), "CreateButton", "Button2"),
         .ok = "Button1",
         .cancel = "Button2"},
        {.cls = "Tfpathn",
         .what = "the model chooser's \"...\" of the folder",
         .open = Through("TFModel", Menu("ModelItem"), "PathButton", "Button2"),
         .ok = "Button1",
         .cancel = "Button2"},
        {.cls = "TOpLenDialogx",
         .what = "the operation dialog's seam lengths Задать",
         .open = Through("TOpDlg", EditFirstOperation, "SeamBtn", "CancelBtn"),
         .ok = "BitBtn1",
         .cancel = "BitBtn2",
         // A length left out is none; its coefficients weigh it and are required.
         .numbers = {OptionalCell(u"StringGrid1"_s, 1, 0, "no seam segment"),
                     RequiredCell(u"StringGrid1"_s, 1, 1, u"Coefficient"_s),
                     RequiredCell(u"StringGrid1"_s, 1, 2, u"Value"_s)},
         // A length taken closes the table into the operation dialog, which asks before Cancel drops it.
         .answers = {{u"T450"_s, TMsgButton::No}},
         .readBackAfterCommit = true},
        {.cls = "Tlist9",
         .what = "the technologist's list of names",
         .open = Through("Tdtechn", Menu("TechnologistItem"), "BitBtn5", "Button2"),
         .kind = TRowKind::NoOk,
         .cancel = "ExitBtn"},
        {.cls = "Tcfview",
         .what = "the model viewer",
         .open =
             [](TDialogTableTest &t) {
                 if (Tcfview *v = Viewer(t))
                     v->show();
             },
         .kind = TRowKind::NoOk,
         .cancel = "ExitItem",
         .noEdits = true},
        {.cls = "TMSetup",
         .what = "the model viewer's Установки",
         .open = ViewerCommand("Action8"),
         .ok = "TabGeneralOK",
         .cancel = "TabGeneralCancel",
         // The steps, the grid and the 3D scale are required.
         .numbers = {Required(u"ArrowSt"_s, u"Arrow step (mm)"_s),
                     Required(u"SmArrowSt"_s, u"Arrow step + Shift (mm)"_s),
                     Required(u"AngleSt"_s, u"Turn step F5/F6 (°)"_s),
                     Required(u"SmAngleSt"_s, u"Tilt step F1/F2 (°)"_s), Required(u"GridX"_s, u"Grid X"_s),
                     Required(u"GridY"_s, u"Grid Y"_s), Required(u"ConvMult"_s, u"Scale"_s),
                     Required(u"UndoDepth"_s, u"Undo steps"_s),
                     Required(u"MaxRulAng"_s, u"Higher precision"_s),
                     Optional(u"ScrWidth"_s, "the screen's own width"),
                     Optional(u"ScrHeight"_s, "the screen's own height"), Optional(u"AddFrame"_s, "no frame"),
                     Optional(u"PntPix"_s, "the thinnest point"), Optional(u"LinePix"_s, "the thinnest line"),
                     Optional(u"IntPntPix"_s, "the thinnest inner point"),
                     Optional(u"NameLen"_s, "names kept whole")}},
        {.cls = "TDisenSetup",
         .what = "the model viewer's settings, AutoCad DXF / HPGL",
         .open = Through("TMSetup", ViewerCommand("Action8"), "AcadBtn", "TabGeneralCancel"),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"ScaleOut"_s, u"Scale"_s), Required(u"DrillSize"_s, u"Drill points"_s),
                     Required(u"NotchLen"_s, u"Notches — Length"_s),
                     Required(u"TextHeight"_s, u"Annotation — Text"_s),
                     Optional(u"MainLayer"_s, "the drawing's default layer"),
                     Optional(u"NotchLayer"_s, "the drawing's default layer"),
                     Optional(u"DrillLayer"_s, "the drawing's default layer"),
                     Optional(u"TextLayer"_s, "the drawing's default layer")}},
        {.cls = "Tcfspec4",
         .what = "the model viewer's settings, new pieces' Дополнительно",
         .open = Through("TMSetup", ViewerCommand("Action8"), "MoreBtn", "TabGeneralCancel"),
         .ok = "Button1",
         .cancel = "Button2",
         .numbers = {Required(u"Edit4"_s, u"Rotate by step, degrees"_s), Optional(u"Edit3"_s, "no deviation"),
                     Required(u"LabeledEdit1"_s, u"Height H"_s)}},
        {.cls = "Tcfmod29",
         .what = "the measured lengths' row editor",
         .open = Through("Tcfmod28", LengthTable, "EditBtn", "ExitBtn", nullptr,
                         [](QWidget &w) {
                             // The viewer shows the table for viewing only, where no row is edited; the
                             // editor belongs to the table's editing, which the row turns on, on a row added to
                             // the sample's empty table (in memory only).
                             auto &table = static_cast<Tcfmod28 &>(w);
                             table.view = false;
                             table.Refill();
                             if (table.st && table.st->n == 0) {
                                 TDialogTableTest::Press(w, "AddBtn");
                                 table.Refill();
                             }
                             auto *grid = w.findChild<QTableWidget *>(u"StringGrid1"_s);
                             ASSERT_NE(grid, nullptr);
                             for (int r = 0; r < grid->rowCount(); ++r)
                                 if (grid->item(r, 1) && grid->item(r, 1)->text().toInt() > 0) {
                                     grid->setCurrentCell(r, 2);
                                     grid->setCurrentCell(r, 1);
                                     break;
                                 }
                         }),
         .ok = "OkBtn",
         .cancel = "CancelBtn"},
        {.cls = "TFNColor",
         .what = "the model viewer's Цвета",
         .open = ViewerCommand("ToolButton28"),
         .ok = "Button1",
         .cancel = "Button2"},
        {.cls = "TForm35",
         .what = "the model viewer's turn by an angle",
         .open = InViewer([](Tcfview &v) { v.RotateByAngleDialog(1); }),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"Edit1"_s, u"Turn (°)"_s)}},
        {.cls = "Tcdsf10",
         .what = "the model viewer's turn by two points",
         .open = InViewer([](Tcfview &v) { v.RotateByTwoPointsDialog(); }),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"Edit1"_s, u"Turn"_s)}},
        {.cls = "Tform24",
         .what = "the model viewer's sets with shrinkage",
         .open = InViewer([](Tcfview &v) { v.SetsShrinkClick(); }),
         .ok = "OKBtn",
         .cancel = "CancelBtn"},
        {.cls = "TForm25",
         .what = "the model viewer's Выбор детали",
         .open = ViewerCommand("ChoosePieceItem"),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"Edit1"_s, u"Piece number"_s)}},
        {.cls = "TFComp",
         .what = "the model viewer's Выбор комплекта",
         .open = ViewerCommand("ChooseSetItem"),
         .ok = "Button1",
         .cancel = "Button2",
         // "Выбрать" and "Артикул" are remembered choices, kept however the chooser is closed.
         .leave = {u"CheckBox1"_s, u"CheckBox2"_s}},
        {.cls = "Tcfmod28",
         .what = "the model viewer's table of measured lengths",
         .open = LengthTable,
         .kind = TRowKind::NoOk},
        {.cls = "Tcfmod64",
         .what = "the model viewer's AutoCAD DXF",
         .open = InViewer([](Tcfview &v) { v.AutoCADClick(); }),
         // Its OK exports the shown pieces to the model's DXF file and names the file written.
         .kind = TRowKind::Command,
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         // A scale chosen is kept at once, however the window is left.
         .leave = {u"ComboBox1"_s},
         .answers = {{u"KORVANTI/SKIRT01.dxf"_s, TMsgButton::Ok}},
         .commandWrites = {u"KORVANTI/SKIRT01.dxf"_s}},
        {.cls = "Tcfdig3",
         .what = "the model viewer's point attributes",
         .open = InViewer([](Tcfview &) { cfdig3().exec(); }),
         .ok = "OKBtn",
         .cancel = "CancelBtn"},
        {.cls = "Tviewd",
         .what = "the piece's properties",
         .open =
             [](TDialogTableTest &t) {
                 if (TMemMod *mm = OpenedSample())
                     ShowPieceInfo(&t.Main(), 1, mm->cm->md.d[0]);
             },
         .ok = "OKBtn"},
        {.cls = "Tcfstbar",
         .what = "the status bar's panel sizes",
         .open = [](TDialogTableTest &) { cfstbar().exec(); },
         .ok = "OKBtn",
         .cancel = "CancelBtn"},
        {.cls = "Tftech",
         .what = "the seam lengths' marking window",
         .open =
             [](TDialogTableTest &) {
                 if (Tftech *f = MarkingWindow())
                     f->show();
             },
         .kind = TRowKind::NoOk,
         .noEdits = true},
        {.cls = "Tftech0",
         .what = "the marking window's list of segment types",
         .open = [](TDialogTableTest &t) { Ftech0(&t.Main()).exec(); },
         .ok = "OKBtn",
         .cancel = "CancelBtn"},
        {.cls = "TFLines",
         .what = "the marking window's piece segment table",
         .open = [](TDialogTableTest &t) { FLines(&t.Main()).exec(); },
         .kind = TRowKind::NoOk,
         .cancel = "ExitBtn",
         // Leaving a changed table asks whether to write it into the piece; "Нет" leaves the piece as it was.
         .answers = {{u"CFM304"_s, TMsgButton::No}}},
        {.cls = "Tpencolors",
         .what = "the pen colours of an imported drawing",
         .open = [](TDialogTableTest &t) { PenColorsDialogHook(&t.Main()); },
         .ok = "Button1"},
    };
}
