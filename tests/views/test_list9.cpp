// The list editor offscreen by control name, with scripted boxes and file dialogs: what it collects from its
// grid, saving and the question before changes are left, long list files, the row commands, and TComList's
// combo box bound to a list file named in the settings.
#include "list_fixture.h"

#include "dt_windows.h"
#include "f_techn.h"
#include "v_install.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

class List9Test : public ListTest
{
protected:
    // The shared editor shown (not modally) on a list.
    Tlist9 &ShowOn(const QStringList &items, const QString &file, bool askfilename = true)
    {
        Tlist9 &e = List9Editor();
        e.list.QStringList::operator=(items);
        e.list.filename = file;
        e.askfilename = askfilename;
        e.show();
        return e;
    }
};

TEST_F(List9Test, GridCollectsItemsUpToTheLastFilledRow)
{
    Tlist9 &e = ShowOn({u"Стачной"_s, u"Настрочной"_s, u"Обтачной"_s}, QString());
    EXPECT_GE(e.width(), 460);
    EXPECT_EQ(e.StringGrid1->rowCount(), 250);
    EXPECT_EQ(GridCell(e.StringGrid1, 0, 249), u"249."_s);
    EXPECT_FALSE(e.editlst);

    Type(e, 2, u"   "_s);
    Type(e, 3, u"  Обтачной  "_s);
    EXPECT_TRUE(e.editlst);
    TList collected;
    e.CollectGrid(collected);
    EXPECT_EQ(collected, (QStringList{u"Стачной"_s, QString(), u"Обтачной"_s}));

    for (int32_t r = 2; r <= 3; ++r)
        Type(e, r, QString());
    e.CollectGrid(collected);
    EXPECT_EQ(collected, QStringList{u"Стачной"_s});
    Type(e, 1, QString());
    e.CollectGrid(collected);
    EXPECT_TRUE(collected.isEmpty());
}

TEST_F(List9Test, SavingWithoutAFileNameAsksEvenWhenTold)
{
    Tlist9 &e = ShowOn({u"a"_s}, QString(), false);
    Type(e, 2, u"b"_s);
    const QString target = Home() + u"lists/new.lst"_s;
    QDir().mkpath(Home() + u"lists"_s);
    Dialogs().ExpectFile(target);
    e.SaveBtn->click();
    Dialogs().CheckAllUsed();
    ASSERT_EQ(Dialogs().FileRequests().size(), 1u);
    const TFileDialogRequest &asked = Dialogs().FileRequests()[0];
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.defaultExt, u"lst"_s);
    EXPECT_TRUE(asked.filter.contains(u"*.lst"_s));
    EXPECT_EQ(asked.initialDir, DepositoryDir); // a list without a file starts in the depository

    EXPECT_EQ(ReadBytes(target), QByteArray("a\r\nb\r\n"));
    EXPECT_TRUE(e.listok);
    EXPECT_FALSE(e.editlst);
    EXPECT_EQ(e.list.filename, target);
    EXPECT_TRUE(e.windowTitle().contains(target));

    // Once it had to ask, it goes on asking during this showing.
    EXPECT_TRUE(e.askfilename);

    // Hiding puts the defaults back and remembers the folder.
    e.close();
    EXPECT_FALSE(e.isVisible());
    EXPECT_TRUE(e.askfilename);
    EXPECT_EQ(e.listnum, ListKindLst);
    EXPECT_EQ(InitialDir(), Home() + u"lists"_s);
}

