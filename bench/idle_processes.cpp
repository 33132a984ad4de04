/*
 * Grows or shrinks a stack of forked sleep processes to the asked number, killing and reaping the
 * newest first.
 */
#include "idle_processes.h"

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

bool IdleProcesses::resize(int count)
{
    while (int(pids.size()) > count) {
        const pid_t pid = pids.back();
        pids.pop_back();
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    const pid_t parent = ::getpid();
    while (int(pids.size()) < count) {
        const pid_t pid = ::fork();
        // Those already started stay in the list, so stop() still ends them.
        if (pid < 0)
            return false;
        if (pid == 0) {
            // Only async-signal-safe calls between fork and exec.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // A parent that died before prctl took effect sends no signal any more, so the child
            // leaves by itself.
            if (::getppid() != parent)
                ::_exit(0);
            ::execl("/bin/sleep", "sleep", "3600", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        pids.push_back(pid);
    }
    return true;
}
