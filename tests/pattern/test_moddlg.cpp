// The choosers every model chooser shares: folder and file dialogs, the new-model window and the archive
// folder window.
#include "catalog_fixture.h"
#include "d_moddlg.h"
#include "f_dummymod.h"
#include "f_fpathn.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace
{
QStringList Items(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

// Every folder below root, for checks that nothing was made where it should not be.
QStringList FoldersBelow(const QString &root)
{
    QStringList folders;
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders.append(it.next());
    folders.sort();
    return folders;
}
} // namespace

using ModelDialogTest = CatalogTest;

TEST_F(ModelDialogTest, FolderChoosersEndInASlashAndKeepTheStartOnCancel)
{
    QString folder;
    Dialogs().ExpectFolder(Home() + QStringLiteral("archive"));
    EXPECT_TRUE(ChooseFolderByDialog(Home(), folder));
    EXPECT_EQ(folder, Home() + QStringLiteral("archive/"));
    Dialogs().ExpectFolder(QString());
    EXPECT_FALSE(ChooseFolderByDialog(QStringLiteral("C:\\KORVANTI\\"), folder));
    EXPECT_EQ(folder, QStringLiteral("C:\\KORVANTI\\"));

    // A model folder takes the selection out of its base.
    dlgprocessor dp = Selection(QStringLiteral("COAT"));
    Dialogs().ExpectFolder(QString());
    EXPECT_FALSE(ChooseModelFolder(dp));
    EXPECT_EQ(dp.cm.name, QStringLiteral("COAT"));
    Dialogs().ExpectFolder(Home() + QStringLiteral("archive/"));
    ASSERT_TRUE(ChooseModelFolder(dp));
    EXPECT_EQ(dp.cm.cpath, Home() + QStringLiteral("archive"));
    EXPECT_FALSE(dp.cm.stpath);
    EXPECT_TRUE(dp.cm.name.isEmpty());
    EXPECT_TRUE(dp.cm.pathid.isEmpty());
    EXPECT_TRUE(dp.cm.cmodpath.isEmpty());
}

TEST_F(ModelDialogTest, FileChooserStartsAtTheGivenFile)
{
    Dialogs().ExpectFile(Home() + QStringLiteral("other.dat"));
    EXPECT_EQ(ChooseFileByDialog(QStringLiteral("C:\\data\\plan.dat"), QString()),
              Home() + QStringLiteral("other.dat"));
    ASSERT_EQ(Dialogs().FileRequests().size(), 1u);
    const TFileDialogRequest &request = Dialogs().FileRequests()[0];
    EXPECT_EQ(request.initialDir, Home() + QStringLiteral("data"));
    EXPECT_EQ(request.fileName, QStringLiteral("plan.dat"));
    EXPECT_EQ(request.filter, QStringLiteral("*.*|*.*"));
    Dialogs().ExpectFile(QString());
    EXPECT_TRUE(
        ChooseFileByDialog(Home() + QStringLiteral("plan.dat"), QStringLiteral("Plans|*.dat")).isEmpty());
    EXPECT_EQ(Dialogs().FileRequests()[1].filter, QStringLiteral("Plans|*.dat"));
}

TEST_F(ModelDialogTest, NewModelWindowMakesTheModelInTheBase)
{
    dlgprocessor d = Selection();
    d.cm.csname = QStringLiteral("48");
    d.cm.modelname = QStringLiteral("Old name");
    Tdummymod w(d);
    w.FormActivate();
    // A model that cannot be loaded shows the caller's names.
    EXPECT_EQ(w.LabeledEdit1->text(), QStringLiteral("NO_NAME"));
    EXPECT_EQ(w.LabeledEdit2->text(), QStringLiteral("Old name"));
    EXPECT_EQ(w.LabeledEdit3->text(), QStringLiteral("48"));
    EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("Common"));

    w.LabeledEdit1->setText(QStringLiteral("JACKET1"));
    w.LabeledEdit2->setText(QStringLiteral("Jacket"));
    w.LabeledEdit3->setText(QStringLiteral("50"));
    w.Button1->click();
    EXPECT_EQ(w.result(), mrOk);
    EXPECT_EQ(d.cm.name, QStringLiteral("JACKET1"));
    EXPECT_EQ(d.cm.modelname, QStringLiteral("Jacket"));
    EXPECT_EQ(d.cm.csname, QStringLiteral("50"));
    EXPECT_EQ(d.csize, 1);

    auto model = NewModel();
    modelnamer namer = Namer(QStringLiteral("JACKET1"));
    ASSERT_TRUE(LoadModel(*model, namer, false));
    EXPECT_EQ(model->name, QStringLiteral("Jacket"));
    EXPECT_EQ(SizeCount(model->sz), 1);
    EXPECT_EQ(model->sz.sizedef[1], QStringLiteral("50"));

    // Opened again on the existing model: its size is found by name, no size is added.
    Tdummymod again(d);
    again.FormActivate();
    EXPECT_EQ(again.LabeledEdit1->text(), QStringLiteral("JACKET1"));
    again.LabeledEdit2->setText(QStringLiteral("Jacket, lined"));
    again.Button1->click();
    EXPECT_EQ(again.result(), mrOk);
    ASSERT_TRUE(LoadModel(*model, namer, false));
    EXPECT_EQ(model->name, QStringLiteral("Jacket, lined"));
    EXPECT_EQ(SizeCount(model->sz), 1);
    EXPECT_EQ(d.csize, 1);

    // The existing model, named and sized as it is, is chosen by an untouched OK and not written again.
    const QString file = ModelFileName(namer);
    const QByteArray stored = ReadBytes(file);
    {
        QFile stamp(file);
        ASSERT_TRUE(stamp.open(QIODevice::ReadOnly));
        ASSERT_TRUE(
            stamp.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5)), QFileDevice::FileModificationTime));
    }
    Tdummymod third(d);
    third.FormActivate();
    third.Button1->click();
    EXPECT_EQ(third.result(), mrOk);
    EXPECT_EQ(ReadBytes(file), stored);
    EXPECT_EQ(QFileInfo(file).lastModified().date(), QDate(2001, 2, 3)) << "the model was written again";
    EXPECT_EQ(d.cm.name, QStringLiteral("JACKET1"));
}

