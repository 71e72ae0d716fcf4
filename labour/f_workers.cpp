/*
 * Edits the brigades and their workers. Brigades holds the working data, the grid a copy of one
 * brigade's rows, and kept_ the state to return to when the window closes without OK. Activate
 * loads the file and shows the first brigade; ShowBrigade fills the grid from Brigades and
 * TakeGrid brings typed rows back, so TakeGrid must run before a refill or a write if those rows
 * are to last. WriteWorkersFile stores Brigades and renews kept_. ch marks cells edited in the
 * grid, changed_ work still to be saved.
 */
#include "f_workers.h"
#include "d_damaged.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_msg.h"
#include "dt_techset.h"
#include "p_path.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace
{
QPointer<TWorkers> workersInstance;

QString MsgWorkers(const char *key, const QString &deflt)
{
    return TechMsg(QString::fromLatin1(key), deflt);
}
} // namespace

TWorkers &WorkersDialog(QWidget *owner)
{
    if (!workersInstance)
        workersInstance = new TWorkers(owner);
    return *workersInstance;
}

TWorkers::TWorkers(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Workers"_s);
    setWindowTitle(u"Работники"_s);
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    BrigadeBox = new QComboBox(this);
    BrigadeBox->setObjectName(u"BrigadeBox"_s);
    BrigadeBox->setEditable(true);
    BrigadeBox->setInsertPolicy(QComboBox::NoInsert);
    // Row 0 is the heading, so worker i of a brigade sits in row i; Workers and Brigades are
    // counted from 1 too.
    StringGrid1 = new QTableWidget(MaxBrigadeWorkers + 1, 3, this);
    StringGrid1->setObjectName(u"StringGrid1"_s);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    SetGridFixed(StringGrid1, 1, 0);
    StringGrid1->setColumnWidth(0, 107);
    StringGrid1->setColumnWidth(1, 372);
    StringGrid1->setColumnWidth(2, 64);
    StringGrid1->setMinimumHeight(150);
    SortBtns[0] = button("SortTabBtn", QString());
    SortBtns[1] = button("SortNameBtn", QString());
    SortBtns[0]->setFixedWidth(110);
    SortBtns[1]->setFixedWidth(440);
    NewBtn = button("NewBtn", MsgWorkers("T762", u"Новая"_s));
    DeleteBtn = button("DeleteBtn", MsgWorkers("T765", u"Удалить"_s));
    SaveBtn = button("SaveBtn", MsgWorkers("T764", u"Запись"_s));
    OKBtn = button("OKBtn", u"OK"_s);
    CancelBtn = button("CancelBtn", MsgWorkers("T763", u"Отмена"_s));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(MsgWorkers("T761", u"Бригада"_s), this));
    top->addWidget(BrigadeBox);
    top->addWidget(NewBtn);
    top->addWidget(DeleteBtn);
    top->addStretch();
    auto *bar = new QHBoxLayout;
    bar->setSpacing(0);
    bar->addWidget(SortBtns[0]);
    bar->addWidget(SortBtns[1]);
    bar->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SaveBtn);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bar);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(buttons);
    resize(620, 560);

    // activated comes only from the user's choice, so the setCurrentIndex calls in this class do
    // not run BrigadeChosen and its question.
    connect(BrigadeBox, &QComboBox::activated, this, &TWorkers::BrigadeChosen);
    connect(StringGrid1, &QTableWidget::cellChanged, this, [this](int row) {
        if (!filling_ && row > 0)
            ch = changed_ = true;
    });
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int row, int col) {
        // The heading row shows the stored brigade again; edits not taken are dropped.
        if (row == 0 && cbrg > 0) {
            ShowBrigade(cbrg, col == 0 ? 0 : 1);
            changed_ = true;
        }
    });
    for (int32_t s = 0; s < 2; ++s)
        connect(SortBtns[std::size_t(s)], &QPushButton::clicked, this, [this, s] { SortClick(s); });
    connect(NewBtn, &QPushButton::clicked, this, &TWorkers::NewClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TWorkers::DeleteClick);
    connect(SaveBtn, &QPushButton::clicked, this, [this] {
        if (SaveWorkersClick() && cbrg > 0)
            ShowBrigade(cbrg, -1);
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (SaveWorkersClick())
            done(1);
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
}

// With nothing changed the answer counts as 1 and the window just closes. Otherwise 0 closes it
// only if the saving succeeds, 1 drops the changes, and any other answer keeps the window open.
void TWorkers::reject()
{
    const int32_t answer =
        changed_ ? AskYesNoCancel(MsgWorkers("T753", u"Записать изменения в бригаде?"_s), 0) : 1;
    if (answer == 0 && SaveWorkersClick())
        done(1);
    else if (answer == 1)
        done(2);
}

// Any result but 1 returns Brigades to what kept_ took last, at loading or at the last successful
// write, so work already written survives a cancel.
void TWorkers::done(int r)
{
    if (r != 1)
        kept_.PutBack();
    QDialog::done(r);
}

void TWorkers::showEvent(QShowEvent *event)
{
    Activate();
    QDialog::showEvent(event);
}

void TWorkers::Activate()
{
    setWindowTitle(MsgWorkers("T760", u"Работники"_s));
    // A load that fails while EntryAt still finds something under the file's name sets unread_,
    // which makes WriteWorkersFile ask before it overwrites.
    unread_ = !LoadWorkers() && EntryAt(GetWorkersFileName());
    kept_.Take(Brigades, BrigadeCount);
    FillBrigadeList();
    // The first brigade as it is stored: what was written is seen again at once.
    arrows.fill(-1);
    cbrg = BrigadeCount > 0 ? 1 : 0;
    if (cbrg > 0)
        BrigadeBox->setCurrentIndex(0);
    ShowBrigade(cbrg, -1);
    ch = changed_ = false;
}

void TWorkers::FillBrigadeList()
{
    BrigadeBox->clear();
    for (int32_t b = 1; b <= BrigadeCount; ++b)
        BrigadeBox->addItem(QString::number(Brigades[std::size_t(b)].BrgdNumber));
    BrigadeBox->setCurrentIndex(-1);
    BrigadeBox->setEditText(QString());
}

void TWorkers::SetArrows()
{
    const std::array<QString, 2> names{MsgWorkers("T750", u"Таб. N"_s), MsgWorkers("T751", u"Фамилия И.О."_s)};
    for (std::size_t s = 0; s < 2; ++s)
        SortBtns[s]->setText(names[s] + (arrows[s] == 0 ? u" ▼"_s : arrows[s] == 1 ? u" ▲"_s : QString()));
}

// Shows brigade b, sorted by tab number for s = 0 or by name for s = 1, and in its present order
// for s = -1. Sorting reorders the workers in Brigades itself, which is why a click on the heading
// or a sort button sets changed_. A b outside 1..BrigadeCount, such as 0 with no brigades, hides
// the grid and the sort buttons.
void TWorkers::ShowBrigade(int32_t b, int32_t s)
{
    // Holds off the cellChanged handler, which would otherwise take the filled cells for edits.
    filling_ = true;
    StringGrid1->clearContents();
    SetGridCell(StringGrid1, 0, 0, MsgWorkers("T750", u"Таб. N"_s));
    SetGridCell(StringGrid1, 1, 0, MsgWorkers("T751", u"Фамилия И.О."_s));
    SetGridCell(StringGrid1, 2, 0, MsgWorkers("T752", u"Разряд"_s));
    const bool shown = b >= 1 && b <= BrigadeCount;
    if (shown && s >= 0) {
        SortWorkers(Brigades[std::size_t(b)], s, arrows);
        // Remembered so that BrigadeChosen sorts the next brigade by the same column.
        cindx = uint8_t(s);
    }
    if (shown) {
        const Brgd &brigade = Brigades[std::size_t(b)];
        for (int32_t i = 1; i <= brigade.NumberWorkers; ++i) {
            const PeopData &w = brigade.Workers[std::size_t(i)];
            SetGridCell(StringGrid1, 0, i, w.Tabnum);
            SetGridCell(StringGrid1, 1, i, w.Name);
            SetGridCell(StringGrid1, 2, i, QString::number(w.KvalIf));
        }
    }
    StringGrid1->setVisible(shown);
    for (QPushButton *bar : SortBtns)
        bar->setVisible(shown);
    SetArrows();
    filling_ = false;
}

std::vector<TWorkerRow> TWorkers::GridRows() const
{
    std::vector<TWorkerRow> rows;
    for (int32_t r = 1; r <= MaxBrigadeWorkers; ++r)
        rows.push_back(
            {GridCell(StringGrid1, 0, r), GridCell(StringGrid1, 1, r), GridCell(StringGrid1, 2, r)});
    return rows;
}

// True with no brigade on screen, as there is nothing to take. The rows are checked before they
// are taken, so a refusal leaves the brigade as it was.
bool TWorkers::TakeGrid()
{
    if (cbrg < 1 || cbrg > BrigadeCount)
        return true;
    const std::vector<TWorkerRow> rows = GridRows();
    if (!CheckWorkerRows(rows))
        return false;
    TakeBrigadeGrid(Brigades[std::size_t(cbrg)], rows);
    return true;
}

// CheckTabnums and WriteWorkersFile are given no rows, so the grid must be in Brigades first. When
// CheckTabnums fails, the typed rows stay there and changed_ stays set; closing with a result
// other than 1 takes them back.
bool TWorkers::SaveWorkersClick()
{
    if (!changed_)
        return true;
    if (!TakeGrid() || !CheckTabnums() || !WriteWorkersFile())
        return false;
    ch = false;
    return true;
}

bool TWorkers::WriteWorkersFile()
{
    if (unread_ &&
        AskYesNo(SubstStr(MsgWorkers("T767", u"Файл %s не прочитан. Записать его заново тем, что в "
                                             u"окне?"_s),
                          GetWorkersFileName()),
                 true) != 0)
        return false;
    if (unread_)
        MarkFileSound(GetWorkersFileName()); // answered above: no second question from the writer
    if (!SaveWorkers()) {
        // Declined over another program's workers: the window shows what the file holds, nothing left to ask.
        if (WriteRefused(GetWorkersFileName()) && LoadWorkers()) {
            const int32_t shown = cbrg;
            Activate();
            // The file may now hold fewer brigades than before: with brigade 5 shown and 3 loaded,
            // brigade 3 is shown, and with none loaded cbrg becomes 0.
            cbrg = ClampI(shown, 0, BrigadeCount);
            if (cbrg > 0) {
                BrigadeBox->setCurrentIndex(cbrg - 1);
                ShowBrigade(cbrg, -1);
            }
        }
        return false;
    }
    changed_ = unread_ = false;
    kept_.Take(Brigades, BrigadeCount);
    return true;
}

void TWorkers::BrigadeChosen(int index)
{
    // Edits that cannot be saved keep their brigade on screen.
    if (ch && AskYesNo(MsgWorkers("T753", u"Записать изменения?"_s), false) == 0 && !SaveWorkersClick()) {
        // The user's choice has already moved the box, so it is set back to the brigade still in
        // the grid.
        BrigadeBox->setCurrentIndex(cbrg - 1);
        return;
    }
    ch = false;
    cbrg = index + 1;
    ShowBrigade(cbrg, cindx);
}

// The typed cells go into Brigades first, because ShowBrigade clears the grid and refills it from
// there; rows that fail the check stay on screen unsorted.
void TWorkers::SortClick(int32_t s)
{
    if (!TakeGrid())
        return;
    ShowBrigade(cbrg, s);
    changed_ = true;
}

void TWorkers::NewClick()
{
    const QString text = BrigadeBox->currentText().trimmed();
    if (text.isEmpty())
        return;
    const int32_t b = AddTypedBrigade(text);
    if (b == 0)
        return;
    BrigadeBox->addItem(QString::number(Brigades[std::size_t(b)].BrgdNumber));
    // This index fits only while a new brigade stands last in Brigades, as its item does in the
    // box: after 4 brigades b is 5 and the index 4.
    BrigadeBox->setCurrentIndex(b - 1);
    cbrg = b;
    ShowBrigade(cbrg, -1);
    changed_ = true;
}

void TWorkers::DeleteClick()
{
    if (!TakeGrid() || !DeleteBrigade(cbrg))
        return;
    changed_ = true;
    // The deletion is written at once. On success Activate reads the file back and shows the first
    // brigade, and a later cancel no longer restores the deleted one.
    if (WriteWorkersFile())
        Activate();
}