TEST_F(List9Test, LeavingChangesAsksAndOnlyNoDropsThem)
{
    const QString file = PutList(u"lists/seams.lst"_s, {u"a"_s, u"b"_s});
    Tlist9 &e = ShowOn({u"a"_s, u"b"_s}, file);

    // Cancel keeps the editor open with its change mark, so closing asks again.
    Type(e, 1, u"x"_s);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel);
    e.ExitBtn->click();
    EXPECT_TRUE(e.isVisible());
    EXPECT_TRUE(e.editlst);
    ASSERT_EQ(Dialogs().Boxes().size(), 1u);
    EXPECT_EQ(Dialogs().Boxes()[0].defaultButton, TMsgButton::Yes);

    // Yes, then a cancelled save dialog: nothing is saved and the editor stays.
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
    Dialogs().ExpectFile(QString());
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_TRUE(e.isVisible());
    EXPECT_TRUE(e.editlst);
    EXPECT_FALSE(e.listok);

    // "Новый список" with Cancel changes nothing.
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel);
    e.NewBtn->click();
    EXPECT_EQ(Cell(e, 1), u"x"_s);

    // No: the list as shown comes back, with its file; listok stays false and the file as it was.
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
    e.close();
    Dialogs().CheckAllUsed();
    EXPECT_FALSE(e.isVisible());
    EXPECT_FALSE(e.listok);
    EXPECT_EQ(e.list, (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(e.list.filename, file);
    EXPECT_EQ(ReadBytes(file), QByteArray("a\r\nb\r\n"));
}

// Opening another list file with items typed asks first; Cancel keeps what was typed. A file that cannot be
// read is named and leaves the list shown, with its file.
TEST_F(List9Test, OpeningAnotherFileAsksFirstAndADamagedOneLeavesTheList)
{
    const QString file = PutList(u"lists/seams.lst"_s, {u"a"_s, u"b"_s});
    const QString other = PutList(u"lists/other.lst"_s, {u"c"_s});
    const QString damaged = DamagedList(u"lists/damaged.lst"_s);
    Tlist9 &e = ShowOn({u"a"_s, u"b"_s}, file, false);
    Type(e, 1, u"x"_s);
    Dialogs().ExpectFile(other);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel);
    e.OpenBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(Shown(e, 2), (QStringList{u"x"_s, u"b"_s}));
    EXPECT_TRUE(e.editlst);

    Dialogs().ExpectFile(damaged);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, damaged);
    e.OpenBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(Shown(e, 2), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(e.list.filename, file);
    EXPECT_TRUE(e.windowTitle().contains(u"seams.lst"_s));

    // Nothing typed: the file opens without a question.
    Dialogs().ExpectFile(other);
    e.OpenBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(Shown(e, 1), QStringList{u"c"_s});
    EXPECT_EQ(e.list.filename, other);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
    e.close();
    EXPECT_EQ(ReadBytes(file), QByteArray("a\r\nb\r\n"));
}

TEST_F(List9Test, YesToTheQuestionSavesAndCloses)
{
    const QString file = PutList(u"lists/seams.lst"_s, {u"a"_s});
    Tlist9 &e = ShowOn({u"a"_s}, file, false);
    Type(e, 2, u"Б"_s);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
    e.close();
    Dialogs().CheckAllUsed();
    EXPECT_FALSE(e.isVisible());
    EXPECT_TRUE(e.listok);
    EXPECT_EQ(ReadBytes(file), ToAnsi(u"a\r\nБ\r\n"_s));
}

// The folder the list dialogs start in moves with a list file read or written, not with a look at a list.
TEST_F(List9Test, OnlyAListFileReadOrWrittenMovesTheFolder)
{
    const QString file = PutList(u"lists/seams.lst"_s, {u"a"_s});
    Tlist9 &e = ShowOn({u"a"_s}, file, false);
    e.ExitBtn->click();
    EXPECT_FALSE(e.isVisible());
    EXPECT_FALSE(RegIni->ValueExists(u"lists"_s, u"initialdir"_s));

    Tlist9 &again = ShowOn({u"a"_s}, file, false);
    again.SaveBtn->click();
    again.ExitBtn->click();
    EXPECT_EQ(RegIni->ReadString(u"lists"_s, u"initialdir"_s, QString()), QFileInfo(file).absolutePath());
}

