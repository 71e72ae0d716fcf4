#include "d_users.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>

int32_t CurrentUserIndex = 0;
int32_t PasswordHashIterations = 100000;
const int32_t PasswordShift = 7;

namespace
{

const QString HashPrefix = QStringLiteral("$pbkdf2-sha256$");
constexpr int32_t SaltBytes = 16;
constexpr int32_t KeyBytes = 32;

QString UserSection(int32_t n)
{
    return QStringLiteral("USER #") + QString::number(n);
}

QString NormalizePassword(const QString &s)
{
    QString t = TrimStr(s);
    for (QChar &ch : t)
        if (ch >= u'A' && ch <= u'Z')
            ch = QChar(ch.unicode() + (u'a' - u'A'));
    return t;
}

QByteArray DeriveKey(const QString &password, const QByteArray &salt, int32_t iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, NormalizePassword(password).toUtf8(), salt, iterations, KeyBytes);
}

bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Checks a value of the settings and, when it matched in the reversible form, stores it hashed.
bool CheckStoredSetting(const QString &section, const QString &ident, const QString &stored,
                        const QString &typed)
{
    if (!StoredPasswordMatches(stored, typed))
        return false;
    if (!IsHashedPassword(stored) && !TrimStr(stored).isEmpty())
        RegIni->WriteString(section, ident, HashPassword(typed));
    return true;
}

} // namespace

int32_t ReadUserCount()
{
    return RegIni->ReadInteger(QStringLiteral("USERS"), QStringLiteral("UserCount"), 0);
}

QString ReadAdminUserName()
{
    return RegIni->ReadString(UserSection(0), QStringLiteral("UserName"), SysMsg(QStringLiteral("cm269")));
}

QString ReadUserName(int32_t n)
{
    if (n < 0)
        return QString();
    if (n == 0)
        return ReadAdminUserName();
    return RegIni->ReadString(UserSection(n), QStringLiteral("UserName"),
                              QStringLiteral("ERR User Name!!!!"));
}

QString UnscramblePassword(const QString &s)
{
    QString t = s;
    for (QChar &ch : t)
        ch = QChar(char16_t(ch.unicode() - PasswordShift));
    return t;
}

QString HashPassword(const QString &password, int32_t iterations)
{
    QByteArray salt(SaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / 4);
    return HashPrefix + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$' +
           QString::fromLatin1(DeriveKey(password, salt, iterations).toBase64());
}

bool IsHashedPassword(const QString &stored)
{
    // A reversible form never starts so: it would stand for a password beginning with a control character.
    return stored.startsWith(HashPrefix);
}

bool StoredPasswordMatches(const QString &stored, const QString &typed)
{
    if (!IsHashedPassword(stored))
        return SameTrimmed(UnscramblePassword(stored), typed);
    const QStringList parts = stored.mid(HashPrefix.size()).split(u'$');
    if (parts.size() != 3)
        return false;
    bool ok = false;
    const int32_t iterations = parts[0].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[1].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[2].toLatin1());
    if (salt.isEmpty() || key.size() != KeyBytes)
        return false;
    return SameBytes(DeriveKey(typed, salt, iterations), key);
}

bool CheckUserPassword(int32_t n, const QString &typed)
{
    const QString section = UserSection(n);
    const QString ident = QStringLiteral("UserPass");
    return CheckStoredSetting(section, ident, RegIni->ReadString(section, ident, QString()), typed);
}

bool CheckSetupPassword(const QString &ident, const QString &typed)
{
    const QString section = QStringLiteral("SETUP");
    return CheckStoredSetting(section, ident, TrimStr(RegIni->ReadString(section, ident, QString())), typed);
}

bool CheckLockPassword(const QString &typed)
{
    const QString section = QStringLiteral("SETUP");
    for (const QString &ident : {QStringLiteral("LOCKPASS"), QStringLiteral("DefaultLockPass")})
        if (!TrimStr(RegIni->ReadString(section, ident, QString())).isEmpty())
            return CheckSetupPassword(ident, typed);
    return false;
}

int32_t FindUserByPassword(const QString &typed)
{
    int32_t found = -1;
    const int32_t count = ReadUserCount();
    for (int32_t n = 1; n <= count; ++n)
        if (CheckUserPassword(n, typed))
            found = n;
    if (found == -1 && CheckLockPassword(typed))
        found = 0;
    return found;
}

PassVerdict JudgePasswordEntry(const QString &typed, bool finduser, const QString &checkpass, int32_t &npass,
                               bool &accessenabled)
{
    bool accepted;
    if (finduser) {
        CurrentUserIndex = -1;
        CurrentUserIndex = FindUserByPassword(typed);
        accepted = CurrentUserIndex != -1;
    } else {
        accessenabled = SameTrimmed(checkpass, typed);
        accepted = accessenabled;
    }
    if (accepted)
        return PassVerdict::Accepted;
    ++npass;
    return npass > 1 ? PassVerdict::Refused : PassVerdict::Rejected;
}
