/*
 * Lets the user tick several sets of a model or pick one unit, using one dialog with two lists of
 * which one is visible at a time. AskComp and AskUnit prepare the mode, call Run, which shows the
 * dialog modally, and write the choice into the model's dp when it closed with OK. Showing it
 * leads to FormActivate, which loads the check boxes and, for sets, fills the lists from cmod. In
 * both lists row 0 means "all" and row i stands for element i of the model's array.
 */
#include "f_comp.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace
{
const QString SectionComp = u"quorin model"_s;
const QString SelectKey = u"SelectItems"_s;
const QString ArticlesKey = u"FCOMPArts"_s;

void FitListWidth(QListWidget *list)
{
    // The width is the widest item plus the frame and 24 spare pixels, at most 900: a hint of 300
    // with a frame of 1 gives 326, a hint of 1000 gives 900.
    list->setMinimumWidth(std::min(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 24, 900));
}
} // namespace

void FillComponentListBox(QListWidget *list, const ModelRec &model, bool withArticles)
{
    list->clear();
    list->addItem(SysMsg(u"cm028"_s, u"Все комплекты"_s));
    // Element 0 is not listed, as row 0 belongs to "all sets". The count is also held to the
    // array: ncmp 5 with 4 elements lists 1 to 3, and an empty array gives -1, so the loop does
    // not run.
    const int32_t n = std::min<int32_t>(model.ncmp, int32_t(model.cmp.size()) - 1);
    for (int32_t i = 1; i <= n; ++i) {
        QString line = QString::number(i) + u". "_s + model.cmp[i].name;
        if (withArticles)
            line += u"  //  "_s + model.cmp[i].artname;
        list->addItem(line);
    }
    FitListWidth(list);
}

