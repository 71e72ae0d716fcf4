/*
 * Writes the current document as a numbered technology of a model the user chooses, or deletes a
 * stored one. The dialog works on CurOps itself, which must be set before showing: choosing a
 * base, a mask or a model changes the reference inside the document at once, and Cancel puts back
 * the copy FormActivate kept in mod0. The choices lead to TakeModel, which loads the model record
 * and sets modelListed_, and UpdateButtons enables writing and deleting from that and from the
 * number typed. BitBtn1Click asks its questions, prepares the document and writes it, restoring
 * what it changed if no technology is written.
 */
#include "OpWtDlg.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_datatext.h"
#include "d_modcat.h"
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
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Called with the document after a successful write if the export box is checked. It may be left
// empty: BitBtn1Click tests it before calling.
std::function<void(Ops &doc)> AccountingExportHook;

namespace
{
QLabel *NewLabel(QWidget *owner, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, owner);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton *NewButton(QWidget *owner, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, owner);
    button->setObjectName(QLatin1String(name));
    return button;
}
} // namespace

TOpWtDlg::TOpWtDlg(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("OpWtDlg"));
    setWindowTitle(
        TechMsg(QStringLiteral("T1000"), QStringLiteral("Запись технологической последовательности")));

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Without mouse tracking Qt sends itemEntered only while a button is pressed, and
    // ListBox1MouseMove would not run when the pointer just passes over a model.
    ListBox1->setMouseTracking(true);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->setEditText(QStringLiteral("*"));
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setEditable(true);
    // Keeps a number confirmed with Enter out of the drop-down list. The list must hold stored
    // technologies only, because ComboBox3Change and UpdateButtons judge by it what can be read or
    // deleted.
    ComboBox3->setInsertPolicy(QComboBox::NoInsert);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1 = NewLabel(this, "Label1");
    Label2 = NewLabel(this, "Label2", TechMsg(QStringLiteral("TSTOREPATH"), QStringLiteral("Path")));
    Label3 = NewLabel(this, "Label3", TechMsg(QStringLiteral("T980"), QStringLiteral("Комментарий")));
    Label4 = NewLabel(this, "Label4");
    Label5 = NewLabel(this, "Label5", TechMsg(QStringLiteral("T983"), QStringLiteral("Size")));
    Label6 = NewLabel(this, "Label6", TechMsg(QStringLiteral("T984"), QStringLiteral("Operations number")));
    Label7 = NewLabel(this, "Label7",
                      TechMsg(QStringLiteral("TWRITENUMBER"), QStringLiteral("Номер последовательности")));
    Label8 = NewLabel(this, "Label8", TechMsg(QStringLiteral("T986"), QStringLiteral("Технолог")));
    Label9 = NewLabel(this, "Label9", TechMsg(QStringLiteral("T981"), QStringLiteral("Model")));
    BlockedLabel = NewLabel(this, "BlockedLabel");
    BlockedLabel->setWordWrap(true);
    BlockedLabel->setStyleSheet(QStringLiteral("color: #c00000"));
    BitBtn1 = NewButton(this, "BitBtn1", QStringLiteral("OK"));
    BitBtn2 = NewButton(this, "BitBtn2", TechMsg(QStringLiteral("TWRITECANCEL"), QStringLiteral("Отмена")));
    Button1 = NewButton(this, "Button1", TechMsg(QStringLiteral("TWRITEDELETE"), QStringLiteral("Удалить")));
    Button2 = NewButton(this, "Button2",
                        TechMsg(QStringLiteral("TWRITEREFRESH"), QStringLiteral("Обновить список")));
    Button2->setVisible(IsModelFastSearch());
    CheckBox1 =
        new QCheckBox(TechMsg(QStringLiteral("TWRITEEXPORT"), QStringLiteral("Экспорт Остепин")), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    auto *grid = new QGridLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(ComboBox1);
    left->addWidget(Label4);
    left->addWidget(ComboBox2);
    left->addWidget(Button2);
    left->addWidget(ListBox1, 1);
    left->addWidget(Label2);
    left->addWidget(Label1);
    auto *right = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{Label9, Label5, Label6, Label8, Label7, ComboBox3,
                                                       Button1, Label3, Edit1, CheckBox1})
        right->addWidget(w);
    right->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BlockedLabel, 1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);

    // The model chosen by the mouse or the keys is the one written into: a click alone would leave the arrow
    // keys moving the highlight over models the dialog does not take.
    OnListChoice(ListBox1, this, [this](int32_t row) { ListBox1Click(row); });
    connect(ListBox1, &QListWidget::itemEntered, this,
            [this](QListWidgetItem *item) { ListBox1MouseMove(ListBox1->row(item)); });
    // editTextChanged also fires when code changes the text, hence the signal blockers around the
    // changes to ComboBox3. The activated and textActivated signals below come only from a choice
    // by the user.
    connect(ComboBox3, &QComboBox::editTextChanged, this, [this] { ComboBox3Change(); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(ComboBox2, &QComboBox::textActivated, this, [this] { ComboBox2Change(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

// Escape and the close box end here. They have to restore the model reference just as the Cancel
// button does, which the base class would not do.
void TOpWtDlg::reject()
{
    BitBtn2Click();
}

void TOpWtDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Gives write access to the reference inside the document, so an assignment through it takes
// effect at once. Call it anew for each use and do not keep the result: BitBtn2Click and keepOld
// replace CurMod as a whole.
dlgprocessor &TOpWtDlg::dp()
{
    return CurOps->CurMod.Edit().dp;
}

void TOpWtDlg::ShowList(const TModelListBox &box)
{
    ShowModelListBox(box, ListBox1, Label2);
}

// Returns the list state as a separate value. The refill and rescan functions work on that value,
// and the widgets change only when it is given to ShowList.
TModelListBox TOpWtDlg::ListBox()
{
    return ReadModelListBox(ListBox1, Label2);
}

// Returns false, with n set to 0, when the text is empty or not a whole number. Spaces around the
// number are accepted.
bool TOpWtDlg::NumberText(int32_t &n) const
{
    bool ok = false;
    n = TrimStr(ComboBox3->currentText()).toInt(&ok);
    return ok;
}

// The blocked signal keeps ComboBox3Change from running, so the caller has to set the buttons
// itself.
void TOpWtDlg::SetNumberText(const QString &text)
{
    const QSignalBlocker block(ComboBox3);
    ComboBox3->setEditText(text);
}

// Runs at each showing, as the dialog is kept. mod0 must be copied before the first write through
// dp(), or Cancel would give back an altered reference. TakeModel comes after the list has been
// refilled, because it looks the model up there.
void TOpWtDlg::FormActivate()
{
    setWindowTitle(
        TechMsg(QStringLiteral("T1000"), QStringLiteral("Запись технологической последовательности")));
    mod0 = CurOps->CurMod;
    dp().cm.useshortlist = true;
    dp().cm.stpath = true;
    ClearModelListFilter();
    TModelCombo bases;
    FillModelBaseCombo(bases, dp(), true);
    ShowModelCombo(bases, ComboBox1);
    TModelCombo mask = ReadModelCombo(ComboBox2);
    SetModelMaskCombo(mask, QStringLiteral("*"));
    ShowModelCombo(mask, ComboBox2);
    SetModelListTechFilter(false);
    TModelListBox box = ListBox();
    RefillModelList(box, dp(), lb);
    ShowList(box);
    TakeModel(dp().cm.name);

    const Ops &doc = *CurOps;
    const QString model = TrimStr(doc.CurMod->dp.cm.name);
    Label5->setText(ColonText(TechMsg(QStringLiteral("T983"), QStringLiteral("Size"))) +
                    TrimStr(doc.ThrSize.SName));
    // The operations Write stores, a node's header none of them: a technology divided by places is stored
    // joined, with fewer lines than shown.
    Label6->setText(ColonText(TechMsg(QStringLiteral("T984"), QStringLiteral("Operations number"))) +
                    QString::number(StoredOperationCount(doc)));
    Label9->setText(ColonText(TechMsg(QStringLiteral("T985"), QStringLiteral("Model"))) + model);
    Label8->setText(doc.Author.isEmpty()
                        ? QString()
                        : ColonText(TechMsg(QStringLiteral("T986"), QStringLiteral("Технолог"))) +
                              doc.Author);
    Edit1->setText(doc.ComComment);
    // The model the document came with. BitBtn1Click compares the chosen one with it to find out
    // whether the technology is going to another model.
    SourMod = model;
    CheckBox1->setChecked(doc.CurMod->dp.xf2);
    UpdateButtons();
}

// Makes s the document's model and shows its numbers and status. What belonged to the previous
// model is cleared first, and modelListed_ becomes true only if s is in the list and its record
// loads. For a name that is not in the list the number list and the status stay empty and both
// buttons stay disabled.
void TOpWtDlg::TakeModel(const QString &s)
{
    {
        const QSignalBlocker block(ComboBox3);
        ComboBox3->clear();
    }
    Label1->clear();
    BlockedLabel->clear();
    modelListed_ = false;
    SetModelByListEntry(dp(), QLatin1Char(' ') + TrimStr(s));
    if (FindModelListEntry(ListBox().items, s) >= 0) {
        ListTechNumbers();
        QString status;
        // The reading of the status gets a copy, so the reference in the document cannot be
        // changed by it.
        modelnamer namer = dp().cm;
        ReadModStatus(namer, false, status);
        Label1->setText(status);
        const QString file = ModelFileName(namer);
        modelListed_ = LoadModelRec(CurOps->CurMod.Edit(), false);
        // A model whose file cannot be read takes no technology: the user is told which file and why, rather
        // than finding OK and "Удалить" disabled without a word, in a box and, for as long as the model stays
        // taken, in the dialog.
        if (!modelListed_) {
            const QString named = file.isEmpty() ? TrimStr(s) : file;
            ShowUnreadFile(named);
            BlockedLabel->setText(SubstStr(TechMsg(QStringLiteral("TWRITEMODELUNREAD"),
                                                   QStringLiteral("The model file %s cannot be read: no "
                                                                  "technology is written into this model nor "
                                                                  "deleted from it.")),
                                           named));
        }
    }
    // Only a model of the list, whose record loads, can take the technology: the buttons of the model
    // taken before must not stay enabled for this one.
    UpdateButtons();
}

// Signals are blocked because these steps would otherwise run ComboBox3Change several times.
// Filling an empty combo box selects its first entry, so the index is set back to -1 before the
// document's own number is shown; a number of 0 is shown as 1.
void TOpWtDlg::ListTechNumbers()
{
    const QSignalBlocker block(ComboBox3);
    ComboBox3->clear();
    ComboBox3->addItems(ListModelTechs(dp().cm));
    ComboBox3->setCurrentIndex(-1);
    ComboBox3->setEditText(QString::number(MaxI(1, dp().cloun)));
}

// Both buttons are disabled first, so text that is not a number leaves them so. Writing then needs
// a loaded model, and deleting needs at least one stored technology as well.
void TOpWtDlg::UpdateButtons()
{
    BitBtn1->setEnabled(false);
    Button1->setEnabled(false);
    int32_t n = 0;
    if (!NumberText(n))
        return;
    BitBtn1->setEnabled(modelListed_);
    Button1->setEnabled(modelListed_ && ComboBox3->count() > 0);
}

// Replaces the comment in Edit1 with that of the stored technology under the number shown. The
// other header fields are read because the call returns them, but they are not used. If there is
// no row, no number or no readable header, the comment already typed stays.
void TOpWtDlg::ShowHeader()
{
    const int32_t row = SelectedListRow(ListBox1);
    if (row < 0)
        return;
    dp().cm.name = TrimStr(ListBox1->item(row)->text());
    int32_t n = 0;
    if (!NumberText(n))
        return;
    QString comment, author, size;
    double updated = 0, created = 0;
    int32_t lines = 0;
    if (ReadModelTechHeader(dp().cm, n, comment, author, updated, created, lines, size))
        Edit1->setText(comment);
}

// The blocker keeps setCurrentRow from reporting the same choice again. TakeModel must come before
// ShowHeader, as it fills in the number for which the header is then read.
void TOpWtDlg::ListBox1Click(int32_t row)
{
    if (row < 0 || row >= ListBox1->count())
        return;
    {
        const QSignalBlocker block(ListBox1);
        ListBox1->setCurrentRow(row);
    }
    TakeModel(TrimStr(ListBox1->item(row)->text()));
    ShowHeader();
}

// Works on a copy of the reference, so pointing at a model shows its status without choosing it
// for writing.
void TOpWtDlg::ListBox1MouseMove(int32_t row)
{
    if (row < 0 || row >= ListBox1->count())
        return;
    dlgprocessor other = dp();
    SetModelByListEntry(other, ListBox1->item(row)->text());
    QString status;
    ReadModStatus(other.cm, false, status);
    Label1->setText(status);
}

// Runs at each change of the text. A number found in the list brings in the comment stored with
// it, while a new number leaves the comment as typed.
void TOpWtDlg::ComboBox3Change()
{
    int32_t n = 0;
    if (!NumberText(n)) {
        BitBtn1->setEnabled(false);
        return;
    }
    UpdateButtons();
    if (ComboBox3->findText(TrimStr(ComboBox3->currentText())) >= 0)
        ShowHeader();
}

// Another base makes the chosen model and its numbers meaningless, so the mask goes back to * and
// both are emptied. The base has to be in dp() before the refill, which is given that reference.
// OK then waits until a model of the new list is taken.
void TOpWtDlg::ComboBox1Change()
{
    dp().cm.useshortlist = true;
    dp().cm.stpath = true;
    ClearModelListFilter();
    SetModelBaseFromCombo(ReadModelCombo(ComboBox1), dp());
    dp().cm.name.clear();
    BitBtn1->setEnabled(false);
    Label1->clear();
    TModelCombo mask = ReadModelCombo(ComboBox2);
    SetModelMaskCombo(mask, QStringLiteral("*"));
    ShowModelCombo(mask, ComboBox2);
    {
        const QSignalBlocker block(ComboBox3);
        ComboBox3->clear();
    }
    TModelListBox box = ListBox();
    RefillModelList(box, dp(), lb);
    ShowList(box);
    TakeModel(QString());
    UpdateButtons();
}

// The text serves as a mask and as a name. The list is refilled by it first, and then the same
// text goes to TakeModel: if it is an entry of the list, that model is taken at once, and if not,
// OK stays disabled.
void TOpWtDlg::ComboBox2Change()
{
    TModelCombo mask = ReadModelCombo(ComboBox2);
    SetModelMaskCombo(mask, mask.text);
    ShowModelCombo(mask, ComboBox2);
    dp().cm.name = TrimStr(mask.text);
    Label1->clear();
    TModelListBox box = ListBox();
    RefillModelList(box, dp(), lb);
    ShowList(box);
    TakeModel(TrimStr(mask.text));
    UpdateButtons();
}

// Only the list is read again. No TakeModel follows, so the numbers and the buttons stay as they
// were.
void TOpWtDlg::Button2Click()
{
    TModelListBox box = ListBox();
    RescanModelList(box, dp(), lb);
    ShowList(box);
}

// Browsing has been changing the document's own reference, so the record kept at opening is put
// back before closing. The result is 2 here and 1 after a write.
void TOpWtDlg::BitBtn2Click()
{
    CurOps->CurMod = mod0;
    done(2);
}

void TOpWtDlg::Button1Click()
{
    int32_t n = 0;
    if (!NumberText(n))
        return;
    if (AskYesNo(SubstInt(TechMsg(QStringLiteral("T989")), n), true) != 0)
        return;
    // A technology may be stored under either form of the name, and the number list shows both, so
    // the number would stay in the list if only one of the files were removed.
    for (bool newForm : {true, false}) {
        const QString name = GetTechFileName(dp().cm, n, newForm);
        if (!name.isEmpty() && FileFound(name))
            QFile::remove(ResolveCase(name));
    }
    ListTechNumbers();
    // The number is emptied after the list is refilled, so OK stays disabled until the user enters
    // or chooses one. The model's technology flag is cleared only when no number is left.
    SetNumberText(QString());
    BitBtn1->setEnabled(false);
    Button1->setEnabled(modelListed_ && ComboBox3->count() > 0);
    if (ComboBox3->count() == 0)
        SetModelTechFlag(false);
}

// SaveModelTech is given just the reference and the number, so the comment, size and dates must be
// in the document before it is called. The questions come before the dates are set, and a refusal
// leaves the dialog open.
void TOpWtDlg::BitBtn1Click()
{
    int32_t n = 0;
    if (!modelListed_ || !NumberText(n))
        return;
    Ops &doc = *CurOps;
    // What OK changes on its way: only a written technology leaves its marks on the document.
    const QString oldComment = doc.ComComment;
    const double oldCreate = doc.DateCreate;
    const double oldUpdate = doc.DateUpdate;
    // This record already holds the model chosen in the dialog, unlike mod0. After a refused
    // question or a failed write the user goes on with that choice; only Cancel returns to the
    // reference from before the opening.
    const TSharedValue<ModelRec> oldModel = doc.CurMod;
    const auto oldSize = doc.ThrSize;

    // Every way out but a written technology puts these back.
    const auto keepOld = [&] {
        doc.ComComment = oldComment;
        doc.DateCreate = oldCreate;
        doc.DateUpdate = oldUpdate;
        doc.CurMod = oldModel;
        doc.ThrSize = oldSize;
    };
    doc.ComComment = TrimStr(Edit1->text());
    // The field is an unsigned 16-bit number, so larger input is held at its top: 70000 becomes
    // 65535 and does not wrap round to 4464. With n of 0 or less the number already in the
    // document stays.
    if (n > 0)
        dp().cloun = uint16_t(MinI(n, 0xFFFF));
    const QString model = TrimStr(dp().cm.name);
    if (model != SourMod) {
        if (AskYesNo(ColonText(TechMsg(QStringLiteral("T987"))) + model + QStringLiteral(" ?"), false) == 1)
            return keepOld();
        // The technology takes the model's base size, by number and name, in its header as in its reference.
        dp().csize = dp().basesize;
        dp().cm.csname = GetSizeDefName(doc.CurMod->sz, dp().csize);
        doc.ThrSize.SNumber = dp().csize;
        doc.ThrSize.SName = dp().cm.csname;
    }
    // The stored reference chooses the technology's own size, whatever the model record read for the list
    // left in it.
    SettleModelChoice(doc);
    // Read back from the document and not taken from n, which may have been limited above. The
    // search for an existing file, the question and the write must all use the same number.
    const int32_t k = dp().cloun;
    // The number list shows both name forms, so a technology stored under the older name is one to replace
    // too; SaveModelTech removes that file once the new one is written.
    const bool existed =
        FileFound(GetTechFileName(dp().cm, k, true)) || FileFound(GetTechFileName(dp().cm, k, false));
    if (existed && AskYesNo(SubstInt(TechMsg(QStringLiteral("T988")), k), true) != 0)
        return keepOld();
    // Stored in the model record, from which FormActivate sets the box at the next showing;
    // keepOld takes it back together with that record.
    dp().xf2 = CheckBox1->isChecked();
    const double now = DateTimeToDayNumber(QDateTime::currentDateTime());
    if (existed) {
        // The replaced technology was created when it was first written, not when this document was.
        QString comment, author, size;
        double updated = 0, created = 0;
        int32_t lines = 0;
        // If the header of the replaced technology cannot be read, the document keeps the creation
        // date it had.
        if (ReadModelTechHeader(dp().cm, k, comment, author, updated, created, lines, size))
            doc.DateCreate = created;
        doc.DateUpdate = now;
    } else {
        // A newly stored technology has a creation date only; DateUpdate stays 0 until it is
        // written over.
        doc.DateCreate = now;
        doc.DateUpdate = 0;
    }
    modelnamer namer = dp().cm;
    // The writer has reported the failure with the file name, and the file that was there stays.
    if (!SaveModelTech(namer, k))
        return keepOld();
    // The flag, the export and the closing with 1 come only after the file has been written.
    SetModelTechFlag(true);
    if (CheckBox1->isChecked() && AccountingExportHook)
        AccountingExportHook(doc);
    done(1);
}

// The dialog is created at the first call, with the window active then as its parent, and used
// again later. If that window is destroyed, the QPointer turns null and the next call creates a
// new dialog. Returns 1 after a write and 2 after Cancel.
int32_t ExecOpWtDlg()
{
    static QPointer<TOpWtDlg> dialog;
    if (!dialog)
        dialog = new TOpWtDlg(QApplication::activeWindow());
    return dialog->exec();
}
