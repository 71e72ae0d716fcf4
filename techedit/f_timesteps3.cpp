/*
 * Edits the techniques that make up an operation's additional time and picks more of them from the
 * technique groups. The data is dopt: the grid shows its first MaxDopTimeRows elements, and
 * actions that change rows copy the grid into dopt, alter dopt and redraw the grid from it. The
 * picker runs beside the dialog and hands over its selection through the IncludeProcs callback.
 * The caller fills dopt before showing the dialog and takes it back after mrOk.
 */
#include "f_timesteps3.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_msg.h"
#include "dt_techniques.h"
#include "dt_techset.h"
#include "dt_time.h"
#include "dt_windows.h"
#include "f_techproc.h"
#include "p_dialogs.h"
#include "p_inifile.h"
#include "p_path.h"
#include "te_techgrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
QPushButton *ButtonTimesteps3(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Tree items keep the group name and the section name exactly as the file has them.
constexpr int GroupRole = Qt::UserRole;
// Set on technique nodes only; a group node has just GroupRole and the root neither.
constexpr int SectionRole = Qt::UserRole + 1;

QPointer<TTimeSteps3Dlg> timeSteps3;
} // namespace

// ---- TOperProcSelect ------------------------------------------------------------------------------------

TOperProcSelect::TOperProcSelect(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("OperProcSelect"));
    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderHidden(true);
    Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *ok = ButtonTimesteps3(this, "OKBtn", QStringLiteral("OK"));
    auto *cancel = ButtonTimesteps3(this, "CancelBtn", Tech("T1241", u"Отмена"));
    auto *apply = ButtonTimesteps3(this, "ApplyBtn", Tech("T1242", u"Применить"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Tree, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    layout->addLayout(buttons);
    resize(420, 560);

    connect(ok, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw, and the callback is set by the dialog that
        // owns the picker, not by this constructor.
        if (IncludeProcs)
            IncludeProcs();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this] { ApplyClick(); });
}

// The tree is rebuilt on each real showing, so groups and techniques saved since the last one
// appear.
void TOperProcSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void TOperProcSelect::FormActivate()
{
    SetWholeTitle(this, ColonText(Tech("T1230", u"База приемов")) + GetTechniqueFileName(QStringLiteral("*")));
    Tree->clear();
    auto *root = new QTreeWidgetItem(Tree, {Tech("T1231", u"Группы приемов")});
    QStringList groups;
    ListTechniqueGroups(groups);
    for (const QString &g : groups) {
        auto *group = new QTreeWidgetItem(root, {TrimStr(g)});
        group->setData(0, GroupRole, g);
        for (const QString &s : TechniqueSections(g)) {
            auto *technique = new QTreeWidgetItem(group, {TrimStr(s)});
            technique->setData(0, GroupRole, g);
            technique->setData(0, SectionRole, s);
        }
    }
    Tree->expandAll();
}

// The depth of a node tells its kind: the root has no parent and gives nothing, a node directly
// under the root is a group, and a deeper one is a technique. Selecting a group of 3 techniques
// and one technique of another group yields 4 elements.
QList<DopTimeElem> TOperProcSelect::SelectedTechniques() const
{
    QList<DopTimeElem> techniques;
    for (QTreeWidgetItemIterator it(Tree, QTreeWidgetItemIterator::Selected); *it; ++it) {
        const QTreeWidgetItem *item = *it;
        if (!item->parent())
            continue;
        const QString group = item->data(0, GroupRole).toString();
        if (!item->parent()->parent()) {
            techniques += ReadTechniqueGroup(group, MaxDopTimeElems);
        } else {
            const TIniFile file(ResolveCase(GetTechniqueFileName(group)));
            DopTimeElem technique;
            ReadTechnique(file, item->data(0, SectionRole).toString(), technique);
            techniques.append(technique);
        }
    }
    return techniques;
}

// The picker stays open for further picks. Its tree takes the focus back for the next use, and the
// owner is raised so that the new rows can be seen.
void TOperProcSelect::ApplyClick()
{
    if (IncludeProcs)
        IncludeProcs();
    Tree->setFocus();
    if (parentWidget()) {
        parentWidget()->raise();
        parentWidget()->activateWindow();
    }
}

// ---- TTimeSteps3Dlg -------------------------------------------------------------------------------------

