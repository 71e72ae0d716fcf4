// Program users, the lock password and the password prompt's decisions.
#include "krv_test.h"

#include "d_regini.h"
#include "d_users.h"
#include "f_pswrd.h"

#include <QLineEdit>
#include <QPasswordDigestor>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <vector>

namespace
{

// The reversible form that the suite's administration writes.
QString Scramble(const QString &s)
{
    // Shifts each UTF-16 unit by PasswordShift; the cast back to char16_t wraps around at 65536.
    // Case and blanks are left as given, so matching has to deal with them.
    QString t = s;
    for (QChar &ch : t)
        ch = QChar(char16_t(ch.unicode() + PasswordShift));
    return t;
}

// Gives each test the same work factor and current user, and helpers that write and read stored
// passwords directly in RegIni, past the functions under test.
class UsersTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        // Set before each test, because HashedForm changes this shared value.
        PasswordHashIterations = 1000; // stored with each hash; keeps the sanitizer build quick
        CurrentUserIndex = 0;
    }
    void TearDown() override
    {
        KrvTest::TearDown();
    }
    // Users 1..n with the stored password values given.
    static void SetUsers(const std::vector<QString> &stored)
    {
        // Sections are numbered from 1, as user 0 stands for the lock password. Sections left by a
        // longer earlier list are not removed; only UserCount tells how many are in use.
        RegIni->WriteInteger(QStringLiteral("USERS"), QStringLiteral("UserCount"), int32_t(stored.size()));
        for (size_t i = 0; i < stored.size(); ++i)
            RegIni->WriteString(QStringLiteral("USER #") + QString::number(i + 1), QStringLiteral("UserPass"),
                                stored[i]);
    }
    static QString Stored(const QString &section, const QString &ident)
    {
        // A missing key reads as an empty text.
        return RegIni->ReadString(section, ident, QString());
    }

};

