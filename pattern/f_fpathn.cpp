/*
 * Runs a dialog in which the user picks a folder of packed models by browsing, by typing a path or
 * by choosing a model base. The choice lives in dp.cm.cpath, while Directory is the folder the
 * lists show. Choosing a base sets the path and then moves the lists; clicking a folder moves the
 * lists first, then sets the path and looks for a base that fits. ShowSection ends both routes and
 * brings the base lists and the path edit into line. ExecFpathn copies the selection in before the
 * window runs and out again on OK.
 */
#include "f_fpathn.h"

#include "d_Common.h"
#include "d_modcat.h"
#include "d_moddlg.h"
#include "d_msg.h"
#include "p_dialogs.h"
#include "p_path.h"
#include "te_modelboxes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
const QString ParentEntry = QStringLiteral("..");

// The length test keeps the root: "/a/b//" becomes "/a/b", but "/" stays "/".
QString WithoutTrailingSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// The wait cursor for the length of a folder read.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

bool IsPackedModelFileName(const QString &name)
{
    // The extensions have four characters, and the length test asks for something before them:
    // "a.PCK" passes, ".pcd" alone does not.
    for (const char *ext : {".pcd", ".pck", ".pcz"})
        if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive) && name.size() > 4)
            return true;
    return false;
}

