#include "d_users.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"

#include <QHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>

int32_t CurrentUserIndex = 0;
int32_t PasswordHashIterations = 100000;
const int32_t PasswordShift = 7;

namespace
{

// Hashes of the first form carry a salt of their own, so every stored hash costs one key derivation per entry.
// The shared form derives its key from the installation's salt, the same for all users, and binds it to the
// user with a salt of the hash's own through an HMAC: one derivation serves every user in one entry, and two
// users with one password still get different hashes.
const QString HashPrefix = QStringLiteral("$pbkdf2-sha256$");
const QString SharedHashPrefix = QStringLiteral("$pbkdf2-sha256-shared$");
const QString SaltSection = QStringLiteral("SETUP");
const QString SaltIdent = QStringLiteral("PassSalt");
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

QByteArray UserKey(const QByteArray &derived, const QByteArray &ownSalt)
{
    return QMessageAuthenticationCode::hash(ownSalt, derived, QCryptographicHash::Sha256);
}

QByteArray RandomSalt()
{
    QByteArray salt(SaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / 4);
    return salt;
}

// The salt of this installation, made once and kept in the settings.
QByteArray InstallationSalt()
{
    if (!RegIni)
        return RandomSalt();
    QByteArray salt = QByteArray::fromBase64(RegIni->ReadString(SaltSection, SaltIdent, QString()).toLatin1());
    if (salt.size() < SaltBytes) {
        salt = RandomSalt();
        RegIni->WriteString(SaltSection, SaltIdent, QString::fromLatin1(salt.toBase64()));
    }
    return salt;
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

// The keys derived from one typed text during one entry, by salt and work factor.
class TDerivedKeys
{
public:
    explicit TDerivedKeys(const QString &typed) : typed_(typed) {}
    QByteArray Key(const QByteArray &salt, int32_t iterations)
    {
        const QByteArray id = salt + '$' + QByteArray::number(iterations);
        const auto it = keys_.constFind(id);
        return it != keys_.cend() ? *it : *keys_.insert(id, DeriveKey(typed_, salt, iterations));
    }
    const QString &Typed() const { return typed_; }

private:
    QString typed_;
    QHash<QByteArray, QByteArray> keys_;
};

// The fields after the prefix, base64 ones decoded: work factor, then salts and key; empty when damaged.
bool SplitHash(const QString &stored, const QString &prefix, int32_t fields, int32_t &iterations,
               QList<QByteArray> &parts)
{
    const QStringList texts = stored.mid(prefix.size()).split(u'$');
    if (texts.size() != fields)
        return false;
    bool ok = false;
    iterations = texts[0].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    parts.clear();
    for (qsizetype i = 1; i < texts.size(); ++i) {
        parts.append(QByteArray::fromBase64(texts[i].toLatin1()));
        if (parts.back().isEmpty())
            return false;
    }
    return parts.back().size() == KeyBytes;
}

bool Matches(const QString &stored, TDerivedKeys &keys)
{
    int32_t iterations = 0;
    QList<QByteArray> parts;
    if (stored.startsWith(SharedHashPrefix)) {
        if (!SplitHash(stored, SharedHashPrefix, 4, iterations, parts))
            return false;
        return SameBytes(UserKey(keys.Key(parts[0], iterations), parts[1]), parts[2]);
    }
    if (stored.startsWith(HashPrefix)) {
        if (!SplitHash(stored, HashPrefix, 3, iterations, parts))
            return false;
        return SameBytes(keys.Key(parts[0], iterations), parts[1]);
    }
    return SameTrimmed(UnscramblePassword(stored), keys.Typed());
}

// A matched password is stored again when it is in the reversible form or not yet in the shared form of
// this installation, so that later entries need one derivation for all users.
bool NeedsRehash(const QString &stored)
{
    if (TrimStr(stored).isEmpty())
        return false;
    if (!stored.startsWith(SharedHashPrefix))
        return true;
    const QString ownSalt = QString::fromLatin1(InstallationSalt().toBase64());
    return stored.section(u'$', 3, 3) != ownSalt;
}

// Checks a value of the settings and, when it matched in an older form, stores it in the current one.
bool CheckStoredSetting(const QString &section, const QString &ident, const QString &stored, TDerivedKeys &keys)
{
    if (!Matches(stored, keys))
        return false;
    if (NeedsRehash(stored))
        RegIni->WriteString(section, ident, HashPassword(keys.Typed()));
    return true;
}

bool CheckUser(int32_t n, TDerivedKeys &keys)
{
    const QString section = UserSection(n);
    const QString ident = QStringLiteral("UserPass");
    return CheckStoredSetting(section, ident, RegIni->ReadString(section, ident, QString()), keys);
}

bool CheckSetup(const QString &ident, TDerivedKeys &keys)
{
    const QString section = QStringLiteral("SETUP");
    return CheckStoredSetting(section, ident, TrimStr(RegIni->ReadString(section, ident, QString())), keys);
}

bool CheckLock(TDerivedKeys &keys)
{
    const QString section = QStringLiteral("SETUP");
    for (const QString &ident : {QStringLiteral("LOCKPASS"), QStringLiteral("DefaultLockPass")})
        if (!TrimStr(RegIni->ReadString(section, ident, QString())).isEmpty())
            return CheckSetup(ident, keys);
    return false;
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
    const QByteArray shared = InstallationSalt();
    const QByteArray own = RandomSalt();
    return SharedHashPrefix + QString::number(iterations) + u'$' + QString::fromLatin1(shared.toBase64()) + u'$' +
           QString::fromLatin1(own.toBase64()) + u'$' +
           QString::fromLatin1(UserKey(DeriveKey(password, shared, iterations), own).toBase64());
}

bool IsHashedPassword(const QString &stored)
{
    // A reversible form never starts so: it would stand for a password beginning with a control character.
    return stored.startsWith(SharedHashPrefix) || stored.startsWith(HashPrefix);
}

bool StoredPasswordMatches(const QString &stored, const QString &typed)
{
    TDerivedKeys keys(typed);
    return Matches(stored, keys);
}

bool CheckUserPassword(int32_t n, const QString &typed)
{
    TDerivedKeys keys(typed);
    return CheckUser(n, keys);
}

bool CheckSetupPassword(const QString &ident, const QString &typed)
{
    TDerivedKeys keys(typed);
    return CheckSetup(ident, keys);
}

bool CheckLockPassword(const QString &typed)
{
    TDerivedKeys keys(typed);
    return CheckLock(keys);
}

int32_t FindUserByPassword(const QString &typed)
{
    // One set of derived keys for the whole entry: users hashed in the shared form cost one derivation.
    TDerivedKeys keys(typed);
    int32_t found = -1;
    const int32_t count = ReadUserCount();
    for (int32_t n = 1; n <= count; ++n)
        if (CheckUser(n, keys))
            found = n;
    if (found == -1 && CheckLock(keys))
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