TEST_F(UsersTest, PasswordDecision)
{
    // One row is a whole session at the prompt: the stored values, the entries typed in order and
    // the verdict on each. With finduser false the entry is compared with checkpass; with finduser
    // true it is looked up among the users and the lock passwords.
    struct Case {
        const char *name;
        std::vector<QString> users; // stored values of users 1..n
        QString lockPass;           // "SETUP"/"LOCKPASS"
        QString defaultLockPass;    // "SETUP"/"DefaultLockPass"
        bool finduser;
        QString checkpass;
        std::vector<QString> typed;
        std::vector<PassVerdict> verdicts;
        int32_t user; // CurrentUserIndex afterwards
        bool access;  // accessenabled afterwards
    };
    using V = PassVerdict;
    const QString alpha = Scramble(QStringLiteral("alpha"));
    // In the code cases acceptance sets the access flag and leaves the user at 0. In the user
    // cases it sets the user and leaves the flag false. The order of the lookup shows in the
    // results: "alpha" stored for users 1 and 3 gives 3, a user's password is preferred to an
    // equal lock password, and the default lock password counts only while LOCKPASS is empty. An
    // empty entry must not match a lock password that was never set.
    const std::vector<Case> cases = {
        {"code: case of Latin letters and blanks do not matter",
         {},
         {},
         {},
         false,
         "Secret",
         {"  sECRET "},
         {V::Accepted},
         0,
         true},
        {"code: case of Cyrillic letters matters",
         {},
         {},
         {},
         false,
         "Пароль",
         {"пароль"},
         {V::Rejected},
         0,
         false},
        {"code: second wrong entry refuses",
         {},
         {},
         {},
         false,
         "Secret",
         {"x", "y"},
         {V::Rejected, V::Refused},
         0,
         false},
        {"code: right after one wrong",
         {},
         {},
         {},
         false,
         "Secret",
         {"x", "secret"},
         {V::Rejected, V::Accepted},
         0,
         true},
        {"user: last matching user wins",
         {alpha, Scramble("beta"), alpha},
         {},
         {},
         true,
         {},
         {"ALPHA"},
         {V::Accepted},
         3,
         false},
        {"user: hashed password",
         {HashPassword("alpha"), HashPassword("Beta")},
         {},
         {},
         true,
         {},
         {" beta "},
         {V::Accepted},
         2,
         false},
        {"user: lock password gives user 0",
         {alpha},
         Scramble("lock"),
         {},
         true,
         {},
         {"Lock"},
         {V::Accepted},
         0,
         false},
        {"user: a user's password wins over the lock password",
         {Scramble("lock")},
         Scramble("lock"),
         {},
         true,
         {},
         {"lock"},
         {V::Accepted},
         1,
         false},
        {"user: default lock password when none is set",
         {alpha},
         {},
         HashPassword("master"),
         true,
         {},
         {"master"},
         {V::Accepted},
         0,
         false},
        {"user: the set lock password hides the default",
         {alpha},
         Scramble("lock"),
         HashPassword("master"),
         true,
         {},
         {"master", "lock"},
         {V::Rejected, V::Accepted},
         0,
         false},
        {"user: no lock password, empty entry", {alpha}, {}, {}, true, {}, {""}, {V::Rejected}, -1, false},
        {"user: two wrong entries",
         {alpha},
         Scramble("lock"),
         {},
         true,
         {},
         {"beta", "gamma"},
         {V::Rejected, V::Refused},
         -1,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the lock passwords of the previous case, which would otherwise match here.
        // PassSalt goes with them, so the hashes built in the table above must match by the salt
        // written in them.
        RegIni->EraseSection(QStringLiteral("SETUP"));
        // The last case has one user and types "beta", while an earlier case left that password
        // under "USER #2". The expected rejection holds only if the lookup stops at UserCount.
        SetUsers(c.users);
        if (!c.lockPass.isEmpty())
            RegIni->WriteString(QStringLiteral("SETUP"), QStringLiteral("LOCKPASS"), c.lockPass);
        if (!c.defaultLockPass.isEmpty())
            RegIni->WriteString(QStringLiteral("SETUP"), QStringLiteral("DefaultLockPass"),
                                c.defaultLockPass);
        CurrentUserIndex = 0;
        // Both variables live through all entries of a case: the first wrong entry raises npass
        // and is rejected, the second is refused. Declared inside the inner loop, they would never
        // lead to a refusal.
        int32_t npass = 0;
        bool access = false;
        for (size_t i = 0; i < c.typed.size(); ++i)
            EXPECT_EQ(JudgePasswordEntry(c.typed[i], c.finduser, c.checkpass, npass, access), c.verdicts[i])
                << "entry " << i + 1;
        // -1 marks a failed user lookup, which differs from 0, the user given by the lock
        // password.
        EXPECT_EQ(CurrentUserIndex, c.user);
        EXPECT_EQ(access, c.access);
    }
}

TEST_F(UsersTest, ReversiblePasswordIsRewrittenHashedOnceItMatched)
{
    const QString user1 = QStringLiteral("USER #1");
    const QString pass = QStringLiteral("UserPass");
    SetUsers({Scramble("Alpha"), Scramble("beta")});
    // The two blanks stand before the shifted text and are not shifted themselves; the stored
    // value must still match "lock" below.
    RegIni->WriteString(QStringLiteral("SETUP"), QStringLiteral("LOCKPASS"),
                        QStringLiteral("  ") + Scramble("lock"));

    // "beta" is the password of user 2, so this also shows that only the given user is compared.
    EXPECT_FALSE(CheckUserPassword(1, QStringLiteral("beta")));
    EXPECT_EQ(Stored(user1, pass), Scramble("Alpha")); // a wrong entry changes nothing

    EXPECT_TRUE(CheckUserPassword(1, QStringLiteral("alpha")));
    // Kept to prove further down that later entries, right or wrong, do not write the hash anew.
    const QString hashed = Stored(user1, pass);
    EXPECT_TRUE(IsHashedPassword(hashed));
    EXPECT_FALSE(hashed.contains(QStringLiteral("lpha"), Qt::CaseInsensitive));
    // Looks for the part that "Alpha" and "alpha" have in common, as the shifted text is compared
    // with case.
    EXPECT_FALSE(hashed.contains(Scramble("lpha")));
    // The hash keeps the comparison rules of the reversible form.
    EXPECT_TRUE(CheckUserPassword(1, QStringLiteral(" ALPHA ")));
    EXPECT_FALSE(CheckUserPassword(1, QStringLiteral("alpha2")));
    EXPECT_EQ(Stored(user1, pass), hashed);
    // User 2 has not been matched, so the reversible form stays.
    EXPECT_EQ(Stored(QStringLiteral("USER #2"), pass), Scramble("beta"));

    // No user has this password, so the search goes on to the lock password, gives 0 and rewrites
    // LOCKPASS on the way.
    EXPECT_EQ(FindUserByPassword(QStringLiteral("lock")), 0);
    EXPECT_TRUE(IsHashedPassword(Stored(QStringLiteral("SETUP"), QStringLiteral("LOCKPASS"))));
    EXPECT_TRUE(CheckLockPassword(QStringLiteral("LOCK")));
}

TEST_F(UsersTest, HashedForm)
{
    const QString a = HashPassword(QStringLiteral("alpha"));
    const QString b = HashPassword(QStringLiteral("alpha"));
    EXPECT_NE(a, b); // salted
    EXPECT_TRUE(StoredPasswordMatches(a, QStringLiteral("alpha")));
    EXPECT_TRUE(StoredPasswordMatches(b, QStringLiteral("Alpha")));
    EXPECT_TRUE(a.contains(QStringLiteral("$1000$"))); // the work factor travels with the hash
    // Raised after the hash was made: the comparison has to use the 1000 written in the hash,
    // since 2000 rounds would give another key.
    PasswordHashIterations = 2000;
    EXPECT_TRUE(StoredPasswordMatches(a, QStringLiteral("alpha")));
    // One value is cut short by four characters, one has a field too many, and one keeps the
    // scheme and work factor but has empty fields after them.
    for (const QString &damaged :
         {a.left(a.size() - 4), a + QStringLiteral("$x"), a.section(u'$', 0, 2) + QStringLiteral("$$")}) {
        SCOPED_TRACE(damaged.toStdString());
        // A damaged hash is still recognised as one, so it is not taken for the reversible form;
        // it just matches nothing.
        EXPECT_TRUE(IsHashedPassword(damaged));
        EXPECT_FALSE(StoredPasswordMatches(damaged, QStringLiteral("alpha")));
    }
}

// Hashes with a salt of their own each cost a key derivation per entry; once such a password matched it is
// stored again in the installation's shared form, as is one hashed under another installation's salt.
TEST_F(UsersTest, OlderHashesAreStoredAgainInTheSharedForm)
{
    // The first hashed form: "$pbkdf2-sha256$" work factor, salt, key of the trimmed, a..z-folded password.
    const auto ownSaltHash = [](const char *password, const QByteArray &salt) {
        // The work factor here must equal the one written in the text below, or the hash could not
        // be matched. The password is not folded here, so callers pass it trimmed and in small
        // letters.
        const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt,
                                                                  1000, 32);
        return QStringLiteral("$pbkdf2-sha256$1000$") + QString::fromLatin1(salt.toBase64()) + u'$' +
               QString::fromLatin1(key.toBase64());
    };
    const QString olderAlpha = ownSaltHash("alpha", "0123456789abcdef");
    const QString olderBeta = ownSaltHash("beta", "fedcba9876543210");
    // A hash made in another installation (another settings file) with this program.
    QString otherInstallation;
    {
        // The settings file is chosen by this variable, so it has to be set before the TRegIni
        // below is constructed.
        qputenv("KORVANTI_REGISTRY", (Home() + "other.ini").toLocal8Bit());
        TRegIni other;
        TRegIni *ours = RegIni;
        // HashPassword takes its salt from the settings RegIni points to, so the pointer is
        // switched for this one call. It must be set back before the block ends, because the other
        // object is destroyed there.
        RegIni = &other;
        otherInstallation = HashPassword("gamma");
        RegIni = ours;
    }
    SetUsers({olderAlpha, olderBeta, otherInstallation});
    const QString pass = QStringLiteral("UserPass");

    // A successful lookup also stores the matched password anew, which the checks below rely on.
    // User 2 is left out on purpose until the end.
    EXPECT_EQ(FindUserByPassword(QStringLiteral("Alpha")), 1);
    EXPECT_EQ(FindUserByPassword(QStringLiteral("gamma")), 3);
    EXPECT_EQ(FindUserByPassword(QStringLiteral("delta")), -1);
    // Nothing here writes this key by hand; it comes from the hashing done with our settings.
    const QString salt = Stored(QStringLiteral("SETUP"), QStringLiteral("PassSalt"));
    ASSERT_FALSE(salt.isEmpty());
    for (const char *user : {"USER #1", "USER #3"}) {
        SCOPED_TRACE(user);
        const QString stored = Stored(user, pass);
        // The hash of user 3 was made with the other file's salt, so finding ours in it proves
        // that it was made again and not just kept.
        EXPECT_TRUE(stored.startsWith(QStringLiteral("$pbkdf2-sha256-shared$1000$") + salt + u'$'));
    }
    EXPECT_TRUE(StoredPasswordMatches(Stored("USER #1", pass), QStringLiteral(" ALPHA")));
    EXPECT_TRUE(StoredPasswordMatches(Stored("USER #3", pass), QStringLiteral("gamma")));
    // A password that did not match stays as it was.
    EXPECT_EQ(Stored("USER #2", pass), olderBeta);
    // The older form must go on working until its own user signs in.
    EXPECT_EQ(FindUserByPassword(QStringLiteral("beta")), 2);
    // Two users with one password still have different hashes.
    EXPECT_NE(HashPassword("same"), HashPassword("same"));
}