TTimeSteps3Dlg::TTimeSteps3Dlg(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TimeSteps3Dlg"));
    setWindowTitle(Tech("T1360", u"Расчет дополнительного времени по приемам"));
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    const auto tool = [&](const char *name, const char *key, const char16_t *text, auto handler) {
        QAction *action = bar->addAction(Tech(key, text));
        action->setObjectName(QLatin1String(name));
        action->setToolTip(action->text());
        connect(action, &QAction::triggered, this, handler);
    };
    tool("ClearBtn", "T1363", u"Очистить", [this] { ClearClick(); });
    tool("LoadTemplateBtn", "T1364", u"Загрузить шаблон", [this] { LoadTemplateClick(); });
    tool("SaveTemplateBtn", "T1365", u"Сохранить шаблон", [this] { SaveTemplateClick(); });
    tool("AddFromDBBtn", "T1366", u"Добавить из базы", [this] { AddFromDBClick(); });
    tool("TechDBBtn", "T1367", u"База приемов", [this] { TechDBClick(); });
    tool("DelRowBtn", "T1368", u"Удалить строку", [this] { DelRowClick(); });
    tool("AddRowBtn", "T1369", u"Добавить строку", [this] { AddRowClick(); });

    Grid = new TTechniqueGrid(this);
    Grid->InsertKey = [this] { AddRowClick(); };
    Grid->DeleteKey = [this] { DelRowClick(); };
    // A finished cell edit or a moved row goes straight into dopt, which keeps the total in step
    // with the grid.
    Grid->CellEdited = [this] { GridToElements(); };
    Grid->RowMoved = [this] { GridToElements(); };

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    const auto item = [&](const char *name, const char *key, const char16_t *text, auto handler) {
        QAction *action = PopupMenu->addAction(Tech(key, text));
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
    };
    item("SaveItem", "T1372", u"Сохранить", [this] { PopupSaveClick(); });
    item("SaveAllItem", "T1373", u"Сохранить все", [this] { PopupSaveAllClick(); });
    item("ExitItem", "T1374", u"Выход", [] {});
    // The point arrives in viewport coordinates, hence the mapping through viewport() and not
    // through the grid itself.
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu->popup(Grid->viewport()->mapToGlobal(at)); });

    TotalEdit = new QLineEdit(this);
    TotalEdit->setObjectName(QStringLiteral("TotalEdit"));
    TotalEdit->setReadOnly(true);
    auto *ok = ButtonTimesteps3(this, "OKBtn", QStringLiteral("OK"));
    ok->setDefault(true);
    auto *cancel = ButtonTimesteps3(this, "CancelBtn", Tech("T1361", u"Отмена"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(Grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(Tech("T1362", u"Итого"), this));
    bottom->addWidget(TotalEdit);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    resize(1000, 600);

    connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TTimeSteps3Dlg::reject()
{
    done(mrCancel);
}

// dopt must be filled before the dialog is shown, as the rows and the total are built from it
// here. A spontaneous show, such as restoring the window, leaves the grid as it is.
void TTimeSteps3Dlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    setWindowTitle(Tech("T1360", u"Расчет дополнительного времени по приемам"));
    SetTechniqueGridHeaders(Grid);
    ShowRows();
}

// However the dialog ends, the windows opened from it close with it; minimizing is spontaneous and
// leaves them alone.
void TTimeSteps3Dlg::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        CloseBeside();
}

void TTimeSteps3Dlg::CloseBeside()
{
    if (picker_ && picker_->isVisible())
        picker_->close();
    // Asks for an existing window rather than calling TechProcWindow, and closes it only while
    // this dialog is its parent, since it may be serving another owner.
    TTechProc *techniques = TechProcIfMade();
    if (techniques && techniques->isVisible() && techniques->parentWidget() == this)
        techniques->close();
}

void TTimeSteps3Dlg::CalcTotal()
{
    CommonTime = CalcDopTimeTotal(dopt);
    ndt = dopt.n0;
    TotalEdit->setText(FormatFloatWD(TimeFormatMain, false, CommonTime));
}

void TTimeSteps3Dlg::ShowRows()
{
    Grid->Clear();
    // Grid rows count from 1 and dopt.time from 0: row 1 shows dopt.time[0].
    for (int32_t r = 1; r <= MaxDopTimeRows; ++r)
        TechniqueToGridRow(Grid, r, dopt.time[std::size_t(r - 1)]);
    CalcTotal();
}

void TTimeSteps3Dlg::GridToElements()
{
    for (int32_t r = 1; r <= MaxDopTimeRows; ++r) {
        DopTimeElem element;
        GridRowToTechnique(Grid, r, element);
        dopt.time.Edit(std::size_t(r - 1)) = element;
    }
    CalcTotal();
}

// Gives 0 for no current cell, where Qt reports -1, and for row 0 or column 0, which do not count
// as data here; callers take 0 as nothing to do.
int32_t TTimeSteps3Dlg::CurrentDataRow() const
{
    const int32_t row = Grid->currentRow();
    return row >= 1 && row <= MaxDopTimeRows && Grid->currentColumn() >= 1 ? row : 0;
}

void TTimeSteps3Dlg::ClearClick()
{
    if (AskYesNo(Tech("T1350", u"Очистить список приемов?"), true) == 1)
        return;
    // Empties the whole of dopt, including elements beyond the last grid row, which ShowRows does
    // not show.
    dopt = DopTimeElements();
    SetTechniqueGridHeaders(Grid);
    ShowRows();
}