TEST_F(List9Test, ListFileThatCannotBeWrittenIsSaidAndKeepsTheEditorOpen)
{
    QDir().mkpath(Home() + u"lists/taken.lst"_s); // a folder where the file would go
    Tlist9 &e = ShowOn({u"a"_s}, Home() + u"lists/taken.lst"_s, false);
    Type(e, 1, u"b"_s);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"taken.lst"_s);
    e.close();
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(e.isVisible());
    EXPECT_FALSE(e.listok);
    EXPECT_TRUE(e.editlst);
}

TEST_F(List9Test, LongListFileIsReadAndWrittenWhole)
{
    // 300 items, past the 249 rows the grid starts with, Cyrillic in the ANSI code page.
    QStringList items;
    for (int32_t i = 1; i <= 300; ++i)
        items << u"Участок %1"_s.arg(i);
    const QString file = PutList(u"lists/long.lst"_s, items);
    const QByteArray bytes = ReadBytes(file);

    Tlist9 &e = ShowOn({}, QString(), false);
    Dialogs().ExpectFile(file);
    e.OpenBtn->click();
    EXPECT_TRUE(Dialogs().FileRequests()[0].mustExist);
    EXPECT_EQ(e.StringGrid1->rowCount(), 301);
    EXPECT_EQ(Cell(e, 300), u"Участок 300"_s);
    EXPECT_EQ(GridCell(e.StringGrid1, 0, 300), u"300."_s);
    EXPECT_TRUE(e.editlst);

    ASSERT_TRUE(QFile::remove(file));
    e.SaveBtn->click(); // the name came with the file read: no dialog
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(BytesEqual(bytes, ReadBytes(file)));
}

TEST_F(List9Test, RowCommandsKeepEveryItem)
{
    QStringList full;
    for (int32_t i = 1; i <= 249; ++i)
        full << QString::number(i);
    Tlist9 &e = ShowOn(full, QString());

    // Inserting above a filled last row grows the grid instead of pushing the row out.
    e.StringGrid1->setCurrentCell(5, 1);
    e.InsertBtn->click();
    EXPECT_EQ(e.StringGrid1->rowCount(), 251);
    EXPECT_TRUE(Cell(e, 5).isEmpty());
    EXPECT_EQ(Cell(e, 6), u"5"_s);
    EXPECT_EQ(Cell(e, 250), u"249"_s);
    EXPECT_EQ(GridCell(e.StringGrid1, 0, 250), u"250."_s);
    EXPECT_TRUE(e.editlst);

    // With the last row empty, the grid keeps its size.
    e.StringGrid1->setCurrentCell(1, 1);
    e.DeleteBtn->click();
    EXPECT_EQ(Cell(e, 1), u"2"_s);
    EXPECT_TRUE(Cell(e, 250).isEmpty());
    e.InsertBtn->click();
    EXPECT_EQ(e.StringGrid1->rowCount(), 251);
    EXPECT_EQ(Cell(e, 250), u"249"_s);
}

TEST_F(List9Test, SortIgnoresLetterCase)
{
    Tlist9 &e = ShowOn({u"б"_s, u"А"_s, u"а2"_s, u"Б1"_s, u"B"_s, u"a"_s}, QString());
    e.SortBtn->click();
    EXPECT_EQ(Shown(e, 7), (QStringList{u"a"_s, u"B"_s, u"А"_s, u"а2"_s, u"б"_s, u"Б1"_s, QString()}));
    EXPECT_TRUE(e.editlst);
}

TEST_F(List9Test, RowDraggedByItsNumberMovesAndRowsAreRenumbered)
{
    Tlist9 &e = ShowOn({u"a"_s, u"b"_s, u"c"_s}, QString());
    QTableWidget *grid = e.StringGrid1;
    const QPoint from = grid->visualItemRect(grid->item(3, 0)).center();
    const QPoint to = grid->visualItemRect(grid->item(1, 0)).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(Shown(e, 3), (QStringList{u"c"_s, u"a"_s, u"b"_s}));
    for (int32_t r = 1; r <= 3; ++r)
        EXPECT_EQ(GridCell(grid, 0, r), QString::number(r) + u'.');
    EXPECT_TRUE(e.editlst);
}