TEST_F(UsersTest, UserNames)
{
    RegIni->WriteString(QStringLiteral("USER #0"), QStringLiteral("UserName"), QStringLiteral("Admin"));
    // Written with a small "user" although the other sections use capitals: the name must be found
    // regardless of case.
    RegIni->WriteString(QStringLiteral("user #2"), QStringLiteral("UserName"), QStringLiteral("Anna"));
    // -1, the result of a failed lookup, gives an empty name, while a user without a stored name
    // gives the error text.
    EXPECT_EQ(ReadUserName(-1), QString());
    EXPECT_EQ(ReadUserName(0), QStringLiteral("Admin"));
    EXPECT_EQ(ReadUserName(1), QStringLiteral("ERR User Name!!!!"));
    EXPECT_EQ(ReadUserName(2), QStringLiteral("Anna"));
}

TEST_F(UsersTest, PromptWarnsOnceThenCancels)
{
    Tpass dlg;
    dlg.checkpass = QStringLiteral("Secret");
    dlg.show();
    dlg.Edit1->setText(QStringLiteral("wrong"));
    // Has to stand before the click, as the warning appears while the click is being handled.
    Dialogs().ExpectBox(TMsgKind::Warning);
    dlg.Button1->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.npass, 1);
    // The field is emptied after a wrong entry, so the next one starts from nothing.
    EXPECT_TRUE(dlg.Edit1->text().isEmpty());

    dlg.Edit1->setText(QStringLiteral("again"));
    Dialogs().ExpectBox(TMsgKind::Warning);
    dlg.Button1->click();
    EXPECT_FALSE(dlg.isVisible());
    // The second wrong entry closes the prompt with 2, where an accepted one gives 1.
    EXPECT_EQ(dlg.result(), 2);

    // Each showing starts afresh.
    dlg.show();
    // Without this reset a single wrong entry after reopening would already count as the second.
    EXPECT_EQ(dlg.npass, 0);
    dlg.Edit1->setText(QStringLiteral(" secret"));
    dlg.Button1->click();
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_TRUE(dlg.accessenabled);
}

