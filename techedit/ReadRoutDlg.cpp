/*
 * Lets the user pick a model and one of its stored technologies, and hands the choice back to the
 * caller as a model reference. The reference under choice is curdp: the model list, the base box
 * and the mask box change it, ShowModel lists the technologies of the model it names, and ShowTech
 * shows the header of one of them. OK puts the technology number into curdp and ends with 1,
 * Cancel restores dp0 and ends with 2. The dialog object is kept between uses, so FormActivate
 * resets the filters and refills the lists at each show, and the caller's reference must be in
 * curdp before that.
 */
#include "ReadRoutDlg.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_datatext.h"
#include "d_modcat.h"
#include "d_model.h"
#include "d_modsel.h"
#include "d_modstat.h"
#include "d_msg.h"
#include "d_syst.h"
#include "dt_tchfile.h"
#include "op_edit.h"
#include "p_path.h"
#include "te_modelboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>

namespace
{
QLabel *NewLabelReadRoutDlg(QWidget *owner, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, owner);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A technology entry is its number; anything else in the list is no technology.
bool EntryNumber(const QListWidget *list, int32_t row, int32_t &n)
{
    // Row -1, which stands for no selection, ends here before item() could return null for it.
    if (row < 0 || row >= list->count())
        return false;
    bool ok = false;
    // "12" gives n = 12 and true; text that is no number gives n = 0 and false, so callers must
    // test the result and not n.
    n = TrimStr(list->item(row)->text()).toInt(&ok);
    return ok;
}

// Turns a day number into date and time in the short format of the system's locale.
QString DateText(double day)
{
    return QLocale::system().toString(DayNumberToDateTime(day), QLocale::ShortFormat);
}

// Removes both name forms of technology n of the model.
void DeleteTechFiles(modelnamer &namer, int32_t n)
{
    // A technology may lie under either form of its name, so both are tried; a form with an empty
    // name or no file is passed over.
    for (bool newForm : {true, false}) {
        const QString name = GetTechFileName(namer, n, newForm);
        if (!name.isEmpty() && FileFound(name))
            QFile::remove(ResolveCase(name));
    }
}
} // namespace

