/*
 * Shows the sizes of a size table in a dialog and writes the picked ones into a selection. It runs
 * in two modes: several sizes through SelTabSizes, with buttons that mark whole groups, or a
 * single size through RunSingle, optionally with its name open to change. Callers' tables and
 * selections are copied into sz and dp before exec, the show event sets up the controls from those
 * copies, and results go back on OK alone. One window serves both modes, so each entry must set
 * onesize and undo what it showed.
 */
#include "f_fsize.h"

#include "d_Common.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "d_sizesel.h"
#include "p_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>

// The list's selection mode must be set before the call, because it decides whether the chosen
// flags are shown. Signals of the list are blocked during the refill, so handlers do not see
// half-filled rows.
void FillSizeListBox(QListWidget *list, const SizeRec &sz, const dlgprocessor &dp)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(SizeListItems(sz));
    // A list of single selection gets its one mark from the current size further down, not from
    // the chosen flags.
    if (list->selectionMode() == QAbstractItemView::MultiSelection) {
        const std::vector<bool> chosen = SizeListChosen(sz, dp);
        for (std::size_t i = 0; i < chosen.size(); ++i)
            list->item(int(i))->setSelected(chosen[i]);
    }
    const int32_t current = SizeListCurrent(sz, dp);
    // In a multi-select list making an item current must not toggle its selection.
    const QItemSelectionModel::SelectionFlags how = list->selectionMode() == QAbstractItemView::MultiSelection
                                                        ? QItemSelectionModel::NoUpdate
                                                        : QItemSelectionModel::ClearAndSelect;
    // A csize outside the table gives -1, and the freshly filled list is left without a current
    // row.
    if (current >= 0)
        list->selectionModel()->setCurrentIndex(list->model()->index(current, 0), how);
    QApplication::restoreOverrideCursor();
}

namespace
{
QPushButton *NewButton(QWidget *owner, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, owner);
    button->setObjectName(QLatin1String(name));
    return button;
}

QLabel *NewLabel(QWidget *owner, const char *name)
{
    auto *label = new QLabel(owner);
    label->setObjectName(QLatin1String(name));
    return label;
}
} // namespace

