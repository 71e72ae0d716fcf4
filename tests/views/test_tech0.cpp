// The seam-segment type list dialog offscreen: dropping the list, loading a list file, and a list edited in
// the list editor coming back.
#include "list_fixture.h"

#include "f_tech0.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

class Tech0Test : public ListTest
{
protected:
    static QStringList Items(const QComboBox &c)
    {
        QStringList items;
        for (int i = 0; i < c.count(); ++i)
            items << c.itemText(i);
        return items;
    }
    // The dialog shown on a list with a chosen type, as the marking window leaves it.
    static Tftech0 &ShowOn(Tftech0 &w, const QStringList &items, const QString &file, int32_t active)
    {
        w.lst0.QStringList::operator=(items);
        w.lst0.filename = file;
        w.activeitem = active;
        w.show();
        return w;
    }
};

TEST_F(Tech0Test, DeletingTheListLeavesOnlyTheUnknownTypeAndNoChoice)
{
    Tftech0 w;
    ShowOn(w, {u"Стачной"_s, u"Обтачной"_s}, Home() + u"seams.lst"_s, 1);
    EXPECT_EQ(w.ComboBox1->currentIndex(), 1);
    EXPECT_EQ(w.Label1->text(), Home() + u"seams.lst"_s);

    w.DeleteBtn->click();
    w.OKBtn->click();
    EXPECT_EQ(w.result(), mrOk);
    EXPECT_EQ(w.lst0, QStringList{u"Unknown type"_s});
    EXPECT_TRUE(w.lst0.filename.isEmpty());
    EXPECT_EQ(w.activeitem, -1);
}

TEST_F(Tech0Test, CancelKeepsTheChosenType)
{
    Tftech0 w;
    ShowOn(w, {u"a"_s, u"b"_s}, QString(), 0);
    w.ComboBox1->setCurrentIndex(1);
    w.CancelBtn->click();
    EXPECT_EQ(w.result(), mrCancel);
    EXPECT_EQ(w.activeitem, 0);
}

TEST_F(Tech0Test, LoadedListChoosesItsFirstTypeAndRemembersItsFolder)
{
    // Three types written by hand, with LF line ends.
    const QString file = WriteFile(u"seams/sewlist.lst"_s, ToAnsi(u"Стачной\nНастрочной\nОбтачной\n"_s));
    Tftech0 w;
    ShowOn(w, {u"x"_s}, QString(), 0);
    Dialogs().ExpectFile(file);
    w.LoadBtn->click();
    Dialogs().CheckAllUsed();
    const TFileDialogRequest &asked = Dialogs().FileRequests().at(0);
    EXPECT_EQ(asked.fileName, u"SEWLIST"_s);
    EXPECT_EQ(asked.defaultExt, u"ltn"_s);
    EXPECT_TRUE(asked.filter.contains(u"*.lst"_s));
    EXPECT_EQ(asked.initialDir, DepositoryDir);
    EXPECT_TRUE(asked.mustExist);

    EXPECT_EQ(Items(*w.ComboBox1), (QStringList{u"Стачной"_s, u"Настрочной"_s, u"Обтачной"_s}));
    EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(w.Label1->text(), file);
    EXPECT_EQ(InitialDir(), Home() + u"seams"_s);

    // The next load starts in that folder.
    Dialogs().ExpectFile(QString());
    w.LoadBtn->click();
    EXPECT_EQ(Dialogs().FileRequests().at(1).initialDir, Home() + u"seams"_s);
    EXPECT_EQ(w.ComboBox1->count(), 3);
}

// A list file that cannot be read is named; the list shown, its file and the chosen type stay, and so does the
// folder the list dialogs start in.
TEST_F(Tech0Test, ADamagedListFileIsNamedAndTheListStays)
{
    const QString kept = PutList(u"seams/sewlist.lst"_s, {u"Стачной"_s, u"Обтачной"_s});
    const QString damaged = DamagedList(u"other/damaged.lst"_s);
    Tftech0 w;
    ShowOn(w, {u"Стачной"_s, u"Обтачной"_s}, kept, 1);
    Dialogs().ExpectFile(damaged);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, damaged);
    w.LoadBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(Items(*w.ComboBox1), (QStringList{u"Стачной"_s, u"Обтачной"_s}));
    EXPECT_EQ(w.ComboBox1->currentIndex(), 1);
    EXPECT_EQ(w.Label1->text(), kept);
    EXPECT_FALSE(RegIni->ValueExists(u"lists"_s, u"initialdir"_s));
    w.OKBtn->click();
    EXPECT_EQ(w.lst0, (QStringList{u"Стачной"_s, u"Обтачной"_s}));
    EXPECT_EQ(w.lst0.filename, kept);
    EXPECT_EQ(w.activeitem, 1);
}

TEST_F(Tech0Test, ListEditedInTheEditorComesBack)
{
    const QString file = PutList(u"seams/a.lst"_s, {u"Стачной"_s, u"Обтачной"_s});
    const QString saved = Home() + u"other/b.lst"_s;
    QDir().mkpath(Home() + u"other"_s);
    Tftech0 w;
    ShowOn(w, {u"Стачной"_s, u"Обтачной"_s}, file, 1);
    WhenModal([&] {
        auto *e = qobject_cast<Tlist9 *>(QApplication::activeModalWidget());
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->askfilename);
        EXPECT_EQ(Shown(*e, 2), (QStringList{u"Стачной"_s, u"Обтачной"_s}));
        Type(*e, 2, u"Настрочной"_s);
        Dialogs().ExpectFile(saved);
        e->SaveBtn->click();
        e->ExitBtn->click();
    });
    w.EditBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(w.lst0, (QStringList{u"Стачной"_s, u"Настрочной"_s}));
    EXPECT_EQ(w.lst0.filename, saved);
    EXPECT_EQ(Items(*w.ComboBox1), w.lst0);
    EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(InitialDir(), Home() + u"other"_s);
    EXPECT_EQ(ReadBytes(file), ToAnsi(u"Стачной\r\nОбтачной\r\n"_s));
}

// A type with letters the ANSI code page lacks is saved so that the list read again (as the marking window
// reads it at its next start) holds it whole; the list file of types that all fit stays ANSI text.
TEST_F(Tech0Test, ATypeTheCodePageLacksComesBackWhole)
{
    const QString foreign = u"Шов Ωλ 中文 😀"_s;
    const QString saved = Home() + u"seams/SEWLIST.lst"_s;
    QDir().mkpath(Home() + u"seams"_s);
    for (const QString &typed : {foreign, u"Настрочной"_s}) {
        SCOPED_TRACE(typed.toStdString());
        Tftech0 w;
        ShowOn(w, {u"Стачной"_s}, QString(), 0);
        WhenModal([&] {
            auto *e = qobject_cast<Tlist9 *>(QApplication::activeModalWidget());
            ASSERT_NE(e, nullptr);
            Type(*e, 2, typed);
            Dialogs().ExpectFile(saved);
            e->SaveBtn->click();
            e->ExitBtn->click();
        });
        w.EditBtn->click();
        EXPECT_EQ(w.lst0, (QStringList{u"Стачной"_s, typed}));

        Tftech0 again;
        ShowOn(again, {u"x"_s}, QString(), 0);
        Dialogs().ExpectFile(saved);
        again.LoadBtn->click();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(Items(*again.ComboBox1), (QStringList{u"Стачной"_s, typed}));
        EXPECT_EQ(ReadBytes(saved) == ToAnsi(u"Стачной\r\n"_s + typed + u"\r\n"_s), typed != foreign);
    }
}