TEST_F(List9Test, NewListEmptiesTheRowsAfterTheQuestion)
{
    const QString file = PutList(u"lists/seams.lst"_s, {u"a"_s});
    Tlist9 &e = ShowOn({u"a"_s}, file);
    Type(e, 1, u"b"_s);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
    e.NewBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(Cell(e, 1).isEmpty());
    EXPECT_EQ(e.list, QStringList{QString::fromUtf16(UnknownListItem)});
    EXPECT_TRUE(e.list.filename.isEmpty());
    EXPECT_TRUE(e.editlst);
}

// ---- TComList -----------------------------------------------------------------------------------------

class ComListTest : public ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        owner = std::make_unique<QWidget>();
        label = new QLabel(owner.get());
        combo = new QComboBox(owner.get());
        add = new QPushButton(owner.get());
        edit = new QPushButton(owner.get());
        list = new TComList(label, combo, add, edit, owner.get());
    }
    void TearDown() override
    {
        owner.reset();
        ListTest::TearDown();
    }
    static QStringList Items(const QComboBox &c)
    {
        QStringList items;
        for (int i = 0; i < c.count(); ++i)
            items << c.itemText(i);
        return items;
    }
    static QString Setting() { return RegIni->ReadString(u"info"_s, u"rows"_s, u"(none)"_s); }

    std::unique_ptr<QWidget> owner;
    QLabel *label = nullptr;
    QComboBox *combo = nullptr;
    QPushButton *add = nullptr;
    QPushButton *edit = nullptr;
    TComList *list = nullptr;
};

TEST_F(ComListTest, RegInitLoadsAnExistingFileAndForgetsAMissingOne)
{
    const QString file = PutList(u"lists/rows.lst"_s, {u"Длина"_s, u"Ширина"_s});
    RegIni->WriteString(u"info"_s, u"rows"_s, file);
    list->RegInit(u"info"_s, u"rows"_s, QString());
    EXPECT_EQ(Items(*combo), (QStringList{u"Длина"_s, u"Ширина"_s}));
    EXPECT_EQ(label->text(), file);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(edit->isEnabled());

    // The add button stays off when its flag forbids it.
    list->BtnEnabled(false, true);
    list->RegInit(u"info"_s, u"rows"_s, QString());
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(edit->isEnabled());

    ASSERT_TRUE(QFile::remove(file));
    list->RegInit(u"info"_s, u"rows"_s, QString());
    EXPECT_EQ(Setting(), u"(none)"_s);
    EXPECT_FALSE(RegIni->ValueExists(u"info"_s, u"rows"_s));
    EXPECT_TRUE(list->fnx.isEmpty());
    EXPECT_EQ(combo->count(), 0);
    EXPECT_FALSE(edit->isEnabled());
}

TEST_F(ComListTest, AddAppendsOnlyATextNotListedInAnyCase)
{
    // Written with LF only, which this program would not write: a rewrite would show.
    const QString file = WriteFile(u"lists/rows.lst"_s, ToAnsi(u"Длина\nШирина\n"_s));
    list->RegInit(u"info"_s, u"rows"_s, file);
    combo->setEditText(u"  длина "_s);
    add->click();
    EXPECT_EQ(ReadBytes(file), ToAnsi(u"Длина\nШирина\n"_s));

    combo->setEditText(u" Обхват "_s);
    add->click();
    EXPECT_EQ(ReadBytes(file), ToAnsi(u"Длина\r\nШирина\r\nОбхват\r\n"_s));
    EXPECT_EQ(Items(*combo).last(), u"Обхват"_s);

    combo->setEditText(u"   "_s);
    add->click();
    EXPECT_EQ(combo->count(), 3);
}