void TTimeSteps3Dlg::LoadTemplateClick()
{
    TFileDialogRequest request;
    request.filter = Tech("T1370", u"Шаблоны (*.pat)|*.pat");
    request.defaultExt = QStringLiteral("pat");
    request.mustExist = true;
    QString name;
    if (!DialogService().FileDialog(request, name))
        return;
    // The reader empties what it reads into, so a template that cannot be read must not reach dopt.
    DopTimeElements loaded;
    if (!LoadDopTimeFile(name, loaded))
        return;
    dopt = loaded;
    ShowRows();
}

void TTimeSteps3Dlg::SaveTemplateClick()
{
    TFileDialogRequest request;
    request.save = true;
    request.filter = Tech("T1371", u"Шаблоны (*.pat)|*.pat");
    request.defaultExt = QStringLiteral("pat");
    request.confirmOverwrite = true;
    QString name;
    if (!DialogService().FileDialog(request, name))
        return;
    // The cell editor is closed first so that the check and the copy do not run with a cell still
    // in edit; a refused check means no file is written.
    Grid->CloseEditor();
    if (!TakeTechniqueGrid(Grid))
        return;
    GridToElements();
    SaveDopTimeFile(name, dopt); // a failure is told by the writer; the grid stays as it is
}

void TTimeSteps3Dlg::AddFromDBClick()
{
    // The picker and the techniques window are not meant to stand open together, so each opener
    // calls CloseBeside first. A picker that was already open is thus closed and shown again,
    // which rebuilds its tree.
    CloseBeside();
    if (!picker_) {
        picker_ = new TOperProcSelect(this);
        picker_->IncludeProcs = [this] { IncludeProcs(); };
    }
    picker_->show();
}

void TTimeSteps3Dlg::TechDBClick()
{
    CloseBeside();
    TechProcWindow(this).show();
}

void TTimeSteps3Dlg::DelRowClick()
{
    Grid->CloseEditor();
    const int32_t row = CurrentDataRow();
    if (row == 0)
        return;
    // dopt has to match the grid before the row is removed, because ShowRows rebuilds the rows
    // from dopt and would drop anything found only in the grid. The row is passed counted from 1.
    GridToElements();
    DeleteDopElem(dopt, row);
    ShowRows();
}

void TTimeSteps3Dlg::AddRowClick()
{
    Grid->CloseEditor();
    const int32_t row = CurrentDataRow();
    if (row == 0)
        return;
    GridToElements();
    InsertDopElem(dopt, row);
    ShowRows();
}

void TTimeSteps3Dlg::IncludeProcs()
{
    if (!picker_)
        return;
    // Runs while the picker is open, from its OK, Apply or a double click, so a cell may still be
    // in edit here.
    Grid->CloseEditor();
    GridToElements();
    IncludeTechniques(dopt, picker_->SelectedTechniques());
    ShowRows();
}

void TTimeSteps3Dlg::PopupSaveClick()
{
    const int32_t row = CurrentDataRow();
    if (row == 0)
        return;
    Grid->CloseEditor();
    DopTimeElem technique;
    GridRowToTechnique(Grid, row, technique);
    TOperProcGrps &groups = OperProcGrps(this);
    // The technique's name is offered to the group dialog, which gives back the chosen group in
    // currentgroup.
    groups.currentproc = technique.Name;
    if (groups.exec() != mrOk)
        return;
    if (!groups.currentgroup.isEmpty() && !technique.Name.isEmpty())
        WriteTechnique(groups.currentgroup, technique);
}

void TTimeSteps3Dlg::PopupSaveAllClick()
{
    if (CurrentDataRow() == 0)
        return;
    Grid->CloseEditor();
    GridToElements();
    TOperProcGrps &groups = OperProcGrps(this);
    groups.saveall = true;
    if (groups.exec() != mrOk || groups.currentgroup.isEmpty())
        return;
    // Goes to MaxDopTimeElems, not just the visible rows, and stops at the first blank name or
    // failed write: with elements 1 and 2 named and 3 blank, two are written.
    for (int32_t i = 1; i <= MaxDopTimeElems; ++i) {
        const DopTimeElem &technique = dopt.time[std::size_t(i - 1)];
        if (TrimStr(technique.Name).isEmpty())
            break;
        if (!WriteTechnique(groups.currentgroup, technique))
            break;
    }
}

void TTimeSteps3Dlg::OKBtnClick()
{
    Grid->CloseEditor();
    // A refused check keeps the dialog open, so mrOk is reached from here only after the cells
    // have passed and been copied into dopt.
    if (!TakeTechniqueGrid(Grid))
        return;
    GridToElements();
    done(mrOk);
}

TTimeSteps3Dlg &TimeSteps3Dialog(QWidget *owner)
{
    // A dialog destroyed with its owner leaves the pointer null, and the next call creates another
    // under the owner passed then.
    if (!timeSteps3)
        timeSteps3 = new TTimeSteps3Dlg(owner);
    return *timeSteps3;
}
