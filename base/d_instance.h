// The single-instance start of the program: the check at start and the publishing of the running instance
// (application base).
#pragma once

#include <QString>

#include <cstdint>

#include "p_instance.h"

// How long a second start waits for a first one that is still starting, or shows no window, before it says
// so.
extern int32_t InstanceHandOverMs;

// 0 when this is the only instance of the name for this user. Otherwise the program must end with exit code 0
// at once (the result is then -1): the first instance has been woken, or the error has been shown. The
// caller returns from main so that everything built so far is taken down in order.
int32_t CheckSingleInstance(const QString &name);
// What a start does when it could not take the name: hands over to the running instance when that one shows
// its window; carries on in its place when it ends meanwhile; otherwise, after InstanceHandOverMs, says that
// the program runs (with its process number) but shows no window ("cminstancehidden"). Any other failure
// shows the system's error text with its code. 0 for a lock that is (or, while waiting, became) this
// start's; -1 when the program is to end.
int32_t WakeFirstInstance(const QString &name, const InstanceLockStatus &status);

// Makes the running instance reachable for later starts (called once the main window exists, as the socket
// needs no window handle); nullptr when the socket cannot be created, in which
// case later starts wait for it and then say that it shows no window.
TInstanceServer *PublishMainWindow(const QString &name);
void ClosePublishedWindow(TInstanceServer *&handle);
