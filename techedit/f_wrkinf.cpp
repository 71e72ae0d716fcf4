/*
 * Edits the working settings: three folders, the undo depth, the autosave interval and whether
 * window parameters are kept. Each showing fills the boxes through FormShow from the stored
 * settings and keeps a snapshot of the control values in shownValues_. OK compares against that
 * snapshot, and when something changed StoreControls moves the boxes into the global settings and
 * saves them, after which the folders are checked. A whole set of settings can also be loaded from
 * or saved to a chosen file while the dialog is open.
 */
#include "f_wrkinf.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_moddlg.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dt_folders.h"
#include "dt_progset.h"
#include "dt_techset.h"
#include "p_dialogs.h"
#include "p_path.h"
#include "te_dlgbody.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
template <class T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

const QString SecWrkinf = QStringLiteral("Technolog");

// A blank box would make every database file name relative, so it keeps the folder of the moment.
void TakeFolder(const QLineEdit *edit, QString &folder)
{
    const QString text = TrimStr(edit->text());
    if (!text.isEmpty())
        folder = AddBackslash(LocalPath(text));
}
} // namespace

TWrkInfDlg::TWrkInfDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WrkInfDlg"));
    setWindowTitle(Tech("T810", u"Установки"));
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);

    auto *folders = new QGridLayout;
    const auto folderRow = [&](int row, const QString &caption, const char *editName, const char *buttonName,
                               QLineEdit *&edit, QPushButton *&button) {
        folders->addWidget(new QLabel(caption, body), row, 0);
        edit = Named(new QLineEdit(body), editName);
        edit->setMinimumWidth(360);
        folders->addWidget(edit, row, 1);
        button = Named(new QPushButton(QStringLiteral("..."), body), buttonName);
        button->setMaximumWidth(32);
        folders->addWidget(button, row, 2);
        // The pointer is copied into the handler, because edit is a reference parameter whose
        // scope ends with this call of folderRow.
        connect(button, &QPushButton::clicked, this, [this, e = edit] { ChooseFolder(e); });
    };
    folderRow(0, Tech("T811", u"Операции"), "OpsFolderEdit", "OpsFolderBtn", OpsFolderEdit, OpsFolderBtn);
    folderRow(1, Tech("T812", u"Узлы"), "NodesFolderEdit", "NodesFolderBtn", NodesFolderEdit, NodesFolderBtn);
    folderRow(2, Tech("T813", u"Рисунки"), "PicsFolderEdit", "PicsFolderBtn", PicsFolderEdit, PicsFolderBtn);
    layout->addLayout(folders);

    auto *numbers = new QGridLayout;
    auto *undoLabel = new QLabel(Tech("T814", u"Число шагов (0-499)"), body);
    numbers->addWidget(undoLabel, 0, 0);
    UndoEdit = Named(new QLineEdit(body), "UndoEdit");
    UndoEdit->setMaximumWidth(80);
    // 0 steps turns Undo off from the next start: it is typed, never taken from a box left empty.
    MarkRequired(UndoEdit, undoLabel->text());
    numbers->addWidget(UndoEdit, 0, 1);
    AutoSaveCheck = Named(new QCheckBox(Tech("T816", u"Автосохранение (мин)"), body), "AutoSaveCheck");
    numbers->addWidget(AutoSaveCheck, 1, 0);
    AutoSaveEdit = Named(new QLineEdit(body), "AutoSaveEdit");
    AutoSaveEdit->setMaximumWidth(80);
    // The interval is kept whether the autosave is on or not, and none is no interval.
    MarkRequired(AutoSaveEdit, AutoSaveCheck->text());
    numbers->addWidget(AutoSaveEdit, 1, 1);
    numbers->setColumnStretch(2, 1);
    layout->addLayout(numbers);
    SaveWinCheck = Named(new QCheckBox(Tech("T817", u"Сохранять параметры окна"), body), "SaveWinCheck");
    layout->addWidget(SaveWinCheck);

    auto *setBox = new QGroupBox(Tech("T818", u" Установки "), body);
    auto *setLayout = new QHBoxLayout(setBox);
    LoadSetBtn = Named(new QPushButton(Tech("T819", u"Загрузить"), setBox), "LoadSetBtn");
    SaveSetBtn = Named(new QPushButton(Tech("T820x", u"Сохранить"), setBox), "SaveSetBtn");
    setLayout->addWidget(LoadSetBtn);
    setLayout->addWidget(SaveSetBtn);
    setLayout->addStretch();
    layout->addWidget(setBox);
    layout->addStretch();

    OKBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = Named(new QPushButton(Tech("T821", u"Отмена"), this), "CancelBtn");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    LayOutScrolledDialog(*this, body, buttons);
    // The natural size comes first and is then fitted to the screen; in the other order this
    // resize would undo the fitting.
    resize(sizeHint());
    FitDialogToScreen(*this);

    connect(LoadSetBtn, &QPushButton::clicked, this, [this] { LoadSetBtnClick(); });
    connect(SaveSetBtn, &QPushButton::clicked, this, [this] { SaveSetBtnClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // A false result, from a refused number or a failed folder check, leaves the dialog open
        // for correction.
        if (OKBtnClick())
            done(mrOk);
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TWrkInfDlg::FormShow()
{
    LoadWorkInfo();
    // The value already in memory serves as the default, so a missing key, or no RegIni at all,
    // leaves the undo depth as it is.
    if (RegIni)
        memory = RegIni->ReadInteger(SecWrkinf, QStringLiteral("memory"), memory);
    OpsFolderEdit->setText(TechDBFolder);
    NodesFolderEdit->setText(TechNodeFolder);
    PicsFolderEdit->setText(TechPicFolder);
    UndoEdit->setText(QString::number(memory));
    AutoSaveCheck->setChecked(AutoSaveOn);
    AutoSaveEdit->setText(KeptShortText(AutoSaveMinutes));
    SaveWinCheck->setChecked(RegIni && RegIni->ReadBool(SecWrkinf, QStringLiteral("savemwinparam"), false));
}

bool TWrkInfDlg::StoreControls()
{
    const TTypedNumbers typed;
    const float minutes = EditFloatClamped(AutoSaveEdit, 0.5f, 30.0f);
    const int32_t depth = EditIntClamped(UndoEdit, 0, 499);
    // Both numbers are settled before anything is assigned, so one refused box leaves the folders,
    // the autosave settings and the undo depth untouched. The limits are 0.5 to 30 for the
    // interval and 0 to 499 for the depth.
    if (typed.Refused())
        return false;
    TakeFolder(OpsFolderEdit, TechDBFolder);
    TakeFolder(NodesFolderEdit, TechNodeFolder);
    TakeFolder(PicsFolderEdit, TechPicFolder);
    AutoSaveOn = AutoSaveCheck->isChecked();
    AutoSaveMinutes = minutes;
    memory = depth;
    // The result is kept for OKBtnClick, which repeats the save only if this one succeeded. The
    // undo depth is not written to RegIni here but there, once the folder check has passed.
    infoWritten_ = SaveWorkInfo();
    if (RegIni)
        RegIni->WriteBool(SecWrkinf, QStringLiteral("savemwinparam"), SaveWinCheck->isChecked());
    return true;
}

bool TWrkInfDlg::OKBtnClick()
{
    // Nothing changed: the settings stay as stored, the keys a fresh home lacks included; the folders are
    // still checked.
    if (ControlValues(this) == shownValues_)
        return CheckSettingsFolders();
    if (!StoreControls())
        return false;
    if (!CheckSettingsFolders())
        return false;
    // A file that could not be written has been named once; the same write would only fail again.
    if (infoWritten_)
        SaveWorkInfo();
    if (RegIni)
        RegIni->WriteInteger(SecWrkinf, QStringLiteral("memory"), memory);
    return true;
}

void TWrkInfDlg::LoadSetBtnClick()
{
    if (!RegIni || !RegIni->GetOpenFileName())
        return;
    RegIni->LoadFromFile(RegIni->filename);
    // Shows the loaded values but leaves shownValues_ as it was at opening: opened with 50 undo
    // steps and loaded with 100, the dialog counts as changed and OK stores it.
    FormShow();
    LoadTechSettings();
}

void TWrkInfDlg::SaveSetBtnClick()
{
    if (!RegIni || !RegIni->GetSaveFileName())
        return;
    // The boxes are stored first so that the exported set holds what the user sees; a refused
    // number means no file is written.
    if (!StoreControls())
        return;
    if (!ExportTechSettings(RegIni->filename))
        ShowWriteError(RegIni->filename);
}

void TWrkInfDlg::ChooseFolder(QLineEdit *edit)
{
    QString folder;
    // Starts from the folder now in the box; a cancelled choice leaves the box alone, and an
    // accepted one changes only the box until StoreControls runs.
    if (ChooseFolderByDialog(LocalPath(TrimStr(edit->text())), folder))
        edit->setText(folder);
}

void TWrkInfDlg::showEvent(QShowEvent *event)
{
    FormShow();
    // Taken after FormShow has filled the boxes; a snapshot from before could make unchanged
    // settings look edited.
    shownValues_ = ControlValues(this);
    QDialog::showEvent(event);
}

TWrkInfDlg &WrkInfDialog(QWidget *owner)
{
    static QPointer<TWrkInfDlg> dialog;
    // The pointer turns null when the owner destroys the dialog, and a new one is made on the next
    // call.
    if (!dialog)
        dialog = new TWrkInfDlg(owner);
    return *dialog;
}

int32_t ExecWrkInfDlg(QWidget *owner)
{
    return WrkInfDialog(owner).exec();
}
