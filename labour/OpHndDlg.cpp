#include "OpHndDlg.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "dn_globl.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_shown.h"
#include "dt_time.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace
{
QPointer<THandOperDialog> opHndDlgInstance;

constexpr int32_t WorkersCol = 4;
constexpr int32_t PlaceCol = 6;
constexpr int32_t SecondPlaceCol = 7;

QString MsgOpHndDlg(const char *key, const QString &deflt)
{
    return TechMsg(QString::fromLatin1(key), deflt);
}

int32_t ExtraPlaceColumns()
{
    return ClampI(PlacesPerOp, 0, MaxExtraPlaces);
}
} // namespace

THandOperDialog &HandOperDialog(QWidget *owner)
{
    if (!opHndDlgInstance)
        opHndDlgInstance = new THandOperDialog(owner);
    return *opHndDlgInstance;
}

void ClearFurtherPlaces(Op &line)
{
    for (std::size_t k = 1; k < line.OPUCh.nom.size(); ++k) {
        line.OPUCh.nom[k] = 0;
        line.OPUCh.tim[k] = 0;
    }
}

bool TakeWorkerCount(Op &line, const QString &text)
{
    // A line has its workers: an empty cell, like a text that is no number, is refused with a word (the
    // column named); a count beyond the workers a line can have is held to it with a word.
    QString typed = text;
    double count = 0;
    if (!TakeTypedNumber(typed, 1, MaxLineWorkers, true, count, MsgOpHndDlg("T1193", u"Работников"_s)))
        return false;
    const int32_t workers = int32_t(count);
    line.OpNumWrk = workers;
    if (workers == 1)
        ClearFurtherPlaces(line);
    SpreadWorkers(line);
    return true;
}

void SpreadWorkers(Op &line)
{
    line.OPUCh.num = std::max<int32_t>(ClampI(line.OPUCh.num, 0, MaxExtraPlaces), ExtraPlaceColumns());
    ShareLineTime(line);
}

bool RaiseWorkersToPlaces(Ops &doc, int32_t line)
{
    return RaiseWorkersToPlaces(doc, line, OpPlaces(doc, line));
}

bool RaiseWorkersToPlaces(Ops &doc, int32_t line, const std::vector<TOpAtPlace> &before)
{
    int32_t workers = 0;
    for (const TOpAtPlace &at : before)
        workers += at.Workers;
    workers = std::min(workers, MaxLineWorkers);
    const int32_t held = doc.o[line].OpNumWrk;
    if (workers <= held)
        return false;
    doc.o.Edit(line).OpNumWrk = workers;
    const std::vector<TOpAtPlace> after = OpPlaces(doc, line);
    const bool same = std::equal(before.begin(), before.end(), after.begin(), after.end(),
                                 [](const TOpAtPlace &a, const TOpAtPlace &b) {
                                     return a.Place == b.Place && a.Time == b.Time && a.Workers == b.Workers;
                                 });
    if (!same)
        doc.o.Edit(line).OpNumWrk = held;
    return same;
}

bool TakePlaceCell(const QString &text, int32_t &place)
{
    // A place beyond 0..300 is held to it with a word; a text that is no number is refused with a word.
    QString typed = text;
    double taken = 0;
    if (!TakeTypedNumber(typed, 0, MaxPlace, true, taken))
        return false;
    place = int32_t(taken);
    return true;
}

THandOperDialog::THandOperDialog(QWidget *owner) : THandOperForm(owner, u"HandOperDialog"_s)
{
    connect(OKBtn, &QPushButton::clicked, this, &THandOperDialog::OKClick);
}

void THandOperDialog::showEvent(QShowEvent *event)
{
    // The caller has joined the divided operations; the places are columns here. Every line has the workers
    // its places take before the window compares an OK with what it showed, rows the number filter hides too.
    for (int32_t i = 1; i <= LineCount(*CurOps); ++i)
        if (CurOps->o[i].OpType == 1)
            RaiseWorkersToPlaces(*CurOps, i);
    StartShowing();
    THandOperForm::showEvent(event);
}

void THandOperDialog::SetupColumns()
{
    const int32_t extra = ExtraPlaceColumns();
    StringGrid1->setColumnCount(7 + extra);
    const std::array<int32_t, 7> widths{50, 450, 120, 80, 60, 90, 50};
    for (int32_t c = 0; c < 7 + extra; ++c)
        StringGrid1->setColumnWidth(c, c < 7 ? widths[std::size_t(c)] : 50);
    StringGrid1->setRowCount(2);
    SetCell(0, 0, u"№"_s);
    SetCell(1, 0, MsgOpHndDlg("T1190", u"Наименование операции"_s));
    SetCell(2, 0, MsgOpHndDlg("T1191", u"Оборудование"_s));
    SetCell(3, 0, MsgOpHndDlg("T1192", u"Норма времени"_s));
    SetCell(4, 0, MsgOpHndDlg("T1193", u"Работников"_s));
    SetCell(5, 0, MsgOpHndDlg("T1194", u"Время на участке"_s));
    SetCell(PlaceCol, 0, MsgOpHndDlg("T1195", u"Участок"_s) + u"1"_s);
    for (int32_t k = 1; k <= extra; ++k)
        SetCell(PlaceCol + k, 0, MsgOpHndDlg("T1196", u"Участок"_s) + QString::number(k + 1));
}

