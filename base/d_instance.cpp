#include "d_instance.h"

#include "d_msg.h"

#include <QDeadlineTimer>
#include <QThread>

int32_t InstanceHandOverMs = 10000;

int32_t CheckSingleInstance(const QString &name)
{
    return WakeFirstInstance(name, AcquireInstanceLock(name.left(255)));
}

int32_t WakeFirstInstance(const QString &name, const InstanceLockStatus &status)
{
    switch (status.result) {
    case InstanceLockResult::Acquired:
        return 0;
    case InstanceLockResult::Held: {
        // The first instance publishes itself only once its main window exists; a start that comes earlier
        // waits for it rather than troubling the user with an error about a program that is on its way. When
        // the first one ends meanwhile, this start carries on in its place.
        const QDeadlineTimer deadline(InstanceHandOverMs);
        do {
            if (SendInstanceWake(name.left(255), 1000) == TWakeResult::Shown)
                return -1;
            if (AcquireInstanceLock(name.left(255)).result == InstanceLockResult::Acquired)
                return 0;
            QThread::msleep(100);
        } while (!deadline.hasExpired());
        // Ending without a word would leave the user with no program on screen and no idea why.
        const int64_t owner = InstanceLockOwner(name.left(255));
        ShowError(SubstStr(SysMsg(QStringLiteral("cminstancehidden"),
                                  QStringLiteral("The program is already running (process %s) but shows no "
                                                 "window.")),
                           owner > 0 ? QString::number(owner) : QStringLiteral("?")));
        return -1;
    }
    case InstanceLockResult::Failed:
        break;
    }
    ShowError(status.errorText + QStringLiteral(" (") + QString::number(status.error) + QStringLiteral(") "));
    return -1;
}

TInstanceServer *PublishMainWindow(const QString &name)
{
    auto *server = new TInstanceServer();
    if (!server->Listen(name.left(255))) {
        delete server;
        return nullptr;
    }
    return server;
}

void ClosePublishedWindow(TInstanceServer *&handle)
{
    if (handle) {
        handle->Close();
        delete handle;
        handle = nullptr;
    }
}