// Opened on a model of three pieces, the window makes a new model that lists none of them: its folder holds
// no piece file, so its model file lists no piece and no set. An existing model that cannot be read is not
// written over: the box names its file and the window stays open.
TEST_F(ModelDialogTest, NewModelWindowMakesAnEmptyModelAndLeavesAnUnreadableOneAlone)
{
    CopyModel("model371", "TINY3");
    auto open = NewModel();
    modelnamer tiny = Namer("TINY3");
    ASSERT_TRUE(LoadModel(*open, tiny, false));
    ASSERT_EQ(open->ndet, 3);
    dlgprocessor d = Selection("TINY3");
    Tdummymod w(d);
    w.FormActivate();
    w.LabeledEdit1->setText(QStringLiteral("NM2"));
    w.LabeledEdit2->setText(QStringLiteral("New model"));
    w.LabeledEdit3->setText(QStringLiteral("48"));
    w.Button1->click();
    ASSERT_EQ(w.result(), mrOk);
    auto made = NewModel();
    modelnamer nm2 = Namer("NM2");
    ASSERT_TRUE(LoadModel(*made, nm2, false));
    EXPECT_EQ(made->ndet, 0);
    EXPECT_EQ(made->ncmp, 0);
    EXPECT_EQ(made->name, QStringLiteral("New model"));
    EXPECT_EQ(SizeCount(made->sz), 1);
    EXPECT_EQ(made->sz.sizedef[1], QStringLiteral("48"));
    EXPECT_TRUE(QDir(Base() + QStringLiteral("/NM2.$")).entryList({QStringLiteral("*.ptn")}).isEmpty());

    const QString file = ModelFileName(tiny);
    ASSERT_TRUE(QFile(file).resize(60));
    const QByteArray cut = ReadBytes(file);
    dlgprocessor again = Selection("NM2");
    Tdummymod other(again);
    other.FormActivate();
    other.LabeledEdit1->setText(QStringLiteral("TINY3"));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("TINY3"));
    other.Button1->click();
    Dialogs().CheckAllUsed();
    EXPECT_NE(other.result(), mrOk);
    EXPECT_EQ(ReadBytes(file), cut);
    EXPECT_EQ(again.cm.name, QStringLiteral("NM2"));
}

