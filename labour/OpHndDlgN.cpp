#include "OpHndDlgN.h"

#include "OpDivOP.h"
#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "dl_opdiv.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_time.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace
{
QPointer<THandOperNew> opHndDlgNInstance;

constexpr int32_t PlaceColOpHndDlgN = 5;
constexpr int32_t LineCol = 6;
const std::array<int32_t, 7> DefaultWidths{50, 450, 200, 80, 90, 50, 0};

QString MsgOpHndDlgN(const char *key, const QString &deflt)
{
    return TechMsg(QString::fromLatin1(key), deflt);
}
} // namespace

THandOperNew &HandOperNew(QWidget *owner)
{
    if (!opHndDlgNInstance)
        opHndDlgNInstance = new THandOperNew(owner);
    return *opHndDlgNInstance;
}

THandOperNew::THandOperNew(QWidget *owner) : THandOperForm(owner, u"HandOperNew"_s)
{
    SplitBtn = new QPushButton(u"/"_s, this);
    SplitBtn->setObjectName(u"SplitBtn"_s);
    MergeBtn = new QPushButton(u"+"_s, this);
    MergeBtn->setObjectName(u"MergeBtn"_s);
    for (QPushButton *b : {SplitBtn, MergeBtn}) {
        b->setAutoDefault(false);
        b->setMaximumWidth(36);
        b->setEnabled(false);
    }
    buttons_->insertWidget(0, MergeBtn);
    buttons_->insertWidget(0, SplitBtn);
    GridMenu = new QMenu(this);
    GridMenu->setObjectName(u"GridMenu"_s);
    GridMenu->addAction(u"|   |    |     |  |"_s, this, &THandOperNew::DefaultWidthsClick);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { GridMenu->popup(StringGrid1->viewport()->mapToGlobal(at)); });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int col) {
        if (col != PlaceColOpHndDlgN)
            SplitClick();
    });
    connect(SplitBtn, &QPushButton::clicked, this, &THandOperNew::SplitClick);
    connect(MergeBtn, &QPushButton::clicked, this, &THandOperNew::MergeClick);
    connect(OKBtn, &QPushButton::clicked, this, &THandOperNew::OKClick);
}

void THandOperNew::showEvent(QShowEvent *event)
{
    curoper = 0;
    selectedRow_ = -1;
    DivideOpsByPlaces(*CurOps);
    StartShowing();
    // The widths as the window opened, fitted to its cells: only the user's changes are stored.
    shownWidths_ = ColumnWidthsText();
    THandOperForm::showEvent(event);
}

void THandOperNew::hideEvent(QHideEvent *event)
{
    // Widths the user did not change leave the settings as they were.
    if (const QString widths = ColumnWidthsText(); widths != shownWidths_)
        RegIni->WriteString(u"Technolog"_s, u"HNDGlgTab"_s, widths);
    THandOperForm::hideEvent(event);
}

QString THandOperNew::ColumnWidthsText() const
{
    QString widths;
    for (int32_t c = 0; c < 7; ++c)
        widths += QString::number(StringGrid1->columnWidth(c)) + u","_s;
    return widths;
}

void THandOperNew::SetupColumns()
{
    StringGrid1->setColumnCount(7);
    const QStringList stored =
        RegIni->ReadString(u"Technolog"_s, u"HNDGlgTab"_s, u"50,450,120,80,90,50,41,39"_s).split(u',');
    for (int32_t c = 0; c < 7; ++c) {
        int32_t w = DefaultWidths[std::size_t(c)];
        if (c < 6 && c < stored.size())
            TextToInt(stored[c].trimmed(), w);
        StringGrid1->setColumnWidth(c, ClampI(w, 0, 2000));
    }
    StringGrid1->setColumnHidden(LineCol, true);
    shownWidths_ = ColumnWidthsText();
    StringGrid1->setRowCount(2);
    SetCell(0, 0, u"№"_s);
    SetCell(1, 0, MsgOpHndDlgN("T1190", u"Наименование операции"_s));
    SetCell(2, 0, MsgOpHndDlgN("T1191", u"Оборудование"_s));
    SetCell(3, 0, MsgOpHndDlgN("T1192", u"Норма времени"_s));
    SetCell(4, 0, MsgOpHndDlgN("T1194", u"Время на участке"_s));
    SetCell(5, 0, MsgOpHndDlgN("T1195", u"Участок"_s));
    SetCell(6, 0, QString());
}

void THandOperNew::DefaultWidthsClick()
{
    for (int32_t c = 0; c < 7; ++c)
        StringGrid1->setColumnWidth(c, DefaultWidths[std::size_t(c)]);
}

namespace
{
// The row's norm time and time at the place, as the view and the older window show them: the norm time of the
// whole operation, and what one worker of the line's place spends on the line, the figure the place's total
// adds (a part at a place of two workers half its time), so that the lines of a place add up to it.
THandTotals ShownRow(const TShownTimes *times, int32_t line)
{
    const Op &op = CurOps->o[line];
    THandTotals row{GetOpNormTime0(op), 0, {}, {}};
    if (!times)
        return row;
    const TTimeFormat &table = times->TableFormat();
    if (const TOperationWork *work = times->Model().OperationOfLine(line)) {
        row.norm = float(work->Whole);
        row.normShown = table.Units(work->Whole);
    }
    row.second = float(times->LineOneWorkerSeconds(line));
    row.secondShown = times->LineOneWorkerUnits(line);
    return row;
}

// A part line of a divided operation: its operation's norm time stands on the main line alone, so that the
// column adds up to its total.
bool DividedPart(const Op &op)
{
    return CurOps->divided && op.OpLevel == 2 && op.OpIDx > 0;
}
} // namespace

