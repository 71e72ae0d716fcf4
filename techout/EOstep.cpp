/*
 * Runs an export of technologies from a prepared list through three dialogs: TEOstep shows the
 * list and exports it, Teostep2 writes it from the checked models, and Teostep1 edits the folder,
 * program and parameters. They exchange data through the list file and the stored settings, which
 * are loaded again for each action, so TEOstep calls Refresh after either of the others closes.
 * Texts and contents are set at every showing, not in the constructors, because each dialog is
 * made once and then used again.
 */
#include "EOstep.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_modcat.h"
#include "d_modsel.h"
#include "d_msg.h"
#include "dt_windows.h"
#include "ex_eostep.h"
#include "p_dialogs.h"
#include "p_path.h"
#include "te_modelboxes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

QString Msg(const char *key, const char16_t *deflt)
{
    return TechMsg(QLatin1String(key), QString::fromUtf16(deflt));
}

QPushButton *Button(QWidget *owner, const char *name)
{
    auto *b = new QPushButton(owner);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel *Label(QWidget *owner, const char *name)
{
    auto *l = new QLabel(owner);
    l->setObjectName(QLatin1String(name));
    return l;
}

QListWidget *List(QWidget *owner, const char *name)
{
    auto *l = new QListWidget(owner);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The wait cursor for the time of an export, put back however it ends.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    // Override cursors form a stack, so a copy would take off one cursor too many when it is
    // destroyed.
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

void ReportDone(const QString &file)
{
    ShowInformation(SubstStr(Msg("TEO15", u"Выгрузка завершена в %s"), file));
}

} // namespace

// ---- Teostep1 ---------------------------------------------------------------------------------------------

Teostep1::Teostep1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("eostep1"));
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(360);
        return e;
    };
    LabeledEdit1 = edit("LabeledEdit1");
    LabeledEdit2 = edit("LabeledEdit2");
    LabeledEdit3 = edit("LabeledEdit3");
    EditLabel1 = Label(this, "EditLabel1");
    EditLabel2 = Label(this, "EditLabel2");
    EditLabel3 = Label(this, "EditLabel3");
    Button1 = Button(this, "Button1");
    Button2 = Button(this, "Button2");
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label1 = Label(this, "Label1");
    Label1->setWordWrap(true);
    OkBtn = Button(this, "OkBtn");
    // Enter in one of the text boxes then works as a click on this button.
    OkBtn->setDefault(true);
    CancelBtn = Button(this, "CancelBtn");

    auto *grid = new QGridLayout;
    // Headings span both columns. The first two boxes share their row with a browse button, and
    // the third, which has none, takes the whole width.
    grid->addWidget(EditLabel1, 0, 0, 1, 2);
    grid->addWidget(LabeledEdit1, 1, 0);
    grid->addWidget(Button1, 1, 1);
    grid->addWidget(EditLabel2, 2, 0, 1, 2);
    grid->addWidget(LabeledEdit2, 3, 0);
    grid->addWidget(Button2, 3, 1);
    grid->addWidget(EditLabel3, 4, 0, 1, 2);
    grid->addWidget(LabeledEdit3, 5, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(CheckBox1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void Teostep1::FormActivate()
{
    setWindowTitle(Msg("TEO08", u"Установки"));
    EditLabel1->setText(Msg("TEO18", u"Путь выгрузки"));
    EditLabel2->setText(Msg("TEO19", u"Приложение"));
    EditLabel3->setText(Msg("TEO20", u"Параметры"));
    CheckBox1->setText(Msg("TEO21", u"Экспорт в 1С"));
    Label1->setText(Msg("TEO22", u"Сюда пишется счетчик выгрузок COUNT.DAT. Его удаление обнулит счетчик! "));
    Button1->setText(QStringLiteral("..."));
    Button2->setText(QStringLiteral("..."));
    OkBtn->setText(Msg("TEO06", u"Ok"));
    CancelBtn->setText(Msg("TEO07", u"Отмена"));
    const TExportSettings s = LoadExportSettings();
    LabeledEdit1->setText(s.dir);
    LabeledEdit2->setText(s.run);
    LabeledEdit3->setText(s.runParam);
    CheckBox1->setChecked(s.active);
    // Taken last, once every box is filled: OkBtnClick compares with it, and a snapshot taken
    // earlier would make the loaded values look like edits.
    shown_ = ControlValues(this);
}

void Teostep1::Button1Click()
{
    QString folder;
    // The stored folder ends with a slash, so "/out" becomes "/out/" and "/out/" stays. A
    // cancelled choice leaves the box alone.
    if (DialogService().FolderDialog(EditLabel1->text(), LocalPath(LabeledEdit1->text()), folder))
        LabeledEdit1->setText(folder.endsWith(u'/') ? folder : folder + u'/');
}

void Teostep1::Button2Click()
{
    TFileDialogRequest request;
    request.title = EditLabel2->text();
    request.initialDir = QFileInfo(LocalPath(LabeledEdit2->text())).absolutePath();
    request.mustExist = true;
    QString file;
    // Cancelling the file choice empties the box, so no program is named; Button1Click, by
    // contrast, keeps its text.
    LabeledEdit2->setText(DialogService().FileDialog(request, file) ? file : QString());
}

void Teostep1::OkBtnClick()
{
    // The settings as they were shown are not written again.
    if (ControlValues(this) != shown_)
        SaveExportSettings(LabeledEdit1->text(), LabeledEdit2->text(), LabeledEdit3->text(),
                           CheckBox1->isChecked());
    // The dialog closes with mrOk whether or not something had to be written.
    done(mrOk);
}

void Teostep1::showEvent(QShowEvent *event)
{
    // Filling comes before the base class handles the event, so the window appears with its texts
    // and values in place.
    FormActivate();
    QDialog::showEvent(event);
}

// ---- Teostep2 ---------------------------------------------------------------------------------------------

Teostep2::Teostep2(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("eostep2"));
    InitDlgProcessor(dp);
    dp.cm.stpath = true;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    CheckListBox1 = List(this, "CheckListBox1");
    ListBox1 = List(this, "ListBox1");
    ListBox1->setMaximumWidth(120);
    OkBtn = Button(this, "OkBtn");
    OkBtn->setDefault(true);
    CancelBtn = Button(this, "CancelBtn");
    Button1 = Button(this, "Button1");

    auto *lists = new QHBoxLayout;
    lists->addWidget(CheckListBox1, 3);
    lists->addWidget(ListBox1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ComboBox1);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(420, 480);

    // The model list follows the chosen base. FormActivate blocks this signal while it fills the
    // box and calls ListModels itself.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ListModels(); });
    connect(CheckListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { CheckListBox1Click(CheckListBox1->row(item)); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void Teostep2::FormActivate()
{
    setWindowTitle(Msg("TEO23", u"Выбор изделий"));
    OkBtn->setText(Msg("TEO24", u"OK"));
    CancelBtn->setText(Msg("TEO07", u"Отмена"));
    Button1->setText(Msg("TEO25", u"Изменить"));
    ClearModelListFilter();
    TModelCombo bases;
    FillModelBaseCombo(bases, dp, false);
    {
        // Filling the box changes its index, which would run ListModels on a half-filled list. The
        // block ends with these braces, and the one call below then does the work.
        const QSignalBlocker block(ComboBox1);
        ShowModelCombo(bases, ComboBox1);
    }
    ListModels();
}

// Rebuilds the model list for the base shown in the box, every model checked. The base must be set
// before the rescan, which works on it. Check marks the user had changed are lost, as the items
// are made anew.
void Teostep2::ListModels()
{
    SetModelBaseFromCombo(ReadModelCombo(ComboBox1), dp);
    TModelListBox box;
    RescanModelList(box, dp, lb);
    CheckListBox1->clear();
    // The technologies shown belonged to a model of the former list, and no model is clicked yet.
    ListBox1->clear();
    for (const QString &entry : box.items) {
        // Giving the list as parent also appends the item to it, and the list deletes it on clear.
        auto *item = new QListWidgetItem(entry, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The check state is what makes the box appear; an item without one is drawn as plain
        // text.
        item->setCheckState(Qt::Checked);
    }
}

void Teostep2::CheckListBox1Click(int32_t row)
{
    // Emptied before the row is tested, so a row outside the list leaves no technologies of
    // another model on show.
    ListBox1->clear();
    if (row < 0 || row >= CheckListBox1->count())
        return;
    SetModelByListEntry(dp, CheckListBox1->item(row)->text());
    ListBox1->addItems(ListModelTechs(dp.cm));
}

// Turns every mark over instead of setting it: right after a fill all models become unchecked, and
// with 3 of 10 checked the other 7 become the choice.
void Teostep2::Button1Click()
{
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        QListWidgetItem *item = CheckListBox1->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void Teostep2::OkBtnClick()
{
    const TExportSettings settings = LoadExportSettings();
    const QString listFile = ExportListFileName(settings);
    // An existing list is never overwritten. The dialog stays open after the warning, and the old
    // list has to be removed first, which ClearClick of the main dialog does.
    if (QFileInfo::exists(ResolveCase(listFile))) {
        ShowWarning(SubstStr(Msg("TEO26", u"Файл существует %s"), listFile));
        return;
    }
    // The list holds the bare names, whatever marks the catalogue puts before them.
    dlgprocessor model = dp;
    QStringList names;
    // From the bare name back to the list entry: BuildExportList asks by name, while a model is
    // selected by its entry.
    QHash<QString, QString> entryOf;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked) {
            // The models are selected in the working copy, not in the record the dialog itself
            // uses for its lists.
            SetModelByListEntry(model, CheckListBox1->item(i)->text());
            names << model.cm.name;
            entryOf.insert(model.cm.name, CheckListBox1->item(i)->text());
        }
    // The function gets names only and calls back for the technologies of each. The lambda refers
    // to locals of this method, so it must not be kept beyond the call.
    const QStringList lines = BuildExportList(names, dp.cm.pathid, [&](const QString &name) {
        SetModelByListEntry(model, entryOf.value(name));
        return ListModelTechs(model.cm);
    });
    // The folder has to exist before the file can be saved in it. If either step fails, the dialog
    // stays open with its check marks, so the user can try again.
    if (MakeExportFolder(settings) && SaveExportTextFile(listFile, lines))
        done(mrOk);
}

void Teostep2::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

// ---- TEOstep ----------------------------------------------------------------------------------------------

TEOstep::TEOstep(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EOstep"));
    Label1 = Label(this, "Label1");
    Label2 = Label(this, "Label2");
    ListBox1 = List(this, "ListBox1");
    // The right-click menu is built by Qt from the actions added to the list, so no handler for
    // the menu itself is needed.
    ListBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto action = [this](const char *name) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        ListBox1->addAction(a);
        return a;
    };
    ClearItem = action("ClearItem");
    CreateItem = action("CreateItem");
    ExitItem = action("ExitItem");
    OkBtn = Button(this, "OkBtn");
    CancelBtn = Button(this, "CancelBtn");
    SetupBtn = Button(this, "SetupBtn");

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SetupBtn);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(Label2);
    layout->addLayout(buttons);
    resize(420, 440);

    connect(ClearItem, &QAction::triggered, this, [this] { ClearClick(); });
    connect(CreateItem, &QAction::triggered, this, [this] { CreateClick(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(SetupBtn, &QPushButton::clicked, this, [this] { SetupClick(); });
}

// Brings the window in line with the disk: texts, counter, list and buttons. Nothing is remembered
// between calls, so call it after anything that changes the list file or the settings.
void TEOstep::Refresh()
{
    setWindowTitle(Msg("TEO01", u"Экспорт Остепин"));
    Label2->setText(Msg("TEO02", u"Создать список - правая кнопка мыши"));
    ClearItem->setText(Msg("TEO03", u"Очистить"));
    CreateItem->setText(Msg("TEO04", u"Создать"));
    ExitItem->setText(Msg("TEO05", u"Выход"));
    OkBtn->setText(Msg("TEO06", u"Ok"));
    CancelBtn->setText(Msg("TEO07", u"Отмена"));
    SetupBtn->setText(Msg("TEO08", u"Установки"));

    ListBox1->clear();
    const TExportSettings settings = LoadExportSettings();
    Label1->setText(SubstInt(Msg("TEO09", u"Счетчик: %i"), ReadExportCounter(settings)));
    QStringList lines;
    // The file is read only when it exists, so a missing list simply shows as empty.
    if (QFileInfo::exists(ResolveCase(ExportListFileName(settings))) &&
        ReadExportListFile(ExportListFileName(settings), lines))
        for (const QString &line : lines)
            ListBox1->addItem(ExportListEntryText(line));
    // The buttons exclude each other: an empty list can only be created, a filled one can be
    // cleared or exported. This fits Teostep2, which refuses to write over an existing list.
    const bool any = ListBox1->count() > 0;
    ClearItem->setEnabled(any);
    CreateItem->setEnabled(!any);
    OkBtn->setEnabled(any);
}

void TEOstep::FormActivate()
{
    const QString listFile = ExportListFileName(LoadExportSettings());
    // A missing list is only a warning. The window still opens, empty, with the create command
    // enabled.
    if (!QFileInfo::exists(ResolveCase(listFile)))
        ShowWarning(SubstStr(Msg("TEO10", u"Файл %s не найден!"), listFile));
    Refresh();
}

// Exports the list shown. An empty list or a list file in use ends in a warning with the dialog
// left open; once the export has been tried, the dialog closes.
void TEOstep::OkBtnClick()
{
    if (ListBox1->count() == 0) {
        ShowWarning(Msg("TEO11", u"Список пуст"));
        return;
    }
    const TExportSettings settings = LoadExportSettings();
    if (FileInUse(ExportListFileName(settings))) {
        ShowWarning(Msg("TEO12", u"Ошибка доступа:") + u' ' + ExportListFileName(settings));
        return;
    }
    QString outFile;
    bool ok = false;
    {
        TWaitCursor wait;
        // Blocks a second start during the run. Refresh enables the button again, either below
        // after success or at the next showing.
        OkBtn->setEnabled(false);
        // The callback moves the selection to the row being exported, so the list shows the
        // progress. The wait cursor ends with this block, before the report is shown.
        ok = ExportList(settings, QDateTime::currentDateTime(), outFile,
                        [this](int32_t row) { ListBox1->setCurrentRow(row); });
    }
    if (ok) {
        Refresh();
        ReportDone(outFile);
        QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
        // The program start stands first in the condition, so it runs even when there is no parent
        // window; the window is brought to the front only after a successful start.
        if (StartExportProgram(settings) && main)
            main->activateWindow();
    }
    done(mrOk);
}

void TEOstep::ClearClick()
{
    // Only the answer 0 goes on to delete; any other leaves the list as it is.
    if (AskYesNo(Msg("TEO17", u"Очистить список?"), true) != 0)
        return;
    QFile::remove(ResolveCase(ExportListFileName(LoadExportSettings())));
    Refresh();
}

void TEOstep::CreateClick()
{
    // The result is not needed: whether a list was written or the choice cancelled, Refresh finds
    // out from the file.
    eostep2().exec();
    Refresh();
}

void TEOstep::SetupClick()
{
    eostep1().exec();
    // New settings can point to another list file and another counter, so both are read again.
    Refresh();
}

// Exports the given document directly, without the list or any control of the dialog. It reports
// only success; after a failure this method itself shows nothing.
void TEOstep::ExportCurrent(const Ops &doc)
{
    QString outFile;
    bool ok = false;
    {
        TWaitCursor wait;
        ok = ExportDocument(doc, LoadExportSettings(), QDateTime::currentDateTime(), outFile);
    }
    if (ok)
        ReportDone(outFile);
}

void TEOstep::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

// ---- instances --------------------------------------------------------------------------------------------

namespace
{
template <class T> T &Instance(QPointer<T> &dialog)
{
    // The QPointer turns null when a parent window takes the dialog down with it, and the next
    // call then makes a new one. The parent is whatever window is active at that moment, and it
    // stays the parent for later calls.
    if (!dialog)
        dialog = new T(QApplication::activeWindow());
    return *dialog;
}
} // namespace

TEOstep &EOstep()
{
    static QPointer<TEOstep> dialog;
    return Instance(dialog);
}

Teostep1 &eostep1()
{
    static QPointer<Teostep1> dialog;
    return Instance(dialog);
}

Teostep2 &eostep2()
{
    static QPointer<Teostep2> dialog;
    return Instance(dialog);
}

// Returns the code given to done(): mrCancel from the cancel button, mrOk after an attempted
// export.
int32_t ExecEOstep()
{
    return EOstep().exec();
}