TEST_F(ModelDialogTest, NewModelWindowRefusesCodesThatAreNoFolderName)
{
    const QStringList before = FoldersBelow(Home());
    for (const QString &code : {QString(), QStringLiteral("  "), QStringLiteral("../x"),
                                QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("a\\b")}) {
        SCOPED_TRACE(code.toStdString());
        dlgprocessor d = Selection();
        Tdummymod w(d);
        w.FormActivate();
        w.LabeledEdit1->setText(code);
        Dialogs().ExpectBox(TMsgKind::Warning);
        w.Button1->click();
        EXPECT_NE(w.result(), mrOk);
        EXPECT_EQ(d.cm.name, QStringLiteral("NO_NAME"));
    }
    EXPECT_EQ(FoldersBelow(Home()), before);
}

TEST_F(ModelDialogTest, ArchiveWindowReportsAMissingFolder)
{
    Tfpathn w;
    w.dp = Selection();
    w.dp.cm.cpath = Home() + QStringLiteral("missing");
    w.dp.cm.stpath = false;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, Home() + QStringLiteral("missing"));
    w.FormActivate();
    EXPECT_TRUE(w.Directory.isEmpty());
    EXPECT_EQ(w.Edit1->text(), Home() + QStringLiteral("missing"));
}

TEST_F(ModelDialogTest, ArchiveWindowListsPackedModelsAndMovesThroughFolders)
{
    // Packed models in three spellings, and files that only look like them.
    for (const char *name : {"a.PCD", "b.pck", "C.Pcz", "d.txt", "e.pcd.bak", ".pcd"})
        WriteFile(QStringLiteral("archive/") + QLatin1String(name), "x");
    QDir().mkpath(Home() + QStringLiteral("archive/sub"));
    Tfpathn w;
    w.dp = Selection();
    w.dp.cm.cpath = Home() + QStringLiteral("archive");
    w.dp.cm.stpath = false;
    w.FormActivate();
    EXPECT_EQ(Items(w.FileListBox1),
              (QStringList{QStringLiteral("a.PCD"), QStringLiteral("b.pck"), QStringLiteral("C.Pcz")}));
    EXPECT_EQ(Items(w.DirectoryListBox1), (QStringList{QStringLiteral(".."), QStringLiteral("sub")}));

    w.DirectoryListBox1Click(1);
    EXPECT_EQ(w.dp.cm.cpath, Home() + QStringLiteral("archive/sub"));
    EXPECT_EQ(w.Edit1->text(), Home() + QStringLiteral("archive/sub"));
    EXPECT_TRUE(Items(w.FileListBox1).isEmpty());
    w.DirectoryListBox1Click(0);
    EXPECT_EQ(w.dp.cm.cpath, Home() + QStringLiteral("archive"));

    // OK takes the folder typed into the edit.
    w.Edit1->setText(Home() + QStringLiteral("archive/sub/"));
    w.Button1->click();
    EXPECT_EQ(w.result(), mrOk);
    EXPECT_EQ(w.dp.cm.cpath, Home() + QStringLiteral("archive/sub"));
}

