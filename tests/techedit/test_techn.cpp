// The technologist dialog offscreen: the list file and the setting it starts from, what OK stores and when
// it writes the list file, and the list editor hook behind "BitBtn5".
#include "opdlg_fixture.h"

#include "d_regini.h"
#include "dt_windows.h"
#include "f_techn.h"
#include "p_codepage.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

class TechnTest : public OpDlgTest
{
protected:
    void SetUp() override
    {
        OpDlgTest::SetUp();
        WorkDir = Work();
        TechWindows.List9 = nullptr;
    }
    void TearDown() override
    {
        TechWindows.List9 = nullptr;
        OpDlgTest::TearDown();
    }

    static QString Setting() { return RegIni->ReadString(u"Technolog"_s, u"technolog"_s, u"?"_s); }
    static void PutList(const QByteArray &bytes)
    {
        QFile f(TechnologistListFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray ListBytes() { return ReadBytes(TechnologistListFileName()); }
    static QStringList Items(const QComboBox &combo)
    {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        return items;
    }
};

TEST_F(TechnTest, NewNameIsListedAtOnceAndBecomesTheAuthor)
{
    EXPECT_EQ(TechnologistListFileName(), Work() + u"Technologi.lst"_s);
    PutList(ToAnsi(u"Иванов И.И.\r\nPetrov\r\n"_s));
    RegIni->WriteString(u"Technolog"_s, u"technolog"_s, u"Иванов И.И."_s);
    CurOps->Author = u"Petrov"_s;
    {
        Tdtechn w;
        EXPECT_EQ(w.windowTitle(), u"Технолог"_s);
        EXPECT_EQ(w.Label1->text(), TechnologistListFileName());
        EXPECT_EQ(Items(*w.ComboBox1), (QStringList{u"Иванов И.И."_s, u"Petrov"_s}));
        EXPECT_EQ(w.ComboBox1->currentText(), u"Petrov"_s);
        w.ComboBox1->setEditText(u"  Петрова А. "_s);
        w.Button1->click();
        EXPECT_EQ(w.result(), mrOk);
        EXPECT_EQ(Items(*w.ComboBox1).size(), 3);
    }
    EXPECT_EQ(CurOps->Author, u"Петрова А."_s);
    EXPECT_EQ(Setting(), u"Петрова А."_s);
    EXPECT_TRUE(BytesEqual(ReadBytes(DataPath(u"techedit/technologi.lst"_s)), ListBytes()));

    // A name already listed is only chosen: the file, here in a form this program would not write, stays.
    const QByteArray lfOnly = ToAnsi(u"Иванов И.И.\nPetrov\nПетрова А.\n"_s);
    PutList(lfOnly);
    {
        Tdtechn w;
        w.ComboBox1->setEditText(u"Иванов И.И."_s);
        w.Button1->click();
    }
    EXPECT_EQ(CurOps->Author, u"Иванов И.И."_s);
    EXPECT_EQ(ListBytes(), lfOnly);

    // A list file that cannot be written is said; the author is taken all the same.
    ASSERT_TRUE(QFile::remove(TechnologistListFileName()));
    ASSERT_TRUE(QDir().mkpath(TechnologistListFileName()));
    {
        Tdtechn w;
        w.ComboBox1->setEditText(u"Сидоров"_s);
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"Technologi.lst"_s);
        w.Button1->click();
    }
    Dialogs().CheckAllUsed();
    EXPECT_EQ(CurOps->Author, u"Сидоров"_s);
}

TEST_F(TechnTest, EmptyNameClearsTheAuthorAndLeavesTheList)
{
    CurOps->Author = u"Petrov"_s;
    RegIni->WriteString(u"Technolog"_s, u"technolog"_s, u"Petrov"_s);
    const QByteArray bytes = ToAnsi(u"Petrov\r\n"_s);
    PutList(bytes);
    Tdtechn w;
    w.ComboBox1->setEditText(u"   "_s);
    w.Button1->click();
    EXPECT_TRUE(CurOps->Author.isEmpty());
    EXPECT_TRUE(Setting().isEmpty());
    EXPECT_EQ(ListBytes(), bytes);
}

// OK on the name shown, stored or never stored, leaves the settings file byte for byte.
TEST_F(TechnTest, OkWithoutAnEditKeepsTheSettingsFile)
{
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "a name stored" : "no name stored");
        if (stored)
            RegIni->WriteString(u"Technolog"_s, u"technolog"_s, u"Petrov"_s);
        const QByteArray settings = ReadBytes(RegistryFile());
        Tdtechn w;
        w.Button1->click();
        EXPECT_EQ(w.result(), mrOk);
        EXPECT_TRUE(ReadBytes(RegistryFile()) == settings) << "the settings file changed";
    }
}