TFComp::TFComp(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FComp"_s);
    setWindowTitle(SysMsg(u"s111"_s, u"Выбор комплекта"_s));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(u"ListBox1"_s);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(u"CheckListBox1"_s);
    CheckBox1 = new QCheckBox(SysMsg(u"s112x"_s, u"Выбрать"_s), this);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox2 = new QCheckBox(SysMsg(u"cm281"_s, u"Артикул"_s), this);
    CheckBox2->setObjectName(u"CheckBox2"_s);
    Button1 = new QPushButton(u"OK"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setDefault(true);
    Button2 = new QPushButton(SysMsg(u"b01"_s, u"Отмена"_s), this);
    Button2->setObjectName(u"Button2"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(CheckListBox1, 1);
    auto *checks = new QHBoxLayout;
    checks->addWidget(CheckBox1);
    checks->addWidget(CheckBox2);
    checks->addStretch(1);
    layout->addLayout(checks);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    // A double click counts as OK; it can happen in unit mode alone, because AskComp hides this
    // list.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { done(mrOk); });
    // itemChanged is also sent when code sets a tick, so code that fills or changes this list
    // blocks its signals first.
    connect(CheckListBox1, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { CheckListBox1ClickCheck(CheckListBox1->row(item)); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TFComp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFComp::FormActivate()
{
    CheckBox1->setChecked(RegIni->ReadBool(SectionComp, SelectKey, false));
    // CheckBox2 is set before FillSets, which reads it to decide on the article names. The box is
    // connected through clicked, which setChecked does not send, so the list is not built twice.
    CheckBox2->setChecked(RegIni->ReadBool(SectionComp, ArticlesKey, false));
    if (!units_)
        FillSets();
    // The row of ListBox1 governs the OK button in set mode too, where that list is hidden but
    // still filled and given the row dp.ccomp.
    Button1->setEnabled(ListBox1->currentRow() >= 0);
}

void TFComp::FillSets()
{
    if (!cmod)
        return;
    const dlgprocessor &dp = cmod->dp;
    FillComponentListBox(ListBox1, *cmod, CheckBox2->isChecked());
    // A ccomp beyond the list selects nothing.
    ListBox1->setCurrentRow(dp.ccomp < ListBox1->count() ? dp.ccomp : -1);
    // Without the block, loading the ticks one by one would run the "all or some" rule of
    // CheckListBox1ClickCheck and could clear ticks just read from usecomp.
    const QSignalBlocker block(CheckListBox1);
    CheckListBox1->clear();
    for (int32_t i = 0; i < ListBox1->count(); ++i) {
        // Constructed with the list as parent, the item appends itself and belongs to the list.
        auto *item = new QListWidgetItem(ListBox1->item(i)->text(), CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Rows beyond the end of usecomp start unticked.
        item->setCheckState(i < int32_t(dp.usecomp.size()) && dp.usecomp[i] ? Qt::Checked : Qt::Unchecked);
    }
    FitListWidth(CheckListBox1);
}

void TFComp::CheckBox2Click()
{
    // A rebuilt list keeps the ticks the user gave so far.
    std::vector<bool> ticks;
    for (int32_t i = 0; i < CheckListBox1->count(); ++i)
        ticks.push_back(CheckListBox1->item(i)->checkState() == Qt::Checked);
    // FillSets resets both the ticks and the current row from the model, so they are saved before
    // it and put back after it.
    const int32_t row = ListBox1->currentRow();
    FillSets();
    const QSignalBlocker block(CheckListBox1);
    for (int32_t i = 0; i < CheckListBox1->count() && i < int32_t(ticks.size()); ++i)
        CheckListBox1->item(i)->setCheckState(ticks[i] ? Qt::Checked : Qt::Unchecked);
    if (row >= 0 && row < ListBox1->count())
        ListBox1->setCurrentRow(row);
}

void TFComp::CheckListBox1ClickCheck(int32_t row)
{
    // Removing a tick changes no other row, so the list may end up with nothing ticked.
    if (row < 0 || row >= CheckListBox1->count() || CheckListBox1->item(row)->checkState() != Qt::Checked)
        return;
    const QSignalBlocker block(CheckListBox1);
    // "All sets" and single sets exclude each other: ticking row 0 clears rows 1 and up, and
    // ticking row 3 clears row 0 but leaves, say, row 2 ticked.
    if (row == 0) {
        for (int32_t i = 1; i < CheckListBox1->count(); ++i)
            CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    } else {
        CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
    }
}

void TFComp::ListBox1Click()
{
    Button1->setEnabled(ListBox1->currentRow() >= 0);
}

bool TFComp::Run(bool &select)
{
    const int result = exec();
    // The box is read after exec whatever the result, so select is filled on Cancel as well. The
    // two check box settings are likewise stored on Cancel if they differ.
    select = CheckBox1->isChecked();
    // A check box as it was shown writes nothing: the settings keep their bytes.
    for (const auto &[key, box] : {std::pair{SelectKey, CheckBox1}, std::pair{ArticlesKey, CheckBox2}})
        if (RegIni->ReadBool(SectionComp, key, false) != box->isChecked())
            RegIni->WriteBool(SectionComp, key, box->isChecked());
    return result == mrOk;
}

bool TFComp::AskComp(ModelRec &model, bool &select)
{
    // cmod and units_ must be set before Run, because FormActivate uses them while the dialog is
    // being shown.
    cmod = &model;
    units_ = false;
    setWindowTitle(SysMsg(u"s111"_s, u"Выбор комплекта"_s));
    ListBox1->hide();
    CheckListBox1->show();
    CheckBox2->show();
    const bool ok = Run(select);
    if (ok) {
        dlgprocessor &dp = model.dp;
        // The limit is the last valid index of usecomp or ncmp, whichever is smaller; flags beyond
        // it keep their values.
        const int32_t n = std::min<int32_t>(model.ncmp, int32_t(dp.usecomp.size()) - 1);
        for (int32_t i = 0; i <= n && i < CheckListBox1->count(); ++i)
            dp.usecomp[i] = CheckListBox1->item(i)->checkState() == Qt::Checked;
    }
    // The pointer is dropped, since the caller's model may not outlive this call.
    cmod = nullptr;
    return ok;
}

bool TFComp::AskUnit(ModelRec &model, bool &select)
{
    cmod = &model;
    units_ = true;
    setWindowTitle(SysMsg(u"s111"_s, u"Выбор комплекта"_s));
    // The units are filled in here because FormActivate leaves the lists alone when units_ is
    // true.
    ListBox1->clear();
    ListBox1->addItem(SysMsg(u"cm282"_s, u"Все узлы"_s));
    const int32_t n = std::min<int32_t>(model.nunits, int32_t(model.units.size()) - 1);
    for (int32_t i = 1; i <= n; ++i)
        ListBox1->addItem(model.units[i].name);
    FitListWidth(ListBox1);
    ListBox1->setCurrentRow(model.dp.cloun < ListBox1->count() ? model.dp.cloun : -1);
    ListBox1->show();
    CheckListBox1->hide();
    CheckBox2->hide();
    const bool ok = Run(select);
    // With no row selected currentRow is -1; max turns it into 0, the "all units" row, before the
    // cast to an unsigned type would make it 65535.
    if (ok)
        model.dp.cloun = uint16_t(std::max(ListBox1->currentRow(), 0));
    cmod = nullptr;
    return ok;
}

TFComp &FComp()
{
    static QPointer<TFComp> form;
    // The dialog is a child of the window active at its creation and is destroyed with it.
    // QPointer then becomes null and the next call makes a new one, so the returned reference
    // should not be kept.
    if (!form)
        form = new TFComp(QApplication::activeWindow());
    return *form;
}