TEST_F(ModelDialogTest, ArchiveWindowTakesABaseFromItsList)
{
    TwoBases();
    QDir().mkpath(Home() + QStringLiteral("archive"));
    Tfpathn w;
    w.dp = Selection();
    w.FormActivate();
    // The list's first row is its heading; the bases follow in the combo's order.
    ASSERT_EQ(w.ListBox1->count(), w.ComboBox1->count() + 1);
    EXPECT_EQ(w.ListBox1->currentRow(), w.ComboBox1->currentIndex() + 1);
    const int archive = w.ComboBox1->findText(QStringLiteral("Archive"));
    ASSERT_GE(archive, 0);
    w.ListBox1Click(archive + 1);
    EXPECT_EQ(w.dp.cm.cpath, Home() + QStringLiteral("archive"));
    EXPECT_EQ(w.Edit1->text(), Home() + QStringLiteral("archive"));
    EXPECT_EQ(w.ComboBox1->currentIndex(), archive);
    EXPECT_EQ(w.Directory, Home() + QStringLiteral("archive"));
}

TEST_F(ModelDialogTest, ArchiveWindowsFolderButtonClosesWithTheChosenFolder)
{
    QDir().mkpath(Home() + QStringLiteral("old"));
    dlgprocessor dp = Selection(QStringLiteral("COAT"));
    Dialogs().ExpectFolder(Home() + QStringLiteral("old/"));
    QTimer::singleShot(0, [] {
        auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
    });
    ASSERT_EQ(ExecFpathn(dp), mrOk);
    EXPECT_EQ(dp.cm.cpath, Home() + QStringLiteral("old"));
    EXPECT_TRUE(dp.cm.name.isEmpty());
    EXPECT_FALSE(dp.cm.stpath);
}

// The code names the model's folder, and the suite's files name that folder in the ANSI code page: letters it
// lacks are taken out as they are typed or pasted, with a warning naming them, and the model is made under
// what is left.
TEST_F(ModelDialogTest, NewModelWindowRefusesCodeLettersTheCodePageLacksAsTheyAreTyped)
{
    dlgprocessor d = Selection();
    Tdummymod w(d);
    w.FormActivate();
    w.show();
    w.LabeledEdit1->clear();
    w.LabeledEdit1->setFocus();
    // Typed a character a key, as a keyboard of any layout sends them.
    const auto type = [&](const QString &text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text[i].isHighSurrogate() ? 2 : 1;
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, n));
            QApplication::sendEvent(w.LabeledEdit1, &key);
            i += n - 1;
        }
    };
    type(QStringLiteral("ЖАКЕТ"));
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QString::fromUtf8("女👚"));
    QGuiApplication::clipboard()->setText(QString::fromUtf8("女👚"));
    w.LabeledEdit1->paste();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(w.LabeledEdit1->text(), QStringLiteral("ЖАКЕТ"));
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("Ω"));
    w.LabeledEdit1->setCursorPosition(2);
    type(QStringLiteral("Ω"));
    Dialogs().CheckAllUsed();
    EXPECT_EQ(w.LabeledEdit1->text(), QStringLiteral("ЖАКЕТ"));
    EXPECT_EQ(w.LabeledEdit1->cursorPosition(), 2);

    w.Button1->click();
    EXPECT_EQ(w.result(), mrOk);
    EXPECT_EQ(d.cm.name, QStringLiteral("ЖАКЕТ"));
    EXPECT_TRUE(QFileInfo(Base() + QStringLiteral("/ЖАКЕТ.$")).isDir());

    // A code set without typing is refused at OK, and no folder is made.
    const QStringList before = FoldersBelow(Home());
    dlgprocessor other = Selection();
    Tdummymod again(other);
    again.FormActivate();
    again.LabeledEdit1->setText(QString::fromUtf8("ЖАКЕТ女👚"));
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QString::fromUtf8("女👚"));
    again.Button1->click();
    EXPECT_NE(again.result(), mrOk);
    EXPECT_EQ(FoldersBelow(Home()), before);
}
