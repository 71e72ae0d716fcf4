// Another program holding a plotter's queue lock: a child process that takes the lock and keeps it until the
// object goes.
#pragma once

#include "pl_queue.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// Forks a child to own the lock, with one pipe for each direction of the handshake. Once the fork
// succeeds, the constructor waits on ready_ for the child's answer, so Held() is settled before a
// test goes on. The child then sleeps on release_ until the destructor sends a byte, and its exit
// drops the lock.
class ForeignQueueLock
{
public:
    explicit ForeignQueueLock(int32_t plotter)
    {
        QFile(PlotQueueLockName(plotter)).open(QIODevice::Append);
        // Encoded before the fork, so the child needs only plain system calls.
        const QByteArray name = QFile::encodeName(PlotQueueLockName(plotter));
        if (::pipe(ready_) != 0 || ::pipe(release_) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            const int fd = ::open(name.constData(), O_RDONLY);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!::write(ready_[1], &ok, 1);
            char c;
            (void)!::read(release_[0], &c, 1);
            ::_exit(0);
        }
        char ok = 0;
        // After a failed fork the read is skipped: it would block, as this process keeps the write
        // end open.
        held_ = child_ > 0 && ::read(ready_[0], &ok, 1) == 1 && ok == 'y';
    }
    ~ForeignQueueLock()
    {
        if (child_ > 0) {
            (void)!::write(release_[1], "x", 1);
            int status = 0;
            ::waitpid(child_, &status, 0);
        }
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]})
            if (fd >= 0)
                ::close(fd);
    }
    ForeignQueueLock(const ForeignQueueLock &) = delete;
    ForeignQueueLock &operator=(const ForeignQueueLock &) = delete;
    bool Held() const { return held_; }

private:
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t child_ = -1;
    bool held_ = false;
};
