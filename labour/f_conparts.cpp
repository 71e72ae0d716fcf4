/*
 * Links workers of a brigade to the operations of a work place. Each show reloads the brigades and
 * places; the user then picks a place on the left and a worker on the right, and ticks operations
 * or assigns the worker to the whole place. Links are written straight into CurOps, and the lists
 * and ticks are rebuilt from it. The brigade and worker chosen are kept in nbi and nwi, both
 * 1-based with 0 for none. While filling_ is set, the list handlers ignore signals caused by the
 * code itself.
 */
#include "f_conparts.h"

#include "d_controls.h"
#include "d_msg.h"
#include "dl_conparts.h"
#include "dt_techset.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace
{
// Becomes null by itself when the dialog is destroyed, for example along with its owner, so the
// next call makes a new one instead of using a dead pointer.
QPointer<TConPartsDialog> instance;

QString Msg(const char *key, const QString &deflt)
{
    return TechMsg(QString::fromLatin1(key), deflt);
}
} // namespace

TConPartsDialog &ConPartsDialog(QWidget *owner)
{
    // The owner counts only when the dialog is created; later calls return the existing one
    // whatever owner they pass.
    if (!instance)
        instance = new TConPartsDialog(owner);
    return *instance;
}

TConPartsDialog::TConPartsDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"ConPartsDialog"_s);
    setWindowTitle(Msg("T920", u"Связать участки "_s));
    const auto list = [this](const char *name) {
        auto *l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumHeight(60);
        return l;
    };
    const auto box = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default otherwise, and Enter would press one of them.
        b->setAutoDefault(false);
        return b;
    };
    PlaceBox = new QComboBox(this);
    PlaceBox->setObjectName(u"PlaceBox"_s);
    BrigadeBox = new QComboBox(this);
    BrigadeBox->setObjectName(u"BrigadeBox"_s);
    OpList = list("OpList");
    MachList = list("MachList");
    LinkedList = list("LinkedList");
    TabList = list("TabList");
    NameList = list("NameList");
    NameEdit = box("NameEdit");
    TabEdit = box("TabEdit");
    GradeEdit = box("GradeEdit");
    ClearBtn = button("ClearBtn", Msg("T924", u"Очистить"_s));
    AssignBtn = button("AssignBtn", Msg("T931", u"Задать работника на участок"_s));
    ExitBtn = button("ExitBtn", Msg("T932", u"Выход"_s));
    const std::array<QString, 3> sections{Msg("T929", u"Таб. N"_s), Msg("T930", u"Фамилия И.О."_s),
                                          Msg("T933", u"Время"_s)};
    const std::array<int32_t, 3> widths{74, 285, 81};
    auto *bar = new QHBoxLayout;
    bar->setSpacing(0);
    for (std::size_t s = 0; s < 3; ++s) {
        SortBtns[s] = button(s == 0 ? "SortTabBtn" : s == 1 ? "SortNameBtn" : "SortTimeBtn", sections[s]);
        SortBtns[s]->setFixedWidth(widths[s]);
        bar->addWidget(SortBtns[s]);
        // The index s is also the column number SortWorkers expects: 0 tab number, 1 name, 2 time.
        connect(SortBtns[s], &QPushButton::clicked, this, [this, s] { SortClick(int32_t(s)); });
    }
    bar->addStretch();
    TabList->setFixedWidth(74);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(Msg("T921", u"Номер участка"_s), this));
    left->addWidget(PlaceBox);
    left->addWidget(OpList, 3);
    left->addWidget(new QLabel(Msg("T922", u"ОБОРУДОВАНИЕ"_s), this));
    left->addWidget(MachList, 1);
    left->addWidget(new QLabel(Msg("T923", u"Работники"_s), this));
    left->addWidget(LinkedList, 1);
    left->addWidget(ClearBtn);
    auto *workers = new QHBoxLayout;
    workers->setSpacing(0);
    workers->addWidget(TabList);
    workers->addWidget(NameList, 1);
    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(Msg("T925", u"Работник"_s), this), 0, 0);
    boxes->addWidget(NameEdit, 0, 1);
    boxes->addWidget(new QLabel(Msg("T926", u"Таб. N"_s), this), 1, 0);
    boxes->addWidget(TabEdit, 1, 1);
    boxes->addWidget(new QLabel(Msg("T927", u"Разряд"_s), this), 2, 0);
    boxes->addWidget(GradeEdit, 2, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(Msg("T928", u"БРИГАДА (1-10)"_s), this));
    right->addWidget(BrigadeBox);
    right->addLayout(bar);
    right->addLayout(workers, 1);
    right->addLayout(boxes);
    right->addWidget(AssignBtn);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    // The lists scroll on a laptop screen; the exit button stays in sight under them.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ExitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ScrollingBody(this, columns), 1);
    layout->addLayout(buttons);
    resize(900, 600);

    // The activated signal comes only from a choice by the user, so setting the index in Activate
    // does not run these two handlers.
    connect(PlaceBox, &QComboBox::activated, this, [this](int index) { FillPlace(index); });
    connect(BrigadeBox, &QComboBox::activated, this, [this](int index) { ChooseBrigade(index); });
    connect(TabList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_)
            SelectWorker(row);
    });
    connect(NameList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_)
            SelectWorker(row);
    });
    connect(LinkedList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row 0 is the heading entry for all workers and -1 means no row, so neither names a
        // worker.
        if (filling_ || row <= 0 || nbi == 0)
            return;
        // Choosing a linked name selects that worker of the brigade shown.
        const QString name = LinkedList->item(row)->text();
        const Brgd &brigade = Brigades[std::size_t(nbi)];
        // Names are compared trimmed on the brigade's side. When the brigade shown has no such
        // worker, the selection stays as it is.
        for (int32_t i = 1; i <= brigade.NumberWorkers; ++i)
            if (brigade.Workers[std::size_t(i)].Name.trimmed() == name) {
                SelectWorker(i - 1);
                return;
            }
    });
    connect(OpList, &QListWidget::itemChanged, this, &TConPartsDialog::OperationChecked);
    connect(AssignBtn, &QPushButton::clicked, this, &TConPartsDialog::AssignClick);
    connect(ClearBtn, &QPushButton::clicked, this, &TConPartsDialog::ClearClick);
    connect(ExitBtn, &QPushButton::clicked, this, &TConPartsDialog::reject);
}