void THandOperNew::FillRow(int32_t row, int32_t line)
{
    const Op &op = CurOps->o[line];
    const THandTotals shown = ShownRow(Places().times.get(), line);
    const TTimeFormat table = MainTimeFormat();
    SetCell(0, row, QString::number(op.OpNum));
    SetCell(1, row, op.OpName);
    SetCell(2, row, op.OpMachName);
    SetCell(3, row,
            DividedPart(op)   ? QString()
            : shown.normShown ? table.Text(*shown.normShown)
                              : FormatTimeMain(shown.norm));
    SetCell(4, row, table.Text(shown.secondShown.value_or(0)));
    SetCell(PlaceColOpHndDlgN, row, QString::number(op.OpNPart), true);
    SetCell(LineCol, row, QString::number(line));
}

THandTotals THandOperNew::RowTotals(int32_t line) const
{
    THandTotals row = ShownRow(Places().times.get(), line);
    if (DividedPart(CurOps->o[line])) {
        row.norm = 0;
        row.normShown = 0;
    }
    return row;
}

void THandOperNew::CellEdited(int32_t row, int32_t col)
{
    const int32_t line = RowLine(row);
    if (col != PlaceColOpHndDlgN || line == 0)
        return;
    // A place typed beyond 0..300 is held to the range with a word; one that is no number is refused with a
    // word and the cell shows the place as it was.
    QString text = GridCell(StringGrid1, col, row);
    double typed = 0;
    if (!TakeTypedNumber(text, 0, MaxPlace, true, typed)) {
        filling_ = true;
        SetCell(PlaceColOpHndDlgN, row, QString::number(CurOps->o[line].OpNPart), true);
        filling_ = false;
        return;
    }
    const int32_t place = int32_t(typed);
    Op &op = CurOps->o.Edit(line);
    op.OpNPart = uint16_t(place);
    op.OPUCh.nom[0] = uint16_t(place);
    // The place a part is joined at, as the technology is stored: OK's check for an edit reads it there, and
    // a part typed to another place would otherwise count as no edit and be dropped.
    op.OpCurUch = place;
    // Every line of a divided operation lists the places of all its lines.
    if (op.OpIDx > 0)
        RecalcDividedGroup(*CurOps, op.OpIDx, 0);
    filling_ = true;
    SetCell(PlaceColOpHndDlgN, row, QString::number(place), true);
    filling_ = false;
    UpdateTotals();
    PushUndo();
}

void THandOperNew::RowSelected(int32_t row)
{
    const bool was = filling_;
    filling_ = true;
    // The selected row is drawn in red, the one before it as usual again.
    for (int32_t r : {selectedRow_, row})
        if (r >= 1 && r < StringGrid1->rowCount() - 1)
            for (int32_t c = 1; c <= LineCol; ++c)
                if (QTableWidgetItem *item = StringGrid1->item(r, c))
                    item->setForeground(r == row ? QBrush(Qt::red) : QBrush());
    filling_ = was;
    selectedRow_ = row;
    curoper = RowLine(row);
    SplitBtn->setEnabled(curoper > 0);
    MergeBtn->setEnabled(curoper > 0 && CurOps->o[curoper].OpLevel == 2);
}

void THandOperNew::SplitClick()
{
    if (curoper <= 0 || curoper > LineCount(*CurOps))
        return;
    // The dialog the program made at start is used when there is one; otherwise one lives for this split.
    std::unique_ptr<TOpDivOP> own;
    TOpDivOP *dialog = OpDivOPInstance();
    if (!dialog) {
        own = std::make_unique<TOpDivOP>(this);
        dialog = own.get();
    }
    dialog->cop = CurOps->o[curoper];
    if (dialog->exec() != 1)
        return;
    if (!SplitOperation(*CurOps, curoper, dialog->rep, dialog->cop.OpCurTime, dialog->cop.OpCurUch))
        return;
    RefreshOperGrid();
    PushUndo();
}

void THandOperNew::MergeClick()
{
    if (!MergePart(*CurOps, curoper))
        return;
    RefreshOperGrid();
    PushUndo();
}

void THandOperNew::OKClick()
{
    if (!BoxesTaken())
        return;
    NoteWhetherEdited();
    // The workers stay on their lines: a place the division doubled keeps its two workers, so that the place
    // times, loads and workers read after OK as this window showed them.
    for (int32_t i = 1; i <= LineCount(*CurOps); ++i) {
        Op &op = CurOps->o.Edit(i);
        op.OpCurUch = op.OpNPart;
    }
    KeepWorkersForPlaces();
    CurOps->CalcTaktStr = Takt;
    StoreTolerances();
    CurOps->OPNewDivProc = true;
    done(1);
}
