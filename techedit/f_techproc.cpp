/*
 * Runs two windows over the technique groups, each group being a file with one section per
 * technique. The techniques window shows a tab per group and loads the active one into its grid;
 * edits raise the changed flag, and leaving a group first passes the question in MayLeave, which
 * can write the grid back. The group dialog hands its answer over in currentgroup, which follows
 * the name box, and the techniques window then rebuilds its tabs from the group list. Tabs are
 * rebuilt with their signals blocked, so loading the grid is a separate step that the caller takes
 * after BuildTabs.
 */
#include "f_techproc.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "dt_techniques.h"
#include "dt_techset.h"
#include "dt_windows.h"
#include "p_dialogs.h"
#include "p_filestamp.h"
#include "p_inifile.h"
#include "p_path.h"
#include "te_techgrid.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
QPushButton *Button(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The window is kept for the run but follows whoever opens it, so that it takes input beside a modal owner.
template <class T> T &KeptWindow(QPointer<T> &window, QWidget *owner)
{
    // A window is destroyed along with its parent, and the QPointer then turns null, so the next
    // call makes a new one. Passing the old window flags keeps it a window of its own: setParent
    // with the parent alone would embed it in the owner. A visible window is left where it is,
    // because setParent hides it.
    if (!window)
        window = new T(owner);
    else if (window->parentWidget() != owner && !window->isVisible())
        window->setParent(owner, window->windowFlags());
    return *window;
}

QPointer<TOperProcGrps> operProcGrps;
QPointer<TTechProc> techProc;

// The group whose tab becomes active when the tabs are built with that group asked for: the group itself when
// it is listed, else the first group, else none.
QString GroupShownFor(const QStringList &groups, const QString &active)
{
    // The match ignores case but returns the listed spelling, which BuildTabs needs for its exact
    // indexOf: with groups "A" and "B", asking for "b" gives "B" and so tab 1.
    for (const QString &g : groups)
        if (!active.isEmpty() && g.compare(active, Qt::CaseInsensitive) == 0)
            return g;
    return groups.isEmpty() ? QString() : groups.first();
}

bool GroupHasTechniques(const QString &group)
{
    QStringList sections;
    TIniFile(ResolveCase(GetTechniqueFileName(group))).ReadSections(sections);
    return std::any_of(sections.begin(), sections.end(),
                       [](const QString &section) { return !TrimStr(section).isEmpty(); });
}

// Rows typed while no group exists have nowhere to go; the user is told how to give them one.
void SayNoTechniqueGroup()
{
    ShowWarning(Tech("TTECHPROCNOGROUP",
                     u"Нет группы приемов, в которую записать строки. Создайте или выберите "
                     u"группу кнопкой «Выбор группы»; строки останутся в таблице."));
}
} // namespace

// ---- TOperProcGrps --------------------------------------------------------------------------------------

