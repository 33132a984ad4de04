#pragma once

#include <sys/types.h>
#include <vector>

// Extra processes that only sit there, to give the process table a realistic size. They die
// with this process even when it crashes, and are reaped on stop().
class IdleProcesses {
public:
    IdleProcesses() = default;
    IdleProcesses(const IdleProcesses &) = delete;
    IdleProcesses &operator=(const IdleProcesses &) = delete;
    ~IdleProcesses() { stop(); }

    // Brings the number of extra processes to count; false when the system refused some.
    bool resize(int count);
    void stop() { resize(0); }
    int size() const { return int(pids.size()); }

private:
    std::vector<pid_t> pids;
};
