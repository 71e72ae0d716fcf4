// One running program per user and instance name: a lock file and a local socket (platform stand-in).
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QLocalServer;

// The folder of this user's lock files and sockets: the runtime folder of the session ($XDG_RUNTIME_DIR),
// which belongs to the user alone, so two users never see each other's instances. Without one, a folder of
// the user's own in the temporary folder ("krv-runtime-<uid>"), or below ~/.cache/KORVANTI when that one is
// a link or another user's.
QString InstanceRuntimeDir();
// The lock file and the socket of an instance name. Any name is accepted: it is reduced to a digest, so a
// suffix typed on the command line can never reach outside the runtime folder.
QString InstanceLockPath(const QString &name);
QString InstanceSocketPath(const QString &name);

enum class InstanceLockResult { Acquired, Held, Failed };

struct InstanceLockStatus {
    InstanceLockResult result = InstanceLockResult::Failed;
    int32_t error = 0; // system error code when Failed
    QString errorText; // the system's text for it
};

// Takes the lock of the name for the rest of the process (like a named mutex that is never closed).
// Held: another process of this user holds it. A lock left behind by a process that died is taken over.
InstanceLockStatus AcquireInstanceLock(const QString &name);
// Gives the lock back; the process end does the same. Tests use it.
void ReleaseInstanceLock(const QString &name);

// The process that holds the lock of the name; 0 when none does or it cannot be told.
int64_t InstanceLockOwner(const QString &name);

enum class TWakeResult {
    NoAnswer, // nobody listens, or the exchange did not finish in time
    Shown,    // woken, and it shows its window
    NoWindow, // woken, but it shows no window the user could turn to
};

// Connects to the instance that published the name, sends it the wake message and waits until it has
// answered.
TWakeResult SendInstanceWake(const QString &name, int32_t timeoutMs);

// True when a program has published the name and accepts connections; nothing is sent, so the program is
// not woken.
bool InstanceListening(const QString &name, int32_t timeoutMs);

// ---- messages between the suite's programs ----
// A registered window message of the suite becomes a line "<name> <wParam> <lParam>" sent to every socket that
// a program of this user put into the message's folder (one socket per listening program, any file name).
// The folder of a message name; like the instance names, the name is reduced to a digest.
QString SuiteMessageFolder(const QString &name);
// Sends the message to every listener of the name without waiting for it to be read, as a posted message is
// never waited for; a socket nobody listens on any more is passed over. The number of listeners reached.
int32_t PostSuiteMessage(const QString &name, int32_t wParam, int32_t lParam);

// The listening end of a published instance. It answers every wake so the sender can end; what the
// running program does on a wake is its own business (it may connect to woken()).
class TInstanceServer : public QObject
{
    Q_OBJECT
public:
    explicit TInstanceServer(QObject *parent = nullptr);
    ~TInstanceServer() override;

    // Starts listening under the name; false when the socket cannot be created.
    bool Listen(const QString &name);
    void Close();
    bool IsListening() const;
    int32_t WakeCount() const { return wakes_; }
    // Asked at every wake; the answer tells the sender whether there is a window to turn to. Without it a
    // wake is answered as shown.
    void SetWindowShown(std::function<bool()> shown) { shown_ = std::move(shown); }

signals:
    void woken();

private:
    void OnConnection();

    QLocalServer *server_ = nullptr;
    int32_t wakes_ = 0;
    std::function<bool()> shown_;
};