TFSize::TFSize(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSize"));
    setWindowTitle(SysMsg(QStringLiteral("s103"), QStringLiteral("Выбор размера")));
    InitDlgProcessor(dp);
    Label1 = NewLabel(this, "Label1");
    Label2 = NewLabel(this, "Label2");
    Label3 = NewLabel(this, "Label3");
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    // The list is a child of the frame, so FormShow can change the border around it without
    // touching the list.
    ListBox1 = new QListWidget(Bevel1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Button1 = NewButton(this, "Button1", QStringLiteral("OK"));
    Button1->setDefault(true);
    Button2 = NewButton(this, "Button2", SysMsg(QStringLiteral("b01"), QStringLiteral("Отмена")));
    const QString choose = SysMsg(QStringLiteral("b11"), QStringLiteral("Выбор"));
    Button3 = NewButton(this, "Button3", choose);
    Button4 = NewButton(this, "Button4", SysMsg(QStringLiteral("b12"), QStringLiteral("Очистка")));
    Button5 = NewButton(this, "Button5", SysMsg(QStringLiteral("b24"), QStringLiteral("В группе")));
    Button6 = NewButton(this, "Button6", SysMsg(QStringLiteral("b25"), QStringLiteral("По группам")));
    Button7 = NewButton(this, "Button7", QStringLiteral("<<"));
    Button8 = NewButton(this, "Button8", QStringLiteral(">>"));
    Button9 = NewButton(this, "Button9", SysMsg(QStringLiteral("b26"), QStringLiteral("Apply")));
    LabeledEdit1Label = new QLabel(SysMsg(QStringLiteral("b27"), QStringLiteral("Size")), this);
    LabeledEdit1Label->setObjectName(QStringLiteral("LabeledEdit1Label"));
    LabeledEdit1 = new QLineEdit(this);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    // A size name is kept in the ANSI code page by every file that holds a size table.
    RefuseCharsOutsideCodePage(LabeledEdit1);
    LabeledEdit1Label->setBuddy(LabeledEdit1);
    CheckBox1 = new QCheckBox(choose, this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    auto *bevel = new QVBoxLayout(Bevel1);
    bevel->addWidget(ListBox1);
    auto *side = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{Button1, Button2, Button3, Button4, Button9, CheckBox1,
                                                       Button5, Button6})
        side->addWidget(w);
    auto *shifts = new QHBoxLayout;
    shifts->addWidget(Button7);
    shifts->addWidget(Button8);
    side->addLayout(shifts);
    side->addStretch(1);
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Label2, 1, 0, 1, 2);
    grid->addWidget(Label3, 2, 0, 1, 2);
    grid->addWidget(Bevel1, 3, 0);
    grid->addLayout(side, 3, 1);
    grid->addWidget(LabeledEdit1Label, 4, 0);
    grid->addWidget(LabeledEdit1, 5, 0);
    resize(420, 460);

    // The name edit and the apply button belong to the creation of a model's first size only.
    LabeledEdit1->hide();
    LabeledEdit1Label->hide();
    Button9->hide();

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // A double click on a size answers OK, just like the button.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { Button1Click(); });
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { ListBox1Click(ListBox1->row(item)); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    // setChecked does not emit clicked, so the handler has to be called by hand for the list to
    // follow the box.
    connect(Button3, &QPushButton::clicked, this, [this] {
        CheckBox1->setChecked(true);
        CheckBox1Click();
    });
    connect(Button4, &QPushButton::clicked, this, [this] {
        CheckBox1->setChecked(false);
        CheckBox1Click();
    });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { MoveShift(-1); });
    connect(Button8, &QPushButton::clicked, this, [this] { MoveShift(1); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
}

void TFSize::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

// Groups of one size, or a table without a group size, offer nothing to mark by group, so both
// buttons are then disabled.
void TFSize::ShowGroupButtons(bool visible)
{
    Button5->setVisible(visible);
    Button6->setVisible(visible);
    Button5->setEnabled(sz.ngr0 > 1);
    Button6->setEnabled(sz.ngr0 > 1);
}

// Runs on each show and resets what an earlier run of the same window may have left: visible
// buttons, selection mode, check box and group mode. The shift cs needs no reset here, since both
// group buttons set it to 0.
void TFSize::FormShow()
{
    Button3->hide();
    Button4->hide();
    Button7->setVisible(!onesize);
    Button8->setVisible(!onesize);
    Bevel1->setFrameShape(onesize ? QFrame::NoFrame : QFrame::Box);
    CheckBox1->setVisible(!onesize);
    ShowGroupButtons(!onesize);
    // "<<" and ">>" move the shift of a group mode; until one is chosen there is nothing to move.
    Button7->setEnabled(false);
    Button8->setEnabled(false);
    // This must precede FillSizeListBox, which reads the mode to decide how to mark the rows.
    ListBox1->setSelectionMode(onesize ? QAbstractItemView::SingleSelection
                                       : QAbstractItemView::MultiSelection);
    FillSizeListBox(ListBox1, sz, dp);
    Label1->setText(
        SubstStr(SysMsg(QStringLiteral("cm114"), QStringLiteral("Таблица размеров: %s")), sz.stname));
    Label2->setText(sz.tabname);
    Label3->setText(
        SubstInt(SysMsg(QStringLiteral("cm215"), QStringLiteral("Размеров в группе: %i")), sz.ngr0));
    // Clearing the box in code does not run CheckBox1Click, so the marks just set from dp survive.
    CheckBox1->setChecked(false);
    ingroup = false;
    bygroup = false;
}

// The marks of the whole list are replaced, not added to. Stopping at the shorter of vector and
// list allows for a difference in length.
void TFSize::ShowSelection(const std::vector<bool> &selected)
{
    const QSignalBlocker block(ListBox1);
    for (std::size_t i = 0; i < selected.size() && int(i) < ListBox1->count(); ++i)
        ListBox1->item(int(i))->setSelected(selected[i]);
}

// The picks go into the window's own dp; the method that called exec passes them on. With minsize
// 3 and row 2 alone selected and current, usesize holds just size 5 and csize is 5.
void TFSize::Button1Click()
{
    std::vector<bool> selected(std::size_t(ListBox1->count()));
    for (int i = 0; i < ListBox1->count(); ++i)
        selected[std::size_t(i)] = ListBox1->item(i)->isSelected();
    TakeSizeListSelection(sz, selected, ListBox1->currentRow(), dp);
    done(mrOk);
}

void TFSize::CheckBox1Click()
{
    // When the box is unchecked, a vector of false values as long as the list takes off all marks.
    ShowSelection(CheckBox1->isChecked() ? SizeListInUse(sz)
                                         : std::vector<bool>(std::size_t(ListBox1->count())));
    // Leaving the group mode makes MoveShift do nothing until one of the group buttons is pressed
    // again.
    ingroup = false;
    bygroup = false;
}

void TFSize::ListBox1Click(int32_t row)
{
    // The name goes into the edit even while it is hidden; it matters when a name is being edited.
    if (row >= 0 && row < ListBox1->count())
        LabeledEdit1->setText(GetSizeDefName(sz, sz.minsize + row));
}

// Gives size 1 the typed name, in the window's copy of the table and in the selection. The list is
// refilled so that its row shows the new name; the model itself gets the table from Create1Size
// after OK.
void TFSize::Button9Click()
{
    // A table without sizes gets a count of 1, so that the entry written next belongs to it.
    sz.nsizes = uint16_t(MaxI(sz.nsizes, 1));
    sz.sizedef[1] = LabeledEdit1->text();
    FillSizeListBox(ListBox1, sz, dp);
    dp.cm.csname = LabeledEdit1->text();
}

// Starts at shift 0, the base size's own group. The two mode flags exclude each other, so the
// arrow buttons know which rule to repeat.
void TFSize::Button5Click()
{
    ingroup = true;
    bygroup = false;
    cs = 0;
    Button7->setEnabled(true);
    Button8->setEnabled(true);
    ShowSelection(SelectSizesInGroup(sz, cs));
}

// Marks the size at the same place in each group. The shift starts at 0 but may come back changed,
// as SelectSizesByGroup brings it into its range.
void TFSize::Button6Click()
{
    bygroup = true;
    ingroup = false;
    cs = 0;
    Button7->setEnabled(true);
    Button8->setEnabled(true);
    ShowSelection(SelectSizesByGroup(sz, cs));
}

// Both rules write the wrapped shift back into cs, so the next step goes on from there. If the
// groups allow shifts from -1 to 1, a step up from 1 gives 2, which becomes -1, and the following
// step gives 0.
void TFSize::MoveShift(int32_t step)
{
    if (ingroup) {
        cs += step;
        ShowSelection(SelectSizesInGroup(sz, cs));
    } else if (bygroup) {
        cs += step;
        ShowSelection(SelectSizesByGroup(sz, cs));
    }
}

int32_t TFSize::SelTabSizes(const SizeRec &table, dlgprocessor &selection)
{
    // An empty table is refused with a message before the window opens, and the caller sees it as
    // a Cancel.
    if (SizeCount(table) == 0) {
        ShowError(SysMsg(QStringLiteral("cm110"), QStringLiteral("В модели нет размеров")));
        return mrCancel;
    }
    // A run for a single size leaves this flag on, so it is set anew for each run.
    onesize = false;
    sz = table;
    dp = selection;
    const int32_t result = exec();
    if (result == mrOk)
        selection = dp;
    return result;
}

bool TFSize::SelectSizes(const SizeRec &table, dlgprocessor &selection)
{
    return SelTabSizes(table, selection) == mrOk;
}

// Runs the window for one size; on OK the model's selection and size are updated, otherwise
// neither changes. The size table is not copied back here, so a caller that allows a new name must
// do that itself.
int32_t TFSize::RunSingle(ModelRec &model, uint16_t &size, bool editName)
{
    onesize = true;
    sz = model.sz;
    dp = model.dp;
    LabeledEdit1->setText(GetSizeDefName(sz, dp.csize));
    LabeledEdit1->setVisible(editName);
    LabeledEdit1Label->setVisible(editName);
    // The apply button writes to size 1, so it is offered only while the table has fewer than two
    // sizes.
    Button9->setVisible(editName && SizeCount(model.sz) < 2);
    const int32_t result = exec();
    // FormShow does not handle these three controls, so they are hidden here, or the next run
    // would still show them.
    LabeledEdit1->hide();
    LabeledEdit1Label->hide();
    Button9->hide();
    if (result == mrOk) {
        model.dp = dp;
        size = dp.csize;
    }
    return result;
}

// Names cannot be edited in this run, so the model's table needs no update.
bool TFSize::Get1Size(ModelRec &model, uint16_t &size)
{
    return RunSingle(model, size, false) == mrOk;
}

bool TFSize::Create1Size(ModelRec &model, uint16_t &size)
{
    const bool ok = RunSingle(model, size, true) == mrOk;
    // The window's table replaces the model's after OK, which brings over a name set by
    // Button9Click.
    if (ok)
        model.sz = sz;
    return ok;
}

// Makes the shared window on first use. It is a child of the window active at that moment and is
// destroyed with it; QPointer then turns null and the next call makes another. Callers should
// fetch the reference for each use and not store it.
TFSize &SizeChooser()
{
    static QPointer<TFSize> chooser;
    if (!chooser)
        chooser = new TFSize(QApplication::activeWindow());
    return *chooser;
}