TOperProcGrps::TOperProcGrps(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("OperProcGrps"));
    setWindowTitle(Tech("T1260", u"Группы приемов"));
    FolderLabel = new QLabel(this);
    FolderLabel->setObjectName(QStringLiteral("FolderLabel"));
    FolderLabel->setWordWrap(true);
    GroupList = new QListWidget(this);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    NameEdit = new QLineEdit(QStringLiteral("Приемы - новая группа "), this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    ProcLabel = new QLabel(this);
    ProcLabel->setObjectName(QStringLiteral("ProcLabel"));
    auto *ok = Button(this, "OKBtn", QStringLiteral("OK"));
    ok->setDefault(true);
    auto *cancel = Button(this, "CancelBtn", Tech("T1263", u"Отмена"));
    auto *add = Button(this, "AddBtn", Tech("T1261", u"Добавить"));
    auto *change = Button(this, "ChangeBtn", Tech("T1262", u"Изменить"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FolderLabel);
    layout->addWidget(GroupList, 1);
    layout->addWidget(NameEdit);
    layout->addWidget(ProcLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(change);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(480, 420);

    connect(GroupList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { NameEdit->setText(TrimStr(item->text())); });
    connect(NameEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { currentgroup = TrimStr(text); });
    connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(add, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    connect(change, &QPushButton::clicked, this, [this] { ChangeBtnClick(); });
}

void TOperProcGrps::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void TOperProcGrps::FormActivate()
{
    setWindowTitle(Tech("T1260", u"Группы приемов"));
    // The name of a made-up group shows the user the folder the groups live in.
    FolderLabel->setText(GetTechniqueFileName(QStringLiteral("xxxxx")));
    ProcLabel->setText(currentproc);
    // Setting the text fires textChanged, which copies the trimmed name into currentgroup. The
    // caller's currentgroup is therefore proposed only when saveall is off.
    NameEdit->setText(saveall ? Tech("T1250", u"Новая группа") : currentgroup);
    FillList();
    // Needed although textChanged does the same: Qt sends that signal only when the text differs.
    // If the box already held the proposed name, currentgroup would keep the caller's old value.
    currentgroup = TrimStr(NameEdit->text());
}

void TOperProcGrps::FillList()
{
    // The names are kept in lst as well as in the widget, because OKBtnClick checks the typed name
    // against lst.
    ListTechniqueGroups(lst);
    GroupList->clear();
    GroupList->addItems(lst);
}

void TOperProcGrps::AddBtnClick()
{
    if (currentgroup.isEmpty())
        return;
    // The cleaned name goes through the box so that currentgroup is brought in line with it by
    // textChanged, and the group is created under the name the caller will read.
    NameEdit->setText(CleanGroupName(NameEdit->text()));
    CreateTechniqueGroup(NameEdit->text());
    FillList();
    // When a whole operation is being stored, adding the group is already the choice, so no
    // separate OK is asked for.
    if (saveall)
        done(mrOk);
}

void TOperProcGrps::ChangeBtnClick()
{
    const QListWidgetItem *selected = GroupList->currentItem();
    // A list can have a current item that is not selected; renaming needs a row the user really
    // sees marked, besides a new name.
    if (currentgroup.isEmpty() || !selected || !selected->isSelected())
        return;
    NameEdit->setText(CleanGroupName(NameEdit->text()));
    RenameTechniqueGroup(selected->text(), NameEdit->text());
    // Refilling deletes the list's items, so selected must not be used after this call.
    FillList();
}

void TOperProcGrps::OKBtnClick()
{
    // The test reads currentgroup at the moment it is called, so its second use below checks the
    // cleaned name, which may match a listed group where the typed one did not.
    const auto listed = [this] {
        return std::any_of(lst.begin(), lst.end(), [this](const QString &g) {
            return g.compare(currentgroup, Qt::CaseInsensitive) == 0;
        });
    };
    currentgroup = TrimStr(NameEdit->text());
    // A listed name is taken as it stands, without cleaning, so an existing group can be chosen
    // whatever its spelling.
    if (listed()) {
        done(mrOk);
        return;
    }
    // A group that does not exist yet is made under the name the caller writes into, which must stay in the
    // folder like the names of "Добавить".
    NameEdit->setText(CleanGroupName(currentgroup));
    // No name is no choice: the dialog closes as by Cancel.
    if (currentgroup.isEmpty()) {
        done(mrCancel);
        return;
    }
    // Answer 1 is No and keeps the dialog open for another name. After a Yes the group is not
    // created here; only its name is handed back.
    if (!listed() && AskYesNo(SubstStr(Tech("T1252", u"Группы %s нет. Создать?"), currentgroup), true) == 1)
        return;
    done(mrOk);
}

// OK, Cancel and Esc all end here, so saveall and currentproc hold for one showing only and the
// caller must set them before each exec. The chosen currentgroup is kept for the caller to read.
void TOperProcGrps::done(int result)
{
    saveall = false;
    currentproc.clear();
    QDialog::done(result);
}

TOperProcGrps &OperProcGrps(QWidget *owner)
{
    return KeptWindow(operProcGrps, owner);
}

// ---- TTechProc ------------------------------------------------------------------------------------------

TTechProc::TTechProc(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TechProc"));
    setWindowTitle(Tech("T790", u"Приемы"));
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    const auto tool = [&](const char *name, const char *key, const char16_t *text, auto handler) {
        QAction *action = bar->addAction(Tech(key, text));
        action->setObjectName(QLatin1String(name));
        action->setToolTip(action->text());
        connect(action, &QAction::triggered, this, handler);
    };
    tool("GroupBtn", "T791", u"Выбор группы", [this] { ChooseGroupClick(); });
    tool("SaveDBBtn", "T792", u"Запись базы", [this] { SaveDBClick(); });
    tool("LoadTemplateBtn", "T793", u"Загрузить шаблон", [this] { LoadTemplateClick(); });
    tool("SaveTemplateBtn", "T794", u"Сохранить шаблон", [this] { SaveTemplateClick(); });
    tool("DelGroupBtn", "T795", u"Удалить группу", [this] { DeleteGroupClick(); });
    tool("AddRowBtn", "T796", u"Добавить строку", [this] { AddRowClick(); });
    tool("DelRowBtn", "T797", u"Удалить строку", [this] { DelRowClick(); });
    // close() reaches reject() through QDialog's close event, so this button asks about unsaved
    // edits just as Esc and the title bar's close button do.
    tool("ExitBtn", "T798", u"Выход", [this] { close(); });

    Grid = new TTechniqueGrid(this);
    Grid->InsertKey = [this] { AddRowClick(); };
    Grid->DeleteKey = [this] { DelRowClick(); };
    // This flag is what MayLeave goes by; changes made by code, such as inserting or deleting a
    // row, set it themselves.
    Grid->CellEdited = [this] { changed = true; };
    TabSet = new QTabBar(this);
    TabSet->setObjectName(QStringLiteral("TabSet"));
    TabSet->setShape(QTabBar::RoundedSouth);
    TabSet->setExpanding(false);
    TabSet->setUsesScrollButtons(true);
    connect(TabSet, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(Grid, 1);
    layout->addWidget(TabSet);
    resize(1000, 600);
}

QString TTechProc::ActiveGroup() const
{
    return TabSet->currentIndex() >= 0 ? TabSet->tabText(TabSet->currentIndex()) : QString();
}

void TTechProc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example on restoring a minimized
    // window. Reloading then would throw away the edits in the grid.
    if (event->spontaneous())
        return;
    setWindowTitle(Tech("T790", u"Приемы"));
    BuildTabs(QString());
    LoadGroup();
}

void TTechProc::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    // Removing tabs changes the current index, and without the blocker each change would run
    // TabChanged with its question and reload. With the tabs gone ActiveGroup is empty until the
    // next show builds them again.
    const QSignalBlocker blocker(TabSet);
    while (TabSet->count() > 0)
        TabSet->removeTab(0);
    activeTab_ = -1;
}

// Rebuilds the tabs and picks the active one, but leaves the grid alone. It also clears changed,
// so a caller that keeps the typed rows must set the flag again.
void TTechProc::BuildTabs(const QString &active)
{
    QStringList groups;
    ListTechniqueGroups(groups);
    const QSignalBlocker blocker(TabSet);
    while (TabSet->count() > 0)
        TabSet->removeTab(0);
    for (const QString &g : groups)
        TabSet->addTab(g);
    // With no groups the name looked for is empty, indexOf gives -1 and no tab is active.
    TabSet->setCurrentIndex(int32_t(groups.indexOf(GroupShownFor(groups, active))));
    activeTab_ = TabSet->currentIndex();
    changed = false;
}

void TTechProc::LoadGroup()
{
    Grid->Clear();
    Grid->NumberRows();
    const QString group = ActiveGroup();
    proclst.clear();
    // A group file that cannot be read shows no rows; it is named, and a save asks before it goes over it.
    if (!group.isEmpty())
        NoteFileSeen(GetTechniqueFileName(group));
    if (!group.isEmpty() && ReadableOrMissing(GetTechniqueFileName(group))) {
        // One cut short shows what it holds as far as it goes, named and marked like one that cannot be read.
        if (!TechniqueGroupWhole(GetTechniqueFileName(group)))
            NameDamagedFile(GetTechniqueFileName(group));
        const TIniFile file(ResolveCase(GetTechniqueFileName(group)));
        file.ReadSections(proclst);
        // Section r - 1 goes to grid row r, since row 0 is the heading. Loading ends at the first
        // blank section name or after MaxDopTimeRows rows.
        for (int32_t r = 1; r <= MaxDopTimeRows && r <= proclst.size(); ++r) {
            const QString &section = proclst[r - 1];
            if (TrimStr(section).isEmpty())
                break;
            DopTimeElem technique;
            ReadTechnique(file, section, technique);
            TechniqueToGridRow(Grid, r, technique);
        }
    }
    changed = false;
}

// Rows without a name are skipped and the rest move together: names in rows 1 and 3 give n0 = 2,
// stored at indexes 0 and 1.
void TTechProc::GridToList(DopTimeElements &techniques) const
{
    techniques = DopTimeElements();
    for (int32_t r = 1; r <= MaxDopTimeRows; ++r) {
        DopTimeElem technique;
        GridRowToTechnique(Grid, r, technique);
        if (technique.Name.isEmpty())
            continue;
        ++techniques.n0;
        techniques.time.Edit(std::size_t(techniques.n0 - 1)) = technique;
    }
}

// Callers make sure first that a group is active, and clear changed themselves after success. The
// editor is closed before the grid is read, so that a cell still being typed in is counted.
bool TTechProc::SaveGrid()
{
    Grid->CloseEditor();
    if (!TakeTechniqueGrid(Grid))
        return false;
    DopTimeElements techniques;
    GridToList(techniques);
    return SaveTechniqueGroup(ActiveGroup(), techniques);
}

bool TTechProc::MayLeave()
{
    // Closing the editor comes before the test of changed, since finishing a cell can be what sets
    // the flag.
    Grid->CloseEditor();
    if (!changed)
        return true;
    switch (AskYesNoCancel(Tech("T781", u"Записать изменения в группу приемов?"), 0)) {
    case 0:
        // A write that cannot happen, or fails, keeps the window and the edits: nothing typed is lost.
        if (ActiveGroup().isEmpty()) {
            SayNoTechniqueGroup();
            return false;
        }
        if (!SaveGrid())
            return false;
        changed = false;
        return true;
    // No drops the edits only by clearing the flag; the grid still shows them, so the caller has
    // to reload or close.
    case 1:
        changed = false;
        return true;
    default:
        return false;
    }
}

// The tab bar has already moved when this runs, while activeTab_ still names the group in the
// grid. Going from tab 0 to tab 2, the bar is put back to 0 so that MayLeave saves into group 0,
// then moved on to 2. If the user stays, the bar is left at 0 and activeTab_ is unchanged.
void TTechProc::TabChanged(int32_t index)
{
    if (index == activeTab_)
        return;
    const int32_t previous = activeTab_;
    {
        // The question is about the group that was shown.
        const QSignalBlocker blocker(TabSet);
        TabSet->setCurrentIndex(previous);
        if (!MayLeave())
            return;
        TabSet->setCurrentIndex(index);
    }
    activeTab_ = index;
    LoadGroup();
}

void TTechProc::reject()
{
    if (MayLeave())
        done(mrCancel);
}

void TTechProc::ChooseGroupClick()
{
    TOperProcGrps &dialog = OperProcGrps(this);
    if (dialog.exec() != mrOk)
        return;
    // Rows typed while there was no group go into the group now shown when it holds no techniques yet.
    Grid->CloseEditor();
    // The typed rows are kept by rebuilding the tabs without LoadGroup, which would empty the
    // grid. They then belong to the newly active group and are written by the next save.
    if (changed && ActiveGroup().isEmpty()) {
        QStringList groups;
        ListTechniqueGroups(groups);
        const QString shown = GroupShownFor(groups, dialog.currentgroup);
        if (shown.isEmpty() || !GroupHasTechniques(shown)) {
            BuildTabs(dialog.currentgroup);
            // BuildTabs has just cleared the flag, but these rows are in no file yet.
            changed = true;
            return;
        }
    }
    if (!MayLeave())
        return;
    // The tabs are rebuilt even if the same group is chosen, because groups may have been added or
    // renamed in the dialog.
    BuildTabs(dialog.currentgroup);
    LoadGroup();
}

void TTechProc::SaveDBClick()
{
    const QString group = ActiveGroup();
    if (group.isEmpty()) {
        SayNoTechniqueGroup();
        return;
    }
    if (!SaveGrid())
        return;
    // Reading the group back shows it as stored: rows without a name were not written, so gaps
    // between techniques close up.
    LoadGroup();
    ShowInformation(ColonText(Tech("T782", u"Записана группа приемов")) + group);
    changed = false;
}

void TTechProc::LoadTemplateClick()
{
    TFileDialogRequest request;
    request.filter = Tech("T799", u"Шаблоны|*.pat");
    request.defaultExt = QStringLiteral("pat");
    request.mustExist = true;
    QString name;
    if (!DialogService().FileDialog(request, name))
        return;
    // The template is read before anything is asked or changed, so a failed read leaves the shown
    // group and its edits as they were.
    DopTimeElements techniques;
    if (!LoadDopTimeFile(name, techniques))
        return;
    // Only the last extension is dropped: "Drill.v2.pat" gives "Drill.v2" before cleaning.
    const QString group = CleanGroupName(QFileInfo(name).completeBaseName());
    if (group.isEmpty())
        return;
    for (int32_t i = 0; i < TabSet->count(); ++i)
        if (TabSet->tabText(i).compare(group, Qt::CaseInsensitive) == 0) {
            ShowWarning(SubstStr(Tech("T785", u"Группа %s уже есть"), group));
            return;
        }
    // The new group's tab becomes the active one: the group shown is left as on a change of tab.
    if (!MayLeave())
        return;
    if (!SaveTechniqueGroup(group, techniques))
        return;
    BuildTabs(group);
    LoadGroup();
}

void TTechProc::SaveTemplateClick()
{
    TFileDialogRequest request;
    request.save = true;
    request.filter = Tech("T799a", u"Шаблоны (*.pat)|*.pat");
    request.defaultExt = QStringLiteral("pat");
    request.confirmOverwrite = true;
    QString name;
    if (!DialogService().FileDialog(request, name))
        return;
    Grid->CloseEditor();
    if (!TakeTechniqueGrid(Grid))
        return;
    // Only a copy goes to the template. The flag changed stays as it was, because the group's own
    // file has not been written.
    DopTimeElements techniques;
    GridToList(techniques);
    SaveDopTimeFile(name, techniques); // a failure is told by the writer; the grid stays as it is
}

void TTechProc::DeleteGroupClick()
{
    const QString group = ActiveGroup();
    if (group.isEmpty())
        return;
    const QString file = ResolveCase(GetTechniqueFileName(group));
    // A No deletes nothing, the group's backup copy included.
    if (AskYesNo(ColonText(Tech("T784", u"Удалить группу приемов")) + group, true) != 0)
        return;
    QFile::remove(GetTechniqueBackupName(group));
    QFile::remove(file);
    // Rebuilding clears changed, so edits of the deleted group go without a further question, and
    // the first remaining group is shown.
    BuildTabs(QString());
    LoadGroup();
}

void TTechProc::AddRowClick()
{
    Grid->CloseEditor();
    const int32_t row = Grid->currentRow();
    // Row 0 is the heading and a negative row means no current cell. A technique in the last row
    // blocks the insertion, since moving the rows down would leave it no place.
    if (row < 1 || !TrimStr(GridCell(Grid, 1, MaxDopTimeRows)).isEmpty())
        return;
    InsertGridRow(Grid);
    Grid->NumberRows();
    changed = true;
}

void TTechProc::DelRowClick()
{
    Grid->CloseEditor();
    const int32_t row = Grid->currentRow();
    if (row < 1)
        return;
    const QString name = TrimStr(GridCell(Grid, 1, row));
    // Column 1 holds the technique's name; a row without one is not a technique and is left alone.
    if (name.isEmpty())
        return;
    if (AskYesNo(SubstStr(Tech("T783", u"Удалить прием %s?"), name), true) != 0)
        return;
    DeleteGridRow(Grid);
    Grid->NumberRows();
    changed = true;
}

TTechProc &TechProcWindow(QWidget *owner)
{
    return KeptWindow(techProc, owner);
}

TTechProc *TechProcIfMade()
{
    // The QPointer gives nullptr also after the window was destroyed with its owner, so callers
    // must test the result each time.
    return techProc;
}

int32_t ExecTechProc(QWidget *owner)
{
    TTechProc &window = TechProcWindow(owner);
    // A window that is already visible gets no new show event from exec. Hiding it first makes
    // showEvent run, which builds the tabs and loads the group afresh.
    window.hide();
    return window.exec();
}