Tfpathn::Tfpathn(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fpathn"));
    setWindowTitle(AdminMsg(QStringLiteral("a16"), QStringLiteral("Выбор папки")));
    InitDlgProcessor(dp);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Label3 = new QLabel(AdminMsg(QStringLiteral("a15"), QStringLiteral("Раздел САПР")), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    // The file list only shows what the folder holds; its rows cannot be picked.
    FileListBox1->setSelectionMode(QAbstractItemView::NoSelection);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(SysMsg(QStringLiteral("b01"), QStringLiteral("Отмена")), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *grid = new QGridLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(Label3);
    left->addWidget(ComboBox1);
    left->addWidget(ListBox1, 1);
    auto *folders = new QVBoxLayout;
    folders->addWidget(DirectoryListBox1, 1);
    folders->addWidget(FileListBox1, 1);
    auto *path = new QHBoxLayout;
    path->addWidget(Edit1, 1);
    path->addWidget(SpeedButton1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(left, 0, 0);
    grid->addLayout(folders, 0, 1);
    grid->addLayout(path, 1, 0, 1, 2);
    grid->addLayout(buttons, 2, 0, 1, 2);
    resize(600, 440);

    // These signals come from the user's own action, so the handlers can refill the lists without
    // calling themselves again.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { ListBox1Click(ListBox1->row(item)); });
    connect(DirectoryListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { DirectoryListBox1Click(DirectoryListBox1->row(item)); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] {
        // The typed path must be in dp before the window closes, because ExecFpathn reads dp as
        // soon as exec returns.
        Button1Click();
        done(mrOk);
    });
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void Tfpathn::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

// The folder is checked before anything changes, so on false Directory and both lists stay as they
// were.
bool Tfpathn::SetDirectory(const QString &folder)
{
    const QString local = WithoutTrailingSlash(LocalPath(folder.trimmed()));
    const QString found = ResolveCase(local);
    if (local.isEmpty() || !QFileInfo(found).isDir())
        return false;
    // The spelling found on disk is kept, not the one passed in; paths of subfolders are built on
    // it.
    Directory = found;
    const QDir dir(found);
    {
        const QSignalBlocker block(DirectoryListBox1);
        DirectoryListBox1->clear();
        // The root gets no ".." row, so a click cannot lead above it. The row is added by hand
        // because the folder listing leaves out both dot entries.
        if (!dir.isRoot())
            DirectoryListBox1->addItem(ParentEntry);
        DirectoryListBox1->addItems(
            dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    }
    FileListBox1->clear();
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (IsPackedModelFileName(name))
            FileListBox1->addItem(name);
    return true;
}

// dp has to be set before the window is shown, since the bases, the folder and the path edit are
// all filled from it.
void Tfpathn::FormActivate()
{
    setWindowTitle(AdminMsg(QStringLiteral("a16"), QStringLiteral("Выбор папки")));
    TModelCombo bases;
    FillModelBaseCombo(bases, dp, false);
    ShowModelCombo(bases, ComboBox1);
    {
        const QSignalBlocker block(ListBox1);
        ListBox1->clear();
        ListBox1->addItem(SysMsg(QStringLiteral("mdlg02"), QStringLiteral("разделы")));
        ListBox1->addItems(bases.items);
    }
    // A missing folder is reported but does not stop the window: the folder lists keep their
    // former content and the edit still shows the path.
    if (!SetDirectory(dp.cm.cpath))
        ShowError(
            SubstStr(AdminMsg(QStringLiteral("am122"), QStringLiteral("Папка %s не найдена")), dp.cm.cpath));
    ShowSection();
}

// Reads the combo box back, picks the base that fits dp and shows the result, so both base lists
// follow dp and not the last click.
void Tfpathn::ShowSection()
{
    TModelCombo combo = ReadModelCombo(ComboBox1);
    SelectModelBaseInCombo(combo, dp);
    ShowModelCombo(combo, ComboBox1);
    Edit1->setText(dp.cm.cpath);
    // Row 0 of the base list is its heading, so base i stands in row i + 1.
    const QSignalBlocker block(ListBox1);
    // When no base fits, row -1 leaves the list without a current row.
    ListBox1->setCurrentRow(combo.itemIndex >= 0 ? combo.itemIndex + 1 : -1);
}

void Tfpathn::ChooseBase(int32_t index)
{
    TModelCombo combo = ReadModelCombo(ComboBox1);
    // After a click in the base list the combo box still holds the old base, so the index is set
    // on the copy read from it.
    combo.itemIndex = index;
    dp.cm.stpath = true;
    SetModelBaseFromCombo(combo, dp);
    SetDirectory(dp.cm.cpath);
    ShowSection();
}

void Tfpathn::ComboBox1Change()
{
    ChooseBase(ComboBox1->currentIndex());
}

void Tfpathn::ListBox1Click(int32_t row)
{
    // Row 0, the heading, is ignored. With three bases rows 1 to 3 are valid, which is why the
    // upper test allows the count itself.
    if (row >= 1 && row <= ComboBox1->count())
        ChooseBase(row - 1);
}

void Tfpathn::DirectoryListBox1Click(int32_t row)
{
    if (row < 0 || row >= DirectoryListBox1->count())
        return;
    const TWaitCursor wait;
    // The text is copied out first, because SetDirectory clears the list and deletes its items.
    const QString entry = DirectoryListBox1->item(row)->text();
    // For ".." the absolute path of "/a/b" is its parent "/a". This works because Directory has no
    // trailing slash; with one, the result would be the folder itself.
    const QString folder =
        entry == ParentEntry ? QFileInfo(Directory).absolutePath() : Directory + QLatin1Char('/') + entry;
    // A folder that has vanished since it was listed leaves the selection as it was.
    if (!SetDirectory(folder))
        return;
    dp.cm.cpath = Directory;
    DirectoryListBox1Change();
}

void Tfpathn::DirectoryListBox1Change()
{
    dp.cm.cpath = Directory;
    TModelCombo combo = ReadModelCombo(ComboBox1);
    // The base follows the folder here, the reverse of ChooseBase, where the folder follows the
    // base.
    SetModelBaseByFolder(combo, dp, Directory);
    ShowModelCombo(combo, ComboBox1);
    ShowSection();
}

void Tfpathn::SpeedButton1Click()
{
    // If no folder is chosen there, this window stays open. Otherwise it closes as if by OK,
    // without Button1Click reading the edit.
    if (!ChooseModelFolder(dp))
        return;
    SetDirectory(dp.cm.cpath);
    ShowSection();
    done(mrOk);
}

// The edit has the last word: a path typed by hand replaces the folder clicked before it.
void Tfpathn::Button1Click()
{
    dp.cm.cpath = WithoutTrailingSlash(LocalPath(Edit1->text().trimmed()));
}

int32_t ExecFpathn(dlgprocessor &dp)
{
    // The window is kept between calls. Its parent may be destroyed and take it along; QPointer
    // then turns null and the next call makes a new one.
    static QPointer<Tfpathn> window;
    if (!window)
        window = new Tfpathn(QApplication::activeWindow());
    // The selection goes in before exec, whose show event fills the lists from it.
    window->dp = dp;
    const int32_t result = window->exec();
    if (result == mrOk) {
        dp = window->dp;
        dp.cm.name.clear();
        dp.cm.stpath = false;
    }
    return result;
}