void TConPartsDialog::reject()
{
    // The exit button, Esc and the window's close button all arrive here and give the result 2.
    done(2);
}

void TConPartsDialog::done(int r)
{
    // Pairs with kept_.Take in Activate. It sits in done, which reject also goes through, so that
    // closing by either way runs it.
    kept_.PutBack();
    QDialog::done(r);
}

void TConPartsDialog::showEvent(QShowEvent *event)
{
    Activate();
    QDialog::showEvent(event);
}

int32_t TConPartsDialog::Place() const
{
    // PlaceBox lists the places from 0 upwards without gaps, so the index is the place number
    // itself. An empty box has index -1, which counts as place 0.
    return std::max(PlaceBox->currentIndex(), 0);
}

void TConPartsDialog::Activate()
{
    setWindowTitle(Msg("T920", u"Связать участки "_s));
    SetFirstPlacesFromOpNPart(*CurOps);
    LoadWorkers();
    // Has to stay after LoadWorkers and before the first SortWorkers, which reorders the shared
    // Brigades in place.
    kept_.Take(Brigades, BrigadeCount);
    filling_ = true;
    BrigadeBox->clear();
    for (int32_t b = 1; b <= BrigadeCount; ++b)
        BrigadeBox->addItem(QString::number(Brigades[std::size_t(b)].BrgdNumber));
    PlaceBox->clear();
    // Starts at 0 so that index and place agree: a largest place of 3 gives the entries 0, 1, 2,
    // 3. Place() relies on this.
    for (int32_t p = 0; p <= LargestLinkPlace(*CurOps); ++p)
        PlaceBox->addItem(QString::number(p));
    PlaceBox->setCurrentIndex(0);
    filling_ = false;
    nbi = 0;
    nwi = 0;
    // With nbi at 0 this empties both worker lists, so nothing from an earlier show remains when
    // there is no brigade.
    FillWorkers();
    if (BrigadeCount > 0) {
        BrigadeBox->setCurrentIndex(0);
        nbi = 1;
        // Column 1 is the name. The direction is noted in arrows, so the next click on the name
        // heading reverses it.
        SortWorkers(Brigades[1], 1, arrows);
        FillWorkers();
    }
    FillPlace(0);
}

