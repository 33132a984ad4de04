#pragma once

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Holds the machine's test-accounts lock until this test process ends. CTest's resource lock
// keeps the account tests of one run apart; this one also keeps apart runs from two checkouts
// on one machine, whose useradd calls would otherwise fight over the account database.
inline void holdAccountsLockUntilExit()
{
    static const int descriptor = [] {
        const int fd = ::open("/tmp/tandrel-tests-accounts.lock", O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
        while (fd >= 0 && ::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        return fd;
    }();
    (void)descriptor;
}