TEST_F(UsersTest, EyeButtonShowsTheEntryWhileHeld)
{
    Tpass dlg;
    dlg.show();
    dlg.Edit1->setText(QStringLiteral("abc"));
    // setText leaves the cursor at the end, position 3; moving it to 1 lets the check below notice
    // a cursor that jumps when the echo mode changes.
    dlg.Edit1->setCursorPosition(1);
    // Emits the button's signals directly, so pressing and releasing can be checked apart, without
    // a mouse.
    emit dlg.SpeedButton2->pressed();
    EXPECT_EQ(dlg.Edit1->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(dlg.Edit1->cursorPosition(), 1);
    emit dlg.SpeedButton2->released();
    EXPECT_EQ(dlg.Edit1->echoMode(), QLineEdit::Password);
}

// Types into the prompt once it is shown, then presses OK.
void TypeWhenShown(const QStringList &entries)
{
    // Must be called before the prompt opens: the timers fire in the prompt's own event loop, at
    // 50 ms, 100 ms and so on, which keeps the entries in order. The text is copied into the
    // lambda because the list may be gone by then.
    for (int i = 0; i < entries.size(); ++i)
        QTimer::singleShot(50 * (i + 1), [text = entries[i]] {
            // The global pointer is read when the timer fires, not when it is set up, so the
            // dialog may be created in between.
            pass->Edit1->setText(text);
            pass->Button1->click();
        });
}

TEST_F(UsersTest, AccessCodeOfAPackedModel)
{
    TypeWhenShown({QStringLiteral("x"), QStringLiteral(" CODE ")});
    // One warning for "x"; " CODE " is then accepted despite its case and blanks.
    Dialogs().ExpectBox(TMsgKind::Warning);
    EXPECT_TRUE(AskAccessCode(QStringLiteral("code")));

    TypeWhenShown({QStringLiteral("x"), QStringLiteral("y")});
    // One warning for each wrong entry; the second also ends the prompt, so the call returns
    // false.
    Dialogs().ExpectBox(TMsgKind::Warning);
    Dialogs().ExpectBox(TMsgKind::Warning);
    EXPECT_FALSE(AskAccessCode(QStringLiteral("code")));
    // The dialog outlives AskAccessCode, so it is deleted here, and the pointer is cleared so that
    // nothing uses the deleted object.
    delete pass;
    pass = nullptr;
}

} // namespace