// Builds the widgets, lays them out in two columns over a row of buttons, and connects the
// handlers. The lists stay empty here: filling them needs the caller's reference, which arrives
// after construction, so that is left to FormActivate.
TReadRoutDlg::TReadRoutDlg(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ReadRoutDlg"));
    setWindowTitle(
        TechMsg(QStringLiteral("T950"), QStringLiteral("Чтение технологической последовательности")));
    LoadGlobalSettings();
    InitDlgProcessor(dp0);
    InitDlgProcessor(curdp);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Qt sends itemEntered on plain hovering only with mouse tracking on; without it the status
    // preview would need a pressed mouse button.
    ListBox1->setMouseTracking(true);
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->setEditText(QStringLiteral("*"));
    Label1 = NewLabelReadRoutDlg(this, "Label1");
    Label2 = NewLabelReadRoutDlg(this, "Label2", TechMsg(QStringLiteral("TSTOREPATH"), QStringLiteral("Path")));
    Label3 = NewLabelReadRoutDlg(this, "Label3", QStringLiteral("Comment"));
    Label4 = NewLabelReadRoutDlg(this, "Label4", TechMsg(QStringLiteral("T951"), QStringLiteral("Фильтр")));
    Label5 = NewLabelReadRoutDlg(this, "Label5", QStringLiteral("Size"));
    Label6 = NewLabelReadRoutDlg(this, "Label6", QStringLiteral("Operations number"));
    Label7 = NewLabelReadRoutDlg(this, "Label7");
    Label8 = NewLabelReadRoutDlg(this, "Label8");
    Label9 = NewLabelReadRoutDlg(this, "Label9", ColonText(TechMsg(QStringLiteral("T952"), QStringLiteral("Технолог"))));
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(TechMsg(QStringLiteral("T953"), QStringLiteral("Отмена")), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    CheckBox1 = new QCheckBox(TechMsg(QStringLiteral("T954"), QStringLiteral("Поиск")), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button1 = new QPushButton(TechMsg(QStringLiteral("T955"), QStringLiteral("Обновить список")), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Decided once, when the dialog is built, and not again at later shows.
    Button1->setVisible(IsModelFastSearch());
    Button2 = new QPushButton(TechMsg(QStringLiteral("T956"), QStringLiteral("Удалить")), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *grid = new QGridLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(ComboBox1);
    left->addWidget(Label4);
    left->addWidget(ComboBox2);
    left->addWidget(CheckBox1);
    left->addWidget(Button1);
    left->addWidget(ListBox1, 1);
    left->addWidget(Label2);
    left->addWidget(Label1);
    auto *right = new QVBoxLayout;
    right->addWidget(ListBox2, 1);
    for (QLabel *label : {Label3, Label5, Label6, Label9, Label7, Label8})
        right->addWidget(label);
    right->addWidget(Button2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);

    ListBox2->clear();
    // ListBox2 is still empty, so OK and the delete button start disabled.
    UpdateEntryButtons();
    Label1->clear();

    // The entry chosen by the mouse or the keys is the one shown and read: a click alone would leave the
    // arrow keys moving the highlight over models and technologies the dialog does not show.
    OnListChoice(ListBox1, this, [this](int32_t row) { ListBox1Click(row); });
    connect(ListBox1, &QListWidget::itemEntered, this,
            [this](QListWidgetItem *item) { ListBox1MouseMove(ListBox1->row(item)); });
    OnListChoice(ListBox2, this, [this](int32_t row) { ShowTech(row); });
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, [this] { BitBtn1Click(); });
    // The combo boxes are connected by "activated" and the check box by "clicked", signals sent
    // for the user's actions alone. FormActivate can therefore fill and reset these widgets
    // without starting their handlers.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(ComboBox2, &QComboBox::textActivated, this, [this] { ComboBox2Change(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

// Goes through BitBtn2Click instead of QDialog::reject, so the dialog ends with 2 and curdp is
// restored first. There is no recursion, since that handler calls done and not reject.
void TReadRoutDlg::reject()
{
    BitBtn2Click();
}

// The kept dialog is brought up to date here for every new use, not just the first.
void TReadRoutDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Reads the selection itself, so it must be called after the selection has changed. Code that
// changes ListBox2 with its signals blocked has to call it directly or through ShowTech.
void TReadRoutDlg::UpdateEntryButtons()
{
    const bool chosen = SelectedListRow(ListBox2) >= 0;
    BitBtn1->setEnabled(chosen);
    Button2->setEnabled(chosen);
}

// Counterpart of ListBox: the handlers read the widgets into a TModelListBox, let the model list
// functions change that, and write it back here. A change not followed by ShowList would stay
// invisible.
void TReadRoutDlg::ShowList(const TModelListBox &box)
{
    ShowModelListBox(box, ListBox1, Label2);
}

TModelListBox TReadRoutDlg::ListBox()
{
    return ReadModelListBox(ListBox1, Label2);
}

void TReadRoutDlg::FormActivate()
{
    setWindowTitle(
        TechMsg(QStringLiteral("T950"), QStringLiteral("Чтение технологической последовательности")));
    // The dialog opens on the technology the caller has open, not on "techdp.dat": a size or model chosen
    // since the file was written is in the reference alone.
    dp0 = curdp;
    // Set after dp0 was copied, so the value restored by Cancel is the caller's own.
    curdp.cm.stpath = true;
    CheckBox1->setChecked(false);
    // The filter, the mask and the check box may still hold what the previous use of the dialog
    // left in them.
    ClearModelListFilter();
    TModelCombo mask = ReadModelCombo(ComboBox2);
    SetModelMaskCombo(mask, QStringLiteral("*"));
    ShowModelCombo(mask, ComboBox2);
    SetModelListTechFilter(false);
    TModelListBox box = ListBox();
    RefillModelList(box, curdp, lb);
    ShowList(box);
    TModelCombo bases;
    FillModelBaseCombo(bases, curdp, true);
    ShowModelCombo(bases, ComboBox1);
    // Comes after ShowList because ShowTech, which ShowModel ends with, needs a selected row in
    // ListBox1 and returns early without one.
    ShowModel();
}

// Shows the status and the technologies of the model that curdp names, and selects the technology
// whose number is curdp.cloun. Everything of the previous model is cleared first, so each early
// exit leaves empty labels, an empty list and disabled buttons.
void TReadRoutDlg::ShowModel()
{
    for (QLabel *label : {Label3, Label5, Label6, Label9, Label7, Label8})
        label->clear();
    BitBtn1->setEnabled(false);
    QString status;
    // A copy is passed, so nothing ReadModStatus does to its argument can reach curdp. The copy is
    // taken afresh before LoadModel for the same reason.
    modelnamer namer = curdp.cm;
    ReadModStatus(namer, false, status);
    Label1->setText(status);
    // The record is loaded just to learn whether the model can be read; it is freed on return and
    // none of it is shown.
    auto model = std::make_unique<ModelRec>();
    InitModelRec(*model, false);
    namer = curdp.cm;
    // Stays in force to the end of the method: selecting rows below must not start the choice
    // handler, as ShowTech is called once at the end. This is also why the buttons are updated by
    // hand after the clearing.
    const QSignalBlocker block(ListBox2);
    ListBox2->clear();
    UpdateEntryButtons();
    // A model file that is there but cannot be read is named, not passed over as a model without
    // technologies.
    modelnamer probe = curdp.cm;
    const QString file = ModelFileName(probe);
    if (!LoadModel(*model, namer, EntryAt(file)))
        return;
    const QStringList numbers = ListModelTechs(curdp.cm);
    ListBox2->addItems(numbers);
    ListBox2->setCurrentRow(-1);
    for (int32_t i = 0; i < numbers.size(); ++i) {
        bool ok = false;
        // Text that is no number converts to 0, which would equal a cloun of 0; testing ok as well
        // keeps such an entry from being selected.
        if (TrimStr(numbers[i]).toInt(&ok) == curdp.cloun && ok)
            ListBox2->setCurrentRow(i);
    }
    // With no matching number this passes -1, and ShowTech then leaves the labels empty and the
    // buttons disabled.
    ShowTech(SelectedListRow(ListBox2));
}

// Shows the header of the technology in row k of ListBox2; -1 or an entry that is no number just
// clears the labels. The buttons are updated before the early return, so they follow the selection
// even when no model is selected.
void TReadRoutDlg::ShowTech(int32_t k)
{
    const int32_t row = SelectedListRow(ListBox1);
    UpdateEntryButtons();
    if (row < 0)
        return;
    // The name is taken from the highlighted model because ComboBox2Change leaves the mask text in
    // it, and the file functions below need a real model name.
    curdp.cm.name = TrimStr(ListBox1->item(row)->text());
    // A header that cannot be read must not leave the one of the technology shown before.
    for (QLabel *label : {Label3, Label5, Label6, Label9, Label7, Label8})
        label->clear();
    int32_t n = 0;
    QString comment, author, size;
    double updated = 0, created = 0;
    int32_t lines = 0;
    // The order of the tests matters: the header is read only after the row has given a valid
    // number.
    if (k >= 0 && EntryNumber(ListBox2, k, n) &&
        ReadModelTechHeader(curdp.cm, n, comment, author, updated, created, lines, size)) {
        Label3->setText(comment);
        Label5->setText(ColonText(TechMsg(QStringLiteral("T940"), QStringLiteral("Size"))) + size);
        // The operations, not the lines: a node's header is none. A file whose lines cannot be read shows no
        // count; the read names it.
        int32_t operations = 0;
        if (ModelTechOperationCount(curdp.cm, n, operations))
            Label6->setText(ColonText(TechMsg(QStringLiteral("T941"), QStringLiteral("Operations number"))) +
                            QString::number(operations));
        Label9->setText(author.isEmpty()
                            ? QString()
                            : ColonText(TechMsg(QStringLiteral("T942"), QStringLiteral("Технолог"))) +
                                  author);
        // A zero date means that none is known, so its label is hidden instead of showing a
        // meaningless day.
        Label7->setVisible(created != 0);
        Label7->setText(SubstStr(ColonText(TechMsg(QStringLiteral("T943"), QStringLiteral("Created"))) +
                                     QStringLiteral("%s"),
                                 DateText(created)));
        Label8->setVisible(updated != 0);
        Label8->setText(SubstStr(ColonText(TechMsg(QStringLiteral("T944"), QStringLiteral("Updated"))) +
                                     QStringLiteral("%s"),
                                 DateText(updated)));
    }
}

// Makes the model in this row the current one. The row is selected here too, with signals blocked,
// so a direct call leaves the same state as a user's choice and does not enter the handler again.
void TReadRoutDlg::ListBox1Click(int32_t row)
{
    if (row < 0 || row >= ListBox1->count())
        return;
    {
        const QSignalBlocker block(ListBox1);
        ListBox1->setCurrentRow(row);
    }
    SetModelByListEntry(curdp, ListBox1->item(row)->text());
    ShowModel();
}

// Shows the status of the model under the mouse without choosing it: the entry is resolved in a
// copy, and curdp stays as it was. Label1 keeps the hovered status until the next hover or another
// handler writes it.
void TReadRoutDlg::ListBox1MouseMove(int32_t row)
{
    if (row < 0 || row >= ListBox1->count())
        return;
    dlgprocessor other = curdp;
    SetModelByListEntry(other, ListBox1->item(row)->text());
    QString status;
    ReadModStatus(other.cm, false, status);
    Label1->setText(status);
}

void TReadRoutDlg::ListBox2Click(int32_t row)
{
    if (row < 0 || row >= ListBox2->count())
        return;
    {
        const QSignalBlocker block(ListBox2);
        // Must come before ShowTech, which enables the buttons by the selection of the list and
        // not by the row it is given.
        ListBox2->setCurrentRow(row);
    }
    ShowTech(row);
}

// Switches to another model base. The base goes into curdp before RefillModelList, which works
// from that reference, and the old technologies are dropped before the new models are shown.
void TReadRoutDlg::ComboBox1Change()
{
    curdp.cm.stpath = true;
    CheckBox1->setChecked(false);
    ClearModelListFilter();
    SetModelBaseFromCombo(ReadModelCombo(ComboBox1), curdp);
    BitBtn1->setEnabled(false);
    Label1->clear();
    {
        const QSignalBlocker block(ListBox2);
        ListBox2->clear();
    }
    TModelListBox box = ListBox();
    RefillModelList(box, curdp, lb);
    ShowList(box);
    ShowModel();
}

void TReadRoutDlg::ComboBox2Change()
{
    TModelCombo mask = ReadModelCombo(ComboBox2);
    // The mask reaches ShowModelList through the name field of the reference, so that field holds
    // no model name until a model is chosen again.
    curdp.cm.name = mask.text;
    SetModelMaskCombo(mask, mask.text);
    ShowModelCombo(mask, ComboBox2);
    TModelListBox box = ListBox();
    ShowModelList(box, curdp, lb);
    ShowList(box);
    {
        const QSignalBlocker block(ListBox2);
        // Numbers left here would belong to the earlier model while curdp carries the mask; with
        // the list empty, OK and delete have nothing to act on.
        ListBox2->clear();
    }
    UpdateEntryButtons();
}

void TReadRoutDlg::CheckBox1Click()
{
    // Qt keeps override cursors on a stack, so this call must be paired with the restore below; a
    // return added between them would leave the wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    SetModelListTechFilter(CheckBox1->isChecked());
    TModelListBox box = ListBox();
    RescanModelListFull(box, curdp, lb);
    ShowList(box);
    QGuiApplication::restoreOverrideCursor();
}

void TReadRoutDlg::Button1Click()
{
    TModelListBox box = ListBox();
    RescanModelList(box, curdp, lb);
    ShowList(box);
}

void TReadRoutDlg::BitBtn1Click()
{
    int32_t n = 0;
    // A double click arrives here without going through the button, so the entry is checked again
    // and not taken from the button's state.
    if (!EntryNumber(ListBox2, SelectedListRow(ListBox2), n))
        return;
    curdp.cloun = uint16_t(n);
    if (!FileFound(GetExistingTechFileName(curdp.cm, curdp.cloun))) {
        const QString file = GetTechFileName(curdp.cm, n, true);
        // Deleted since the list was made (by another program, say): the user is told, and sees the list as
        // the folder now holds it.
        ShowWarning(SubstStr(TechMsg(QStringLiteral("TREADGONE"),
                                     QStringLiteral("The technology file %s is no longer there.")),
                             file.isEmpty() ? QString::number(n) : file));
        ShowModel();
        return;
    }
    // The choice is kept by the caller once the technology is read: one that cannot be read leaves the
    // open technology, and the choice that names it.
    done(1);
}

// The reference is restored before done, so whoever reads curdp after exec finds the one the
// dialog opened on.
void TReadRoutDlg::BitBtn2Click()
{
    curdp = dp0;
    done(2);
}

// Deletes the chosen technology after a question, where 0 is the answer that goes ahead. ShowModel
// then reads the list again from the folder, and its count tells whether a technology is left.
void TReadRoutDlg::Button2Click()
{
    int32_t n = 0;
    if (!EntryNumber(ListBox2, SelectedListRow(ListBox2), n))
        return;
    if (AskYesNo(SubstInt(TechMsg(QStringLiteral("T945")), n), true) != 0)
        return;
    DeleteTechFiles(curdp.cm, n);
    ShowModel();
    if (ListBox2->count() == 0) {
        // The catalogue shows "T" while the bit is set, so the last technology takes the mark with it.
        modelnamer namer = curdp.cm;
        // When the status carries errx, the function returns false and leaves the bits alone;
        // otherwise it clears the one bit and returns true.
        UpdateModStatus(namer, [](modelnamer &status) {
            if (status.errx)
                return false;
            ClearBitW(status.status, StatusHasTechnologies);
            return true;
        });
    }
}

int32_t ExecReadRoutDlg(dlgprocessor &curdp, int32_t &base)
{
    // The window active at the first call owns the dialog and may be destroyed before the next
    // one; QPointer then turns null and a new dialog is made.
    static QPointer<TReadRoutDlg> dialog;
    if (!dialog)
        dialog = new TReadRoutDlg(QApplication::activeWindow());
    // Has to precede exec: showing the dialog runs FormActivate, which copies this reference to
    // dp0 and fills the lists from it.
    dialog->curdp = curdp;
    const int32_t result = dialog->exec();
    // After any other result the caller's reference and base stay untouched.
    if (result == 1) {
        curdp = dialog->curdp;
        base = dialog->curdp.cm.bpath;
    }
    return result;
}
