/*
 * Lets the user pick work places and hands the choice to SetPlaceFilterFromChoice, either as a
 * list of places or as the flag for all of them. FillList rebuilds the list at each showing, so
 * row i stands for places_[i] and the extra last row for all places. Clicks keep the two kinds of
 * choice apart, and OK is open only while something is selected. The window ends with 1 once a
 * choice is handed over and with 2 on cancel, which leaves the filter alone.
 */
#include "f_selparts.h"

#include "d_msg.h"
#include "dl_partload.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Turns null when the owner deletes the dialog along with its other children, so the next call
// makes a new one instead of returning a dangling reference.
QPointer<TSelectPartsDialog> selpartsInstance;
}

TSelectPartsDialog &SelectPartsDialog(QWidget *owner)
{
    if (!selpartsInstance)
        selpartsInstance = new TSelectPartsDialog(owner);
    return *selpartsInstance;
}

TSelectPartsDialog::TSelectPartsDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SelectPartsDialog"));
    setWindowTitle(TechMsg(QStringLiteral("T1390"), QStringLiteral("Выбор участков")));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::MultiSelection);
    const auto button = [this](const char *name, const char *key, const QString &text) {
        auto *b = new QPushButton(TechMsg(QString::fromLatin1(key), text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Qt makes push buttons in a dialog auto-default, so without this Enter could press one of
        // them.
        b->setAutoDefault(false);
        return b;
    };
    OKBtn = button("OKBtn", "T9408", QStringLiteral("OK"));
    CancelBtn = button("CancelBtn", "T9409", QStringLiteral("Отмена"));
    ClearBtn = button("ClearBtn", "T1391", QStringLiteral("Очистка"));
    SelectBtn = button("SelectBtn", "T1392", QStringLiteral("Выбор"));
    AllBtn = button("AllBtn", "T1393", QStringLiteral("Все участки"));
    AllBtn->hide();

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {ClearBtn, SelectBtn, OKBtn, CancelBtn})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);
    resize(260, 420);

    connect(ListBox1, &QListWidget::itemClicked, this, &TSelectPartsDialog::ItemClicked);
    connect(OKBtn, &QPushButton::clicked, this, &TSelectPartsDialog::OKClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TSelectPartsDialog::reject);
    connect(ClearBtn, &QPushButton::clicked, this, &TSelectPartsDialog::FillList);
    connect(SelectBtn, &QPushButton::clicked, this, [this] {
        // The bound leaves out the last row, all places: with 3 places the list counts 4 and rows
        // 0 to 2 are selected.
        for (int i = 0; i + 1 < ListBox1->count(); ++i)
            ListBox1->item(i)->setSelected(true);
        UpdateOK();
    });
    connect(AllBtn, &QPushButton::clicked, this, [this] {
        SetPlaceFilterFromChoice({}, true);
        done(1);
    });
}

void TSelectPartsDialog::showEvent(QShowEvent *event)
{
    FillList();
    QDialog::showEvent(event);
}

void TSelectPartsDialog::FillList()
{
    places_ = CurOps ? ChoosablePlaces(*CurOps) : std::vector<int32_t>{0};
    ListBox1->clear();
    for (const int32_t place : places_)
        ListBox1->addItem(QString::number(place));
    ListBox1->addItem(TechMsg(QStringLiteral("T1380"), QStringLiteral("Все участки")));
    // -1 matches no row, so OK after the select button alone reads the selected rows.
    lastClicked_ = -1;
    UpdateOK();
}

void TSelectPartsDialog::ItemClicked(QListWidgetItem *item)
{
    const int32_t row = ListBox1->row(item);
    const int32_t last = ListBox1->count() - 1;
    lastClicked_ = row;
    // All places and single places exclude each other.
    if (row == last) {
        if (item->isSelected())
            for (int i = 0; i < last; ++i)
                ListBox1->item(i)->setSelected(false);
    } else {
        ListBox1->item(last)->setSelected(false);
    }
    UpdateOK();
}

// Selecting rows from code emits no itemClicked, so whatever changes the selection that way has to
// call this itself.
void TSelectPartsDialog::UpdateOK()
{
    OKBtn->setEnabled(!ListBox1->selectedItems().isEmpty());
}

void TSelectPartsDialog::OKClick()
{
    const int32_t last = ListBox1->count() - 1;
    if (lastClicked_ == last) {
        SetPlaceFilterFromChoice({}, true);
    } else {
        std::vector<int32_t> chosen;
        for (int i = 0; i < last; ++i)
            if (ListBox1->item(i)->isSelected())
                chosen.push_back(places_[std::size_t(i)]);
        SetPlaceFilterFromChoice(chosen, false);
    }
    done(1);
}

void TSelectPartsDialog::reject()
{
    done(2);
}
