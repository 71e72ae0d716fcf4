#include "p_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

const QByteArray WakeRequest = "WAKE\n";
const QByteArray WakeAnswer = "OK\n";
const QByteArray NoWindowAnswer = "NOWINDOW\n";

// Locks live as long as the process unless a test gives them back.
std::map<QString, std::unique_ptr<QLockFile>> &HeldLocks()
{
    static std::map<QString, std::unique_ptr<QLockFile>> locks;
    return locks;
}

QString InstanceFileBase(const QString &name)
{
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
    return InstanceRuntimeDir() + QStringLiteral("/krv-") + QString::fromLatin1(digest.left(32));
}

// A folder of this user alone: made when missing, refused when it is a link or another user's, its rights
// narrowed to the owner.
bool PrivateFolder(const QString &dir)
{
    const QByteArray path = QFile::encodeName(dir);
    QDir().mkpath(dir);
    struct stat st = {};
    if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return false;
    return (st.st_mode & 077) == 0 || chmod(path.constData(), 0700) == 0;
}

} // namespace

QString InstanceRuntimeDir()
{
    // Without a session runtime folder Qt would warn at every start; a private folder of our own serves as
    // well, provided nobody else can have made it first.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/krv-runtime-") + QString::number(getuid());
        if (PrivateFolder(dir))
            return dir;
        const QString home = QDir::homePath() + QStringLiteral("/.cache/KORVANTI/runtime");
        PrivateFolder(home);
        return home;
    }
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

QString InstanceLockPath(const QString &name)
{
    return InstanceFileBase(name) + QStringLiteral(".lock");
}

QString InstanceSocketPath(const QString &name)
{
    return InstanceFileBase(name) + QStringLiteral(".sock");
}

InstanceLockStatus AcquireInstanceLock(const QString &name)
{
    InstanceLockStatus status;
    auto &locks = HeldLocks();
    if (locks.count(name)) {
        status.result = InstanceLockResult::Held;
        return status;
    }
    auto lock = std::make_unique<QLockFile>(InstanceLockPath(name));
    // A running first instance may hold its lock for days: only a dead owner makes the lock stale.
    lock->setStaleLockTime(0);
    errno = 0;
    if (lock->tryLock(0)) {
        locks[name] = std::move(lock);
        status.result = InstanceLockResult::Acquired;
        return status;
    }
    const int savedErrno = errno;
    switch (lock->error()) {
    case QLockFile::LockFailedError:
        status.result = InstanceLockResult::Held;
        return status;
    case QLockFile::PermissionError:
        status.error = EACCES;
        break;
    default:
        status.error = savedErrno != 0 ? savedErrno : EIO;
        break;
    }
    status.result = InstanceLockResult::Failed;
    status.errorText = QString::fromLocal8Bit(std::strerror(status.error));
    return status;
}

void ReleaseInstanceLock(const QString &name)
{
    HeldLocks().erase(name);
}

int64_t InstanceLockOwner(const QString &name)
{
    QLockFile lock(InstanceLockPath(name));
    qint64 pid = 0;
    QString host, application;
    return lock.getLockInfo(&pid, &host, &application) ? pid : 0;
}

TWakeResult SendInstanceWake(const QString &name, int32_t timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(InstanceSocketPath(name));
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return TWakeResult::NoAnswer;
    socket.write(WakeRequest);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return TWakeResult::NoAnswer;
    QByteArray answer;
    while (!answer.endsWith('\n')) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return TWakeResult::NoAnswer;
        answer += socket.readAll();
    }
    socket.disconnectFromServer();
    return answer == WakeAnswer       ? TWakeResult::Shown
           : answer == NoWindowAnswer ? TWakeResult::NoWindow
                                      : TWakeResult::NoAnswer;
}

bool InstanceListening(const QString &name, int32_t timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(InstanceSocketPath(name));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.abort();
    return true;
}

QString SuiteMessageFolder(const QString &name)
{
    return InstanceFileBase(QStringLiteral("message:") + name) + QStringLiteral(".msg");
}

int32_t PostSuiteMessage(const QString &name, int32_t wParam, int32_t lParam)
{
    // A posted message is never waited for; a listener that does not take the connection at once (busy, or
    // a socket left by a program that died) simply misses it.
    constexpr int32_t ConnectMs = 100;
    const QByteArray line =
        name.toUtf8() + ' ' + QByteArray::number(wParam) + ' ' + QByteArray::number(lParam) + '\n';
    const QDir folder(SuiteMessageFolder(name));
    int32_t reached = 0;
    for (const QFileInfo &entry : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (entry.isSymLink() || entry.ownerId() != getuid())
            continue;
        QLocalSocket socket;
        socket.connectToServer(entry.absoluteFilePath());
        if (!socket.waitForConnected(ConnectMs))
            continue;
        // A line this short goes into the socket's buffer whole; flushing hands it over without a reply.
        socket.write(line);
        socket.flush();
        socket.disconnectFromServer();
        ++reached;
    }
    return reached;
}

TInstanceServer::TInstanceServer(QObject *parent) : QObject(parent) {}

TInstanceServer::~TInstanceServer()
{
    Close();
}

bool TInstanceServer::Listen(const QString &name)
{
    Close();
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = InstanceSocketPath(name);
    // The caller holds the name's lock, so a socket file that exists was left by a process that died.
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) {
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &TInstanceServer::OnConnection);
    return true;
}

void TInstanceServer::Close()
{
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
}

bool TInstanceServer::IsListening() const
{
    return server_ && server_->isListening();
}

void TInstanceServer::OnConnection()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray request = socket->readLine();
            if (request != WakeRequest) {
                socket->abort();
                return;
            }
            ++wakes_;
            socket->write(!shown_ || shown_() ? WakeAnswer : NoWindowAnswer);
            socket->flush();
            emit woken();
        });
    }
}
