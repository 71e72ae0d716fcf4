// The password prompt's decision in user mode with 50 program users and the work factor of stored passwords:
// the time from pressing OK to the verdict, for a password that matches nobody (every user and the lock
// password are checked). Hashes in the installation's shared form against hashes that each carry a salt of
// their own, as the first hashed form did, and a single key derivation for scale.
#include "d_regini.h"
#include "d_users.h"

#include <QPasswordDigestor>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int32_t Users = 50;

struct Installation {
    QTemporaryDir dir;
    std::unique_ptr<TRegIni> reg;
    Installation(bool ownSalts, int32_t users)
    {
        reg = std::make_unique<TRegIni>(dir.path() + QStringLiteral("/registry.ini"));
        RegIni = reg.get();
        reg->Registry().BeginUpdate();
        reg->WriteInteger(QStringLiteral("USERS"), QStringLiteral("UserCount"), users);
        for (int32_t n = 1; n <= users; ++n) {
            const QString password = QStringLiteral("password of user %1").arg(n);
            reg->WriteString(QStringLiteral("USER #%1").arg(n), QStringLiteral("UserPass"),
                             ownSalts ? OwnSaltHash(password, n) : HashPassword(password));
        }
        reg->WriteString(QStringLiteral("SETUP"), QStringLiteral("LOCKPASS"),
                         ownSalts ? OwnSaltHash(QStringLiteral("lock"), 0) : HashPassword(QStringLiteral("lock")));
        reg->Registry().EndUpdate();
    }
    ~Installation() { RegIni = nullptr; }

    // "$pbkdf2-sha256$" work factor, salt, key: the first hashed form.
    static QString OwnSaltHash(const QString &password, int32_t n)
    {
        const QByteArray salt = QByteArray::number(1000000 + n).leftJustified(16, 'x');
        const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                                                  salt, PasswordHashIterations, 32);
        return QStringLiteral("$pbkdf2-sha256$%1$").arg(PasswordHashIterations) +
               QString::fromLatin1(salt.toBase64()) + u'$' + QString::fromLatin1(key.toBase64());
    }
};

// The argument is the number of program users; the smoke run of the test build takes the smallest.
void JudgeWrongEntry(benchmark::State &state, bool ownSalts)
{
    const auto users = int32_t(state.range(0));
    Installation installation(ownSalts, users);
    for (auto _ : state) {
        int32_t npass = 0;
        bool access = false;
        const PassVerdict verdict =
            JudgePasswordEntry(QStringLiteral("nobody's password"), true, QString(), npass, access);
        if (verdict != PassVerdict::Rejected)
            state.SkipWithError("the entry was not rejected");
    }
    state.counters["users"] = users;
    state.counters["iterations_per_hash"] = PasswordHashIterations;
}

// The floor: one check of one stored hash, a single key derivation at the same work factor.
void BM_OneKeyDerivation(benchmark::State &state)
{
    Installation installation(false, 0);
    const QString stored = HashPassword(QStringLiteral("password of user 1"));
    for (auto _ : state)
        benchmark::DoNotOptimize(StoredPasswordMatches(stored, QStringLiteral("nobody's password")));
}

void BM_PasswordEntrySharedForm(benchmark::State &state)
{
    JudgeWrongEntry(state, false);
}

void BM_PasswordEntryOwnSaltForm(benchmark::State &state)
{
    JudgeWrongEntry(state, true);
}

} // namespace

BENCHMARK(BM_OneKeyDerivation)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PasswordEntrySharedForm)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(Users)->Iterations(5);
BENCHMARK(BM_PasswordEntryOwnSaltForm)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(Users)->Iterations(1);