TEST_F(ComListTest, DefineStoresTheChosenFileAndCancelClearsTheBinding)
{
    const QString file = PutList(u"lists/rows.lst"_s, {u"Длина"_s});
    list->RegInit(u"info"_s, u"rows"_s, QString());
    Dialogs().ExpectFile(file);
    list->Define();
    EXPECT_EQ(Setting(), file);
    EXPECT_EQ(Items(*combo), QStringList{u"Длина"_s});
    const TFileDialogRequest &asked = Dialogs().FileRequests()[0];
    EXPECT_EQ(asked.defaultExt, u"lst"_s);
    EXPECT_EQ(asked.initialDir, DepositoryDir);

    Dialogs().ExpectFile(QString());
    list->Define();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(Setting(), u"(none)"_s);
    EXPECT_EQ(combo->count(), 0);
}

// A chosen file that cannot be read is named and leaves the binding, its setting and its items; bound by the
// settings, it stays bound with no items, and adding to it asks before it is written over.
TEST_F(ComListTest, ADamagedFileLeavesTheBindingAndIsNotWrittenOverUnasked)
{
    const QString file = PutList(u"lists/rows.lst"_s, {u"Длина"_s});
    const QString damaged = DamagedList(u"lists/damaged.lst"_s);
    const QByteArray damagedBytes = ReadBytes(damaged);
    list->RegInit(u"info"_s, u"rows"_s, file);
    Dialogs().ExpectFile(damaged);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, damaged);
    list->Define();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(list->fnx, file);
    EXPECT_EQ(label->text(), file);
    EXPECT_EQ(Items(*combo), QStringList{u"Длина"_s});

    RegIni->WriteString(u"info"_s, u"rows"_s, damaged);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, damaged);
    list->RegInit(u"info"_s, u"rows"_s, QString());
    Dialogs().CheckAllUsed();
    EXPECT_EQ(list->fnx, damaged);
    EXPECT_EQ(combo->count(), 0);
    combo->setEditText(u"Обхват"_s);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, damaged);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, damaged);
    add->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(ReadBytes(damaged), damagedBytes);
}

TEST_F(ComListTest, EditOnAMissingFileSavesToItsName)
{
    const QString file = Home() + u"lists/rows.lst"_s;
    QDir().mkpath(Home() + u"lists"_s);
    list->sec = u"info"_s;
    list->nam = u"rows"_s;
    list->fnx = file;
    bool shown = false;
    WhenModal([&] {
        auto *e = qobject_cast<Tlist9 *>(QApplication::activeModalWidget());
        ASSERT_NE(e, nullptr);
        shown = true;
        EXPECT_TRUE(Cell(*e, 1).isEmpty()); // no "Unknown type" item
        Type(*e, 1, u"Длина"_s);
        e->SaveBtn->click(); // askfilename is off: no dialog
        e->ExitBtn->click();
    });
    edit->setEnabled(true);
    edit->click();
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(shown);
    EXPECT_EQ(ReadBytes(file), ToAnsi(u"Длина\r\n"_s));
    EXPECT_EQ(Setting(), file);
    EXPECT_EQ(Items(*combo), QStringList{u"Длина"_s});
}

// ---- through the technology editor's hook -------------------------------------------------------------

TEST_F(ListTest, TechnologistListIsEditedThroughTheHook)
{
    WorkDir = Work();
    InstallViewWindows();
    const QString file = PutList(u"KORVANTI/Technologi.lst"_s, {u"Petrov"_s});
    ASSERT_EQ(file, TechnologistListFileName());
    Tdtechn w;
    ASSERT_TRUE(w.BitBtn5->isEnabled());
    WhenModal([&] {
        auto *e = qobject_cast<Tlist9 *>(QApplication::activeModalWidget());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->listnum, ListKindLst);
        EXPECT_EQ(Cell(*e, 1), u"Petrov"_s);
        Type(*e, 2, u"Алексеев"_s);
        Dialogs().ExpectFile(file); // asks for the name, proposing the list's own
        e->SaveBtn->click();
        e->ExitBtn->click();
    });
    w.BitBtn5->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(Dialogs().FileRequests().at(0).fileName, u"Technologi.lst"_s);
    EXPECT_EQ(ReadBytes(file), ToAnsi(u"Petrov\r\nАлексеев\r\n"_s));
    EXPECT_EQ(w.ComboBox1->count(), 2);
}
