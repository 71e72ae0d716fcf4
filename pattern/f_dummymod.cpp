/*
 * Runs a dialog that picks or creates a model by code, name and size within a model base. Each
 * show copies the caller's selection into a working model record and fills the edits from it.
 * Choosing a base and pressing OK change that record first; the caller's selection, held by
 * reference in d, is written only when Button1Click succeeds. Cancel therefore leaves it as it
 * was, though d must outlive the window.
 */
#include "f_dummymod.h"

#include "d_Common.h"
#include "d_editbox.h"
#include "d_modcat.h"
#include "d_msg.h"
#include "d_syst.h"
#include "p_dialogs.h"
#include "p_path.h"
#include "te_modelboxes.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QLineEdit *NewEdit(QWidget *owner, const char *name)
{
    auto *edit = new QLineEdit(owner);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The label's object name is the edit's with "Label" added, so LabeledEdit1 gets
// LabeledEdit1Label. The owner deletes both widgets.
QLabel *NewEditLabel(QWidget *owner, const char *name, const QString &text, QLineEdit *edit)
{
    auto *label = new QLabel(text, owner);
    label->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
    label->setBuddy(edit);
    return label;
}
} // namespace

Tdummymod::Tdummymod(dlgprocessor &d, QWidget *parent)
    : QDialog(parent), model(std::make_unique<ModelRec>()), d(d)
{
    setObjectName(QStringLiteral("dummymod"));
    setWindowTitle(SysMsg(QStringLiteral("cm311"), QStringLiteral("Model")));
    InitModelRec(*model, false);

    LabeledEdit1 = NewEdit(this, "LabeledEdit1");
    RefuseUnfitNameChars(LabeledEdit1);
    LabeledEdit2 = NewEdit(this, "LabeledEdit2");
    LabeledEdit3 = NewEdit(this, "LabeledEdit3");
    RefuseCharsOutsideCodePage(LabeledEdit3);
    LabeledEdit1Label = NewEditLabel(this, "LabeledEdit1",
                                     SysMsg(QStringLiteral("sm64"), QStringLiteral("Code")), LabeledEdit1);
    LabeledEdit2Label = NewEditLabel(this, "LabeledEdit2",
                                     SysMsg(QStringLiteral("cm312"), QStringLiteral("Name")), LabeledEdit2);
    LabeledEdit3Label = NewEditLabel(this, "LabeledEdit3",
                                     SysMsg(QStringLiteral("cm313"), QStringLiteral("Size")), LabeledEdit3);
    Label1 = new QLabel(SysMsg(QStringLiteral("cm314"), QStringLiteral("Path")), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(SysMsg(QStringLiteral("b01"), QStringLiteral("Отмена")), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *form = new QVBoxLayout(this);
    for (auto [label, edit] :
         {std::pair{LabeledEdit1Label, LabeledEdit1}, std::pair{LabeledEdit2Label, LabeledEdit2},
          std::pair{LabeledEdit3Label, LabeledEdit3}}) {
        form->addWidget(label);
        form->addWidget(edit);
    }
    form->addWidget(Label1);
    form->addWidget(ComboBox1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    form->addLayout(buttons);
    resize(360, 280);

    // The activated signal comes from a user's choice alone, so filling the box in FormActivate
    // does not run ComboBox1Change.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    // The window closes only on success; after a refusal it stays open with the typed text in
    // place.
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (Button1Click())
            done(mrOk);
    });
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// The record and the edits are refreshed before the window appears, so one window object can be
// shown again for a changed selection.
void Tdummymod::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void Tdummymod::FormActivate()
{
    setWindowTitle(SysMsg(QStringLiteral("cm311"), QStringLiteral("Model")));
    model->dp = d;
    // LoadModel gets a copy of the naming fields, so the record it fills is not also its own
    // argument.
    modelnamer namer = model->dp.cm;
    if (!LoadModel(*model, namer, false)) {
        // The selection is copied again so that nothing a failed load left in it remains. A table
        // with one size, named after the caller's size, then makes csize 1 refer to an existing
        // entry.
        model->dp = d;
        model->sz.nsizes = 1;
        model->sz.sizedef[1] = d.cm.csname;
        model->dp.csize = 1;
        model->dp.cm.csname = d.cm.csname;
        model->dp.cm.modelname = d.cm.modelname;
    }
    LabeledEdit1->setText(model->dp.cm.name);
    LabeledEdit2->setText(model->dp.cm.modelname);
    LabeledEdit3->setText(model->dp.cm.csname);
    TModelCombo bases;
    FillModelBaseCombo(bases, model->dp, true);
    ShowModelCombo(bases, ComboBox1);
}

void Tdummymod::ComboBox1Change()
{
    // stpath goes on first, so the base is applied to a selection that follows the bases' path
    // rule.
    model->dp.cm.stpath = true;
    SetModelBaseFromCombo(ReadModelCombo(ComboBox1), model->dp);
}

// Checks the code, then loads the model it names or starts an empty one, applies the typed name
// and size, and saves. Each failure returns before d is assigned, so the caller never receives a
// half-made selection; the working record may already have changed by then.
bool Tdummymod::Button1Click()
{
    // The code names the model's folder in the base: a path typed here would make a model elsewhere.
    const QString code = LabeledEdit1->text().trimmed();
    if (const QString unfit = UnfitNameChars(code); !unfit.isEmpty()) {
        WarnUnfitNameChars(unfit);
        return false;
    }
    // This second test refuses a code that has no unfit characters but still is not a plain name.
    // It stands before the code is put into the selection and before a folder is made.
    if (!IsPlainName(code)) {
        ShowWarning(SubstStr(
            SysMsg(QStringLiteral("mdlg01"), QStringLiteral("Недопустимый код модели: \"%s\"")), code));
        return false;
    }
    // dp refers into the working record, so loading or clearing that record can change what dp
    // shows.
    dlgprocessor &dp = model->dp;
    SetModelByListEntry(dp, QStringLiteral(" ") + code);
    const QString file = ModelFileName(dp.cm);
    // An empty file name counts as a model that does not exist, which leads to the branch for a
    // new one.
    const bool exists = !file.isEmpty() && FileFound(file);
    if (exists) {
        // A model that cannot be read is never saved over with what was not read; the box names its file.
        modelnamer namer = dp.cm;
        if (!LoadModel(*model, namer, true))
            return false;
    } else {
        // A new model starts empty: the pieces and sets of the model the window was opened on are not its
        // own.
        ClearModelRec(*model);
    }
    // A model that is there, named and sized as it was, is chosen, not written again.
    bool unchanged = exists && model->name == LabeledEdit2->text();
    // The typed name is written after the load, which would otherwise put the stored name back
    // over it.
    dp.cm.modelname = LabeledEdit2->text();
    model->name = LabeledEdit2->text();
    dp.cm.csname = LabeledEdit3->text();
    if (exists) {
        const int32_t size = FindSizeByName(model->sz, dp.cm.csname);
        // An unknown size name keeps the size the model had.
        if (size > 0) {
            // The comparison must precede the two assignments below, which would make it true each
            // time. If the model stood at size 3 and the typed name belongs to size 5, unchanged
            // turns false and the model is saved with csize 5.
            unchanged = unchanged && dp.csize == size && dp.usesize[std::size_t(size)];
            dp.csize = uint16_t(size);
            dp.usesize[std::size_t(size)] = true;
        }
    } else {
        // A new model gets a table of one size, and slot 1 is at once in use, chosen and current,
        // so table and selection agree.
        ClearSizeRec(model->sz);
        model->sz.nsizes = 1;
        model->sz.sizedef[1] = dp.cm.csname;
        model->sz.usesize[1] = true;
        dp.csize = 1;
        dp.usesize[1] = true;
    }
    if (unchanged) {
        d = dp;
        return true;
    }
    const QString folder = MakeModelFolder(dp.cm);
    // mkpath also succeeds when the folder is already there, so saving a changed model passes here
    // too. With no folder to name, the message shows the code instead.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        ShowWriteError(folder.isEmpty() ? code : folder);
        return false;
    }
    if (!SaveModelRec(*model))
        return false;
    // The caller's selection is replaced last, after the record has been written.
    d = dp;
    return true;
}
