/*
 * Keeps the auxiliary device table in step with its file while the user picks, adds or deletes a
 * device. Each showing reads the file into the global AddMachDB and fills a sorted list from it;
 * the boxes and CurAddMach then follow the device shown. Add and Delete copy the table, change it
 * in memory and hand the copy to Written, which saves the change or puts the copy back. OK writes
 * nothing to the file: it only completes CurAddMach from the boxes and closes with mrOk.
 */
#include "AMachDBDlg.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "dt_machines.h"
#include "dt_mashdb.h"
#include "dt_ops.h"
#include "dt_root.h"
#include "p_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Turns null by itself when an owner window deletes the dialog, so AMachDBDialog then builds a new
// one instead of returning a dead object.
QPointer<TAMachDBDialog> aMachDBDialog;
}

TAMachDBDialog::TAMachDBDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AMachDBDialog"));
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    FileLabel = new QLabel(this);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    CommentEdit = new QLineEdit(this);
    CommentEdit->setObjectName(QStringLiteral("CommentEdit"));
    DeviceList = new QListWidget(this);
    DeviceList->setObjectName(QStringLiteral("DeviceList"));
    DeviceList->setSortingEnabled(true);
    DeleteBtn = button("DeleteBtn", Tech("T243", u"Удалить"));
    AddBtn = button("AddBtn", Tech("T244", u"Добавить"));
    PrintBtn = button("PrintBtn", Tech("T245", u"Печать"));
    // The device base has no printout: the button keeps its place in the row but is shown unavailable, not
    // silently doing nothing.
    PrintBtn->setEnabled(false);
    OKBtn = button("OKBtn", Tech("T246", u"OK"));
    CancelBtn = button("CancelBtn", Tech("T247", u"Отмена"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FileLabel);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(Tech("T241", u"Наименование"), this), 0, 0);
    grid->addWidget(NameEdit, 0, 1);
    grid->addWidget(new QLabel(Tech("T242", u"Примечание"), this), 1, 0);
    grid->addWidget(CommentEdit, 1, 1);
    layout->addLayout(grid);
    layout->addWidget(DeviceList, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DeleteBtn);
    buttons->addWidget(AddBtn);
    buttons->addWidget(PrintBtn);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    resize(520, 440);
    setWindowTitle(Tech("T240", u"Вспомогательное оборудование"));

    connect(DeviceList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { ListClick(item->text()); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKClick(); });
    // CurAddMach is not put back on Cancel: it keeps the device last shown or added, so a caller
    // has to go by the result.
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Enter right after opening takes the device shown; it never deletes one.
    MakeOkTheDefault(*this, OKBtn);
}

void TAMachDBDialog::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TAMachDBDialog::FormShow()
{
    setWindowTitle(Tech("T240", u"Вспомогательное оборудование"));
    FileLabel->setText(GetAddMachDBFileName());
    // The dialog lives on between openings; with an empty list ShowDevice is not called, and the
    // device of the last opening would otherwise remain here.
    ClearMashData(CurAddMach);
    LoadAddMachDB();
    FillListAndShowFirst();
}

void TAMachDBDialog::FillListAndShowFirst()
{
    FillList();
    // Selecting a row from code does not emit itemClicked, so the device is shown by the explicit
    // call below; row -1 leaves no current item and skips it.
    DeviceList->setCurrentRow(DeviceList->count() > 0 ? 0 : -1);
    if (QListWidgetItem *item = DeviceList->currentItem())
        ShowDevice(item->text());
}

void TAMachDBDialog::FillList()
{
    DeviceList->clear();
    // The table counts from 1, and the clamp stops a count outside 0..MaxMachines from running the
    // loop past the last entry.
    for (int32_t i = 1; i <= ClampI(AddMachDBCount, 0, MaxMachines); ++i)
        DeviceList->addItem(TrimStr(AddMachDB[i].NameMachine));
}

bool TAMachDBDialog::Written(const Mchns &kept, int32_t keptCount)
{
    if (SaveAddMachDB())
        return true;
    // The list shows what the file holds, another program's devices too after the user declined to write over
    // them (the list in memory stands when the file cannot be read): the change that was not written is
    // dropped, and what was typed stays in the boxes.
    AddMachDB = kept;
    AddMachDBCount = keptCount;
    if (WriteRefused(GetAddMachDBFileName()))
        LoadAddMachDB();
    // FillListAndShowFirst would replace the typed name and comment with the first device's, so
    // only the list is refilled.
    FillList();
    return false;
}

void TAMachDBDialog::ShowDevice(const QString &name)
{
    NameEdit->setText(name);
    // An index of 0 means not found: the comment box and CurAddMach then stay as they were.
    if (const int32_t i = FindAddMachInDB(name)) {
        CurAddMach = AddMachDB[i];
        CommentEdit->setText(CurAddMach.Comment);
    }
}

void TAMachDBDialog::ListClick(const QString &name)
{
    ShowDevice(name);
}

void TAMachDBDialog::AddClick()
{
    const QString name = TrimStr(NameEdit->text());
    if (name.isEmpty())
        return;
    // The new device builds on CurAddMach, so whatever has no box here comes from the device last
    // shown.
    CurAddMach.NameMachine = name;
    CurAddMach.Comment = TrimStr(CommentEdit->text());
    // The copy has to be taken before the table changes, or Written would have nothing to go back
    // to.
    const Mchns kept = AddMachDB;
    const int32_t keptCount = AddMachDBCount;
    if (!StoreAddMachReported(CurAddMach, name) || !Written(kept, keptCount))
        return;
    // This also moves CurAddMach on to the first device of the sorted list, which need not be the
    // one just added.
    FillListAndShowFirst();
}

void TAMachDBDialog::DeleteClick()
{
    QListWidgetItem *item = DeviceList->currentItem();
    if (!item)
        return;
    // The base is written at once: a device deleted by mistake could not be brought back by Cancel.
    if (AskYesNo(SubstStr(Tech("T248", u"Удалить оборудование %s?"), item->text()), true) != 0)
        return;
    const Mchns kept = AddMachDB;
    const int32_t keptCount = AddMachDBCount;
    // The list is sorted, so a row number is no table index; the device is found by its text.
    DeleteAddMachFromDB(FindAddMachInDB(item->text()));
    if (Written(kept, keptCount))
        FillListAndShowFirst();
}

void TAMachDBDialog::OKClick()
{
    const QString name = TrimStr(NameEdit->text());
    // A known name brings its whole record first, and the boxes then override name and comment. A
    // comment edited before OK thus reaches CurAddMach while the table keeps the old one.
    if (const int32_t i = FindAddMachInDB(name))
        CurAddMach = AddMachDB[i];
    CurAddMach.NameMachine = name;
    CurAddMach.Comment = TrimStr(CommentEdit->text());
    done(mrOk);
}

TAMachDBDialog &AMachDBDialog(QWidget *owner)
{
    if (!aMachDBDialog)
        aMachDBDialog = new TAMachDBDialog(owner);
    return *aMachDBDialog;
}
