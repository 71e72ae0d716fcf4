#include "d_list.h"
#include "d_msg.h"
#include "d_regini.h"
#include "model_fixture.h"
#include "p_codepage.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

class ListTest : public ModelFileTest
{
};

TEST_F(ListTest, LoadListCases)
{
    const QString file = WriteFile(QStringLiteral("lists/tech.lst"), "Ivanova\r\nPetrov\r\n\r\nSidorov");
    struct Case {
        const char *name;
        QString lst;
        bool empty;
        QStringList items;
    };
    const QStringList unknown = {QStringLiteral("Unknown type")};
    const Case cases[] = {
        {"blank name", QStringLiteral("  "), false, unknown},
        {"blank name, emptied", QString(), true, {}},
        {"folder only", Home() + QStringLiteral("lists/"), false, unknown},
        {"missing file", Home() + QStringLiteral("lists/none.lst"), false, unknown},
        {"missing file, emptied", Home() + QStringLiteral("lists/none.lst"), true, {}},
        // An empty line inside the file is an item; the last line needs no line end.
        {"file", file, false, {"Ivanova", "Petrov", "", "Sidorov"}},
        {"file, emptied first", file, true, {"Ivanova", "Petrov", "", "Sidorov"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TList list;
        list << QStringLiteral("old");
        list.filename = QStringLiteral("old.lst");
        list.LoadList(c.lst, c.empty);
        EXPECT_EQ(QStringList(list), c.items);
        EXPECT_EQ(list.filename, c.lst);
    }
}

TEST_F(ListTest, SaveListAndAssign)
{
    const QString name = Home() + QStringLiteral("a.lst");
    TList list;
    list.InitList();
    list.clear();
    // An empty list neither creates nor empties the file, but takes its name.
    list.SaveList(name);
    EXPECT_EQ(list.filename, name);
    EXPECT_FALSE(QFile::exists(name));
    WriteFile(QStringLiteral("a.lst"), "kept\r\n");
    list.SaveList(name);
    EXPECT_EQ(ReadBytes(name), "kept\r\n");

    list << QStringLiteral("Орлова") << QStringLiteral("Smith");
    list.SaveList(QStringLiteral(" "));
    EXPECT_EQ(list.filename, name); // a blank name changes nothing
    list.SaveList(name);
    TList back;
    back.LoadList(name, true);
    EXPECT_EQ(QStringList(back), QStringList(list));

    TList copy;
    copy.AssignF(back);
    EXPECT_EQ(copy.filename, name);
    EXPECT_EQ(QStringList(copy), QStringList(list));
}

// Items the ANSI code page lacks are kept: the list is written as UTF-8 with its byte-order mark, and a list
// file in either Unicode form with its mark reads to its items.
TEST_F(ListTest, ItemsTheCodePageLacksAreKept)
{
    const QStringList items = {QStringLiteral("Шов Ωλ"), QString::fromUtf8("中文 😀"), QString()};
    const QString name = Home() + QStringLiteral("u.lst");
    TList list;
    list.append(items);
    ASSERT_TRUE(list.SaveList(name));
    EXPECT_TRUE(ReadBytes(name).startsWith("\xEF\xBB\xBF"));
    QByteArray utf16("\xFF\xFE");
    for (const QChar ch : QStringLiteral("Ωλ\r\nb\r\n"))
        utf16.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
    struct Case {
        const char *name;
        QString file;
        QStringList items;
    } cases[] = {
        {"written", name, items},
        {"UTF-16", WriteFile(QStringLiteral("w.lst"), utf16), {QStringLiteral("Ωλ"), QStringLiteral("b")}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TList back;
        back.LoadList(c.file, true);
        EXPECT_EQ(QStringList(back), c.items);
    }
}

// An older list in the code page whose first item begins with the bytes of a mark ("яю", "юя", "п»ї") reads
// as the list it is, and what a save writes of it reads back the same. A marked list damaged past reading (a
// lone half of a surrogate pair in UTF-16) is named, shows the stand-in and is not written over unasked.
TEST_F(ListTest, AListIsNotTakenForAMarkedOneAndAMarkedOneDamagedIsNamed)
{
    for (const char *first : {"яюбка", "юя", "п»їШов"}) {
        SCOPED_TRACE(first);
        const QStringList items = {QString::fromUtf8(first), QStringLiteral("Шов стачной"),
                                   QStringLiteral("x")};
        const QString name = WriteFile(QStringLiteral("old.lst"),
                                       ToAnsi(items.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        TList list;
        list.LoadList(name, true);
        EXPECT_EQ(QStringList(list), items);
        ASSERT_TRUE(list.SaveList(name));
        TList back;
        back.LoadList(name, true);
        EXPECT_EQ(QStringList(back), items);
    }
    QByteArray utf16("\xFF\xFE");
    for (const QChar ch : QStringLiteral("Шов\r\n") + QChar(0xD83D) + QStringLiteral("b\r\n"))
        utf16.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
    const QString name = WriteFile(QStringLiteral("damaged.lst"), utf16);
    TList list;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, name);
    list.LoadList(name, false);
    Dialogs().CheckAllUsed();
    EXPECT_EQ(QStringList(list), QStringList{QStringLiteral("Unknown type")});
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, name);
    EXPECT_FALSE(list.SaveList(name));
    Dialogs().CheckAllUsed();
    EXPECT_EQ(ReadBytes(name), utf16);
}

// Awkward items through a save and a read: every list reads back as it was saved, and a second save writes
// the same bytes. A control character stays in a list the code page holds whole; in a list marked for letters
// the code page lacks it is a blank, since the marked reader takes one for damage. A first item that begins
// with U+FEFF keeps it.
TEST_F(ListTest, AwkwardItemsReadBackAsSaved)
{
    const QString control = u"a"_s + QChar(1) + u"b"_s;
    const QString bom = QChar(0xFEFF) + u"Шов"_s;
    struct Case {
        const char *name;
        QStringList items, read;
    } cases[] = {
        {"control character, code page", {control, u"Шов"_s}, {control, u"Шов"_s}},
        {"control character, letters the code page lacks", {control, u"中文"_s}, {u"a b"_s, u"中文"_s}},
        {"a tab", {u"a\tb"_s, u"中文"_s}, {u"a\tb"_s, u"中文"_s}},
        {"first item begins with U+FEFF", {bom, u"x"_s}, {bom, u"x"_s}},
        {"right to left", {u"آلة خياطة"_s, u"מכונה"_s}, {u"آلة خياطة"_s, u"מכונה"_s}},
        {"CJK and beyond the basic plane", {u"缝纫机 😀"_s}, {u"缝纫机 😀"_s}},
    };
    const QString name = Home() + u"awkward.lst"_s;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TList list;
        list.append(c.items);
        ASSERT_TRUE(list.SaveList(name));
        const QByteArray saved = ReadBytes(name);
        TList back;
        EXPECT_TRUE(back.LoadList(name, true));
        EXPECT_EQ(QStringList(back), c.read);
        ASSERT_TRUE(back.SaveList(name));
        EXPECT_EQ(ReadBytes(name), saved);
    }
    Dialogs().CheckAllUsed();

    // A list in the code page with a control character in an item reads; an item the code page lacks is added
    // and the list saved: it reads back.
    const QString old = WriteFile(u"old.lst"_s, ToAnsi(control + u"\r\nШов\r\n"_s));
    TList list;
    ASSERT_TRUE(list.LoadList(old, true));
    EXPECT_EQ(QStringList(list), (QStringList{control, u"Шов"_s}));
    list.append(u"آلة"_s);
    ASSERT_TRUE(list.SaveList(old));
    TList back;
    EXPECT_TRUE(back.LoadList(old, true));
    EXPECT_EQ(QStringList(back), (QStringList{u"a b"_s, u"Шов"_s, u"آلة"_s}));
    Dialogs().CheckAllUsed();

    // Marked files of other writers whose first item begins with U+FEFF.
    QByteArray utf16("\xFF\xFE");
    for (const QChar ch : bom + u"\r\nx\r\n"_s)
        utf16.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
    for (const QByteArray &bytes : {QByteArray("\xEF\xBB\xBF") + (bom + u"\r\nx\r\n"_s).toUtf8(), utf16}) {
        TList marked;
        EXPECT_TRUE(marked.LoadList(WriteFile(u"marked.lst"_s, bytes), true));
        EXPECT_EQ(QStringList(marked), (QStringList{bom, u"x"_s}));
    }
}

TEST_F(ListTest, MarksListDialogsRememberTheFile)
{
    const QString file = Home() + QStringLiteral("marks.lst");
    EXPECT_EQ(MakeListFileFilter(QStringLiteral("lst")), PatternMsg(QStringLiteral("LST03")) +
                                                             QStringLiteral(" (*.lst)|*.lst|") +
                                                             PatternMsg(QStringLiteral("LST04")));
    EXPECT_FALSE(PatternMsg(QStringLiteral("LST03")).contains(QStringLiteral("LST03")));

    QStringList strings = {QStringLiteral("Notch"), QStringLiteral("Drill")};
    Dialogs().ExpectFile(file);
    ASSERT_TRUE(SaveMarksListByDialog(strings));
    ASSERT_FALSE(Dialogs().FileRequests().empty());
    const TFileDialogRequest saved = Dialogs().FileRequests().back();
    EXPECT_TRUE(saved.save);
    EXPECT_EQ(saved.defaultExt, QStringLiteral("lst"));
    EXPECT_EQ(RegIni->ReadString(QStringLiteral("quorin marks list"), QStringLiteral("file"), QString()),
              file);

    // The next dialog starts from the remembered file; cancelling loads nothing.
    QStringList loaded;
    Dialogs().ExpectFile(QString());
    EXPECT_FALSE(LoadMarksListByDialog(loaded));
    EXPECT_EQ(Dialogs().FileRequests().back().fileName, file);
    EXPECT_TRUE(loaded.isEmpty());
    Dialogs().ExpectFile(file);
    ASSERT_TRUE(LoadMarksListByDialog(loaded));
    EXPECT_FALSE(Dialogs().FileRequests().back().save);
    EXPECT_EQ(loaded, strings);

    // A file that cannot be written is told with its reason, and is no saving.
    const QString folder = Home() + QStringLiteral("folder.lst");
    ASSERT_TRUE(QDir().mkpath(folder));
    Dialogs().ExpectFile(folder);
    Dialogs().ExpectBox(
        TMsgKind::Error, TMsgButton::Ok,
        SubstStr(SysMsg(QStringLiteral("cm012")), folder) + QStringLiteral("\n") +
            SubstStr(SysMsg(QStringLiteral("cmerrreason")), SysMsg(QStringLiteral("cmerrisdir"))));
    EXPECT_FALSE(SaveMarksListByDialog(strings));

    TList list;
    LoadListRememberDir(list, file);
    EXPECT_EQ(QStringList(list), strings);
    EXPECT_EQ(RegIni->ReadString(QStringLiteral("lists"), QStringLiteral("initialdir"), QString()) +
                  QStringLiteral("/"),
              Home());
    Dialogs().CheckAllUsed();
}
