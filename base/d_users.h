// Program users of the installation, the lock password and the checking of typed passwords (application
// base).
#pragma once

#include <QString>

#include <cstdint>

// The logged-in program user: 0 at start (user 0 or nobody), n after user n was identified, -1 while the
// prompt searches and after it refused.
extern int32_t CurrentUserIndex;
// Work factor of newly stored passwords; every stored hash carries its own, so old ones keep working.
extern int32_t PasswordHashIterations;

int32_t ReadUserCount();
QString ReadAdminUserName();
// n = 0: the administrator; n > 0: user n; n < 0: empty.
QString ReadUserName(int32_t n);

// The reversible form other programs of the suite still write: every UTF-16 unit shifted by PasswordShift.
extern const int32_t PasswordShift;
QString UnscramblePassword(const QString &s);

// The stored form of a password: a PBKDF2-SHA-256 key of the password (trimmed and with the letters a..z
// folded, so that a check compares as SameTrimmed does) under the installation's salt ("SETUP"/"PassSalt",
// made on first use), bound to the user by an HMAC with a salt of the hash's own. The slow derivation is
// shared by every hash of the installation, so one entry of the prompt costs one derivation however many
// users there are.
QString HashPassword(const QString &password, int32_t iterations = PasswordHashIterations);
bool IsHashedPassword(const QString &stored);
// True when the typed text is the password stored, hashed or in the reversible form.
bool StoredPasswordMatches(const QString &stored, const QString &typed);

// Checks against "USER #"n/"UserPass"; a password still stored in the reversible form, or hashed in an older
// form or under another installation's salt, is rewritten in the current form once it has matched.
bool CheckUserPassword(int32_t n, const QString &typed);
// Checks against "SETUP"/ident (trimmed), rewriting a reversible form as above.
bool CheckSetupPassword(const QString &ident, const QString &typed);
// The lock password "SETUP"/"LOCKPASS", or when that is empty the installation's default "SETUP"/
// "DefaultLockPass". With neither set there is no lock password and nothing matches it.
bool CheckLockPassword(const QString &typed);

// The user whose password was typed (the last matching one wins), 0 for the lock password, -1 for none.
int32_t FindUserByPassword(const QString &typed);

// One press of OK in the password prompt.
enum class PassVerdict { Accepted, Rejected, Refused };
// User mode (finduser) sets CurrentUserIndex; code mode compares with checkpass and sets accessenabled.
// A wrong entry counts in npass; the second one refuses.
PassVerdict JudgePasswordEntry(const QString &typed, bool finduser, const QString &checkpass, int32_t &npass,
                               bool &accessenabled);