// Fills both lists in the brigade's order, so that list row r is worker r + 1 in each of them. The
// selected worker is dropped, because the old nwi may mean somebody else after a sort or a change
// of brigade. The ticks are not touched here; callers refresh them afterwards.
void TConPartsDialog::FillWorkers()
{
    filling_ = true;
    TabList->clear();
    NameList->clear();
    if (nbi >= 1 && nbi <= BrigadeCount) {
        const Brgd &brigade = Brigades[std::size_t(nbi)];
        for (int32_t i = 1; i <= brigade.NumberWorkers; ++i) {
            TabList->addItem(brigade.Workers[std::size_t(i)].Tabnum);
            NameList->addItem(brigade.Workers[std::size_t(i)].Name);
        }
    }
    filling_ = false;
    nwi = 0;
    ShowWorkerBoxes();
}

// Gives null unless both nbi and nwi are within range. The pointer leads into Brigades itself, so
// fetch it again after a sort or reload rather than keeping it.
const PeopData *TConPartsDialog::SelectedWorker() const
{
    if (nbi < 1 || nbi > BrigadeCount || nwi < 1 || nwi > Brigades[std::size_t(nbi)].NumberWorkers)
        return nullptr;
    return &Brigades[std::size_t(nbi)].Workers[std::size_t(nwi)];
}