// The box shows the open technology's author, not the name a new technology would take; OK on it stores
// nothing, neither the author, the setting nor the list.
TEST_F(TechnTest, WithoutListFileTheAuthorIsShownAndANewNameStartsTheList)
{
    RegIni->WriteString(u"Technolog"_s, u"technolog"_s, u"Иванов"_s);
    CurOps->Author = u"Сидоров"_s;
    const QByteArray settings = ReadBytes(RegistryFile());
    Tdtechn w;
    EXPECT_EQ(w.ComboBox1->count(), 0);
    EXPECT_EQ(w.ComboBox1->currentText(), u"Сидоров"_s);
    w.Button1->click();
    EXPECT_EQ(w.result(), mrOk);
    EXPECT_FALSE(QFile::exists(TechnologistListFileName()));
    EXPECT_TRUE(ReadBytes(RegistryFile()) == settings);
    // Cancel stores nothing.
    w.ComboBox1->setEditText(u"Орлова"_s);
    w.Button2->click();
    EXPECT_EQ(w.result(), mrCancel);
    EXPECT_EQ(CurOps->Author, u"Сидоров"_s);
    EXPECT_FALSE(QFile::exists(TechnologistListFileName()));
    w.ComboBox1->setEditText(u"Орлова"_s);
    w.Button1->click();
    EXPECT_EQ(CurOps->Author, u"Орлова"_s);
    EXPECT_EQ(Setting(), u"Орлова"_s);
    EXPECT_EQ(ListBytes(), ToAnsi(u"Орлова\r\n"_s));
}

TEST_F(TechnTest, ListEditorHookEditsTheListFile)
{
    PutList(ToAnsi(u"Petrov\r\n"_s));
    CurOps->Author = u"Petrov"_s;
    {
        Tdtechn w;
        EXPECT_FALSE(w.BitBtn5->isEnabled());
    }

    int32_t kind = 0;
    TList given;
    bool ok = false;
    TechWindows.List9 = [&](int32_t listnum, TList &list) {
        kind = listnum;
        given.AssignF(list);
        list.clear();
        list << u"Алексеев"_s << u"Petrov"_s;
        return ok;
    };
    Tdtechn w;
    ASSERT_TRUE(w.BitBtn5->isEnabled());
    w.BitBtn5->click();
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(given.filename, TechnologistListFileName());
    EXPECT_EQ(given, QStringList{u"Petrov"_s});
    // Closed without OK: nothing changes.
    EXPECT_EQ(Items(*w.ComboBox1), QStringList{u"Petrov"_s});
    EXPECT_EQ(ListBytes(), ToAnsi(u"Petrov\r\n"_s));

    ok = true;
    w.BitBtn5->click();
    EXPECT_EQ(Items(*w.ComboBox1), (QStringList{u"Алексеев"_s, u"Petrov"_s}));
    EXPECT_EQ(w.ComboBox1->currentText(), u"Petrov"_s);
    EXPECT_EQ(ListBytes(), ToAnsi(u"Алексеев\r\nPetrov\r\n"_s));
}