void THandOperDialog::FillRow(int32_t row, int32_t line)
{
    // The time at its own place is what one of its workers there spends on it, as the place's total adds it.
    const TOneOperation work = OperationWork(*CurOps, line);
    const int32_t own = work.Places.empty() ? 0 : work.Places.front().Place;
    const QString perWorker = ShownOneWorkerTime(work, own);
    // An operation worked at further places has the workers they take, and the document says so from now on;
    // its figures stay as they are.
    RaiseWorkersToPlaces(*CurOps, line, OpPlaces(*CurOps, line, work));
    const Op &op = CurOps->o[line];
    SetCell(0, row, QString::number(op.OpNum));
    SetCell(1, row, op.OpName);
    SetCell(2, row, op.OpMachName);
    SetCell(3, row, FormatOpNormTime(op));
    SetCell(WorkersCol, row, QString::number(op.OpNumWrk), true);
    SetCell(5, row, perWorker);
    SetCell(PlaceCol, row, QString::number(op.OpNPart), true);
    for (int32_t k = 1; k <= ExtraPlaceColumns(); ++k)
        SetCell(PlaceCol + k, row, QString::number(op.OPUCh.nom[std::size_t(k)]), k == 1 && op.OpNumWrk != 1);
}

THandTotals THandOperDialog::RowTotals(int32_t line) const
{
    const Op &op = CurOps->o[line];
    return {GetOpNormTime(op), float(op.OpNumWrk), std::nullopt, std::nullopt};
}

QString THandOperDialog::SecondTotal(const std::vector<int32_t> &lines, const TTimeTotal &) const
{
    // Lines of one place share its workers: the total is the workers of their places, not the sum of the
    // column.
    return QString::number(WorkersOfPlaces(*CurOps, lines, Places().figures));
}

void THandOperDialog::CellEdited(int32_t row, int32_t col)
{
    const int32_t line = RowLine(row);
    if (line == 0)
        return;
    const QString text = GridCell(StringGrid1, col, row);
    Op &op = CurOps->o.Edit(line);
    bool changed = false;
    int32_t place = 0;
    if (col == WorkersCol) {
        changed = TakeWorkerCount(op, text);
    } else if (col == PlaceCol) {
        if ((changed = TakePlaceCell(text, place))) {
            op.OpNPart = uint16_t(place);
            op.OPUCh.nom[0] = uint16_t(place);
        }
    } else if (col == SecondPlaceCol) {
        if (op.OpNumWrk == 1) {
            ClearFurtherPlaces(op);
            changed = true;
        } else if ((changed = TakePlaceCell(text, place))) {
            op.OPUCh.nom[1] = uint16_t(place);
            SpreadWorkers(op);
        }
    }
    filling_ = true;
    FillRow(row, line);
    filling_ = false;
    UpdateTotals();
    if (changed)
        PushUndo();
}

bool THandOperDialog::TakeTolerance(QLineEdit *box, float &value)
{
    const QString text = box->text();
    int32_t typed = 0;
    // An empty box reads as 0; a text that is no number is refused with a word and kept for mending.
    if (!text.trimmed().isEmpty() && !TextToInt(text.trimmed(), typed)) {
        RefuseNonNumber(box);
        return false;
    }
    // A number outside 0..99 is not taken: the tolerance stays as it was, said in a word when it was typed.
    const bool taken = typed >= 0 && typed <= 99;
    if (taken)
        value = float(typed);
    else if (NumbersQuiet())
        return false; // left as typed for OK to say
    else if (box->isModified())
        WarnNumberClamped(text, QStringLiteral("0"), QStringLiteral("99"), KeptFloatText(value, 0));
    box->setText(KeptFloatText(value, 0, 4));
    return taken;
}

void THandOperDialog::OKClick()
{
    if (!BoxesTaken())
        return;
    NoteWhetherEdited();
    for (int32_t i = 1; i <= LineCount(*CurOps); ++i) {
        Op &op = CurOps->o.Edit(i);
        op.OpCurUch = op.OpNPart;
    }
    KeepWorkersForPlaces();
    CurOps->CalcTaktStr = Takt;
    StoreTolerances();
    CurOps->OPNewDivProc = false;
    done(1);
}