// Rebuilds the left side for place p and drops the selected worker. PlaceBox must already stand at
// p, since FillLinked and SetMarks read the place through Place().
void TConPartsDialog::FillPlace(int32_t p)
{
    filling_ = true;
    OpList->clear();
    const std::vector<int32_t> lines = PlaceOperations(*CurOps, p);
    for (int32_t line : lines) {
        auto *item = new QListWidgetItem(CurOps->o[line].OpName, OpList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // Each item stands for its own line, also where names repeat.
        item->setData(Qt::UserRole, line);
    }
    MachList->clear();
    MachList->addItems(PlaceMachines(*CurOps, lines));
    // With no machines this is row -1, which selects nothing.
    MachList->setCurrentRow(MachList->count() - 1);
    filling_ = false;
    FillLinked(false);
    // FillLinked has cleared the flag on its way out. It is a plain bool and does not nest, so it
    // must be set again before the rows change.
    filling_ = true;
    TabList->setCurrentRow(-1);
    NameList->setCurrentRow(-1);
    filling_ = false;
    nwi = 0;
    SetMarks();
    ShowWorkerBoxes();
}

void TConPartsDialog::FillLinked(bool selectLast)
{
    filling_ = true;
    LinkedList->clear();
    LinkedList->addItem(Msg("T910", u"Все работники"_s));
    LinkedList->addItems(LinkedWorkers(*CurOps, Place()));
    // Row 0 is the entry for all workers. With two linked names the count is 3 and selectLast
    // picks row 2; with none it falls back to row 0.
    LinkedList->setCurrentRow(selectLast ? LinkedList->count() - 1 : 0);
    filling_ = false;
}

void TConPartsDialog::SetMarks()
{
    // Setting a check state emits itemChanged, and without the flag OperationChecked would take
    // the refresh for a click and write links.
    filling_ = true;
    const PeopData *worker = SelectedWorker();
    const int32_t p = Place();
    for (int32_t i = 0; i < OpList->count(); ++i) {
        QListWidgetItem *item = OpList->item(i);
        const int32_t line = item->data(Qt::UserRole).toInt();
        // Place 0 and a missing worker leave every operation unticked.
        const bool marked = p != 0 && worker && WorkerMarked(CurOps->o[line], p, worker->Tabnum);
        item->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
}

void TConPartsDialog::ShowWorkerBoxes()
{
    const PeopData *worker = SelectedWorker();
    NameEdit->setText(worker ? worker->Name : QString());
    TabEdit->setText(worker ? worker->Tabnum : QString());
    GradeEdit->setText(worker ? QString::number(worker->KvalIf) : QString());
}

void TConPartsDialog::ChooseBrigade(int32_t index)
{
    // An index of -1 gives 0, no brigade. FillWorkers then drops the worker, so SetMarks clears
    // the ticks that belonged to the previous one.
    nbi = index + 1;
    FillWorkers();
    SetMarks();
}

// Brings both worker lists, the linked list, the boxes and the ticks to one worker. The row is
// 0-based, and -1 gives nwi 0, no worker. The flag covers all three lists, as each row change
// would otherwise call back into this method.
void TConPartsDialog::SelectWorker(int32_t row)
{
    filling_ = true;
    TabList->setCurrentRow(row);
    NameList->setCurrentRow(row);
    nwi = row + 1;
    const PeopData *worker = SelectedWorker();
    int32_t linked = 0;
    if (worker) {
        const auto found = LinkedList->findItems(worker->Name.trimmed(), Qt::MatchExactly);
        // A match in row 0 is the heading entry and not a person. A worker not linked to this
        // place also leaves row 0 selected.
        if (!found.isEmpty() && LinkedList->row(found.first()) > 0)
            linked = LinkedList->row(found.first());
    }
    LinkedList->setCurrentRow(linked);
    filling_ = false;
    ShowWorkerBoxes();
    SetMarks();
}

void TConPartsDialog::OperationChecked(QListWidgetItem *item)
{
    if (filling_)
        return;
    const bool checked = item->checkState() == Qt::Checked;
    // The item already shows its new state here. If LinkLine returns false the tick is turned
    // back, under the flag so that this change is not handled as another click.
    if (!LinkLine(*CurOps, item->data(Qt::UserRole).toInt(), Place(), checked, SelectedWorker())) {
        filling_ = true;
        item->setCheckState(checked ? Qt::Unchecked : Qt::Checked);
        filling_ = false;
    }
}

void TConPartsDialog::AssignClick()
{
    const PeopData *worker = SelectedWorker();
    if (!worker) {
        ShowWarning(Msg("T913", u"Выберите работника"_s));
        return;
    }
    const int32_t p = Place();
    if (p == 0) {
        ShowWarning(Msg("T914", u"Выберите участок"_s));
        return;
    }
    const QString question = Msg("T915", u"Задать работника"_s) + u" : "_s + worker->Name + u" "_s +
                             Msg("T916", u"на участок"_s) + u" : "_s + QString::number(p);
    if (AskYesNo(question, false) == 1)
        return;
    AssignWorkerToPlace(*CurOps, p, *worker);
    // The assignment has changed CurOps, so the linked names are read anew and the last one is
    // selected. The worker chosen in the brigade stays chosen, and SetMarks then shows the new
    // ticks.
    FillLinked(true);
    ShowWorkerBoxes();
    SetMarks();
}

void TConPartsDialog::ClearClick()
{
    const int32_t p = Place();
    QString name;
    if (p == 0) {
        if (AskYesNo(Msg("T918", u"Снять работников со всех участков?"_s), true) != 0)
            return;
    } else {
        // A selected name limits the clearing to that worker. In row 0 the name stays empty and
        // the question speaks of the place as a whole.
        if (LinkedList->currentRow() > 0)
            name = LinkedList->currentItem()->text();
        QString question = Msg("T917", u"Снять работников с участка"_s) + u" : "_s + QString::number(p);
        if (!name.isEmpty())
            question += u" ("_s + name + u") "_s;
        if (AskYesNo(question, true) != 0)
            return;
    }
    ClearPlaceWorkers(*CurOps, p, name);
    // Rebuilds the place from the changed CurOps, which also drops the selected worker.
    FillPlace(p);
}

void TConPartsDialog::SortClick(int32_t s)
{
    if (nbi < 1 || nbi > BrigadeCount)
        return;
    SortWorkers(Brigades[std::size_t(nbi)], s, arrows);
    // The sort has moved workers to other positions, so the lists are refilled and the selection
    // dropped before the ticks are drawn again.
    FillWorkers();
    SetMarks();
}
