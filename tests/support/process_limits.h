// Limits of a test's own on the engine's process, for the faults that only show when the system
// refuses something. Each says first whether this system lets a test set it, so that the test
// is skipped where it does not.
#pragma once
#include <sys/resource.h>
#include <unistd.h>

namespace kh_test {

// A user id no account holds, so that its count of tasks is the engine's threads alone.
inline constexpr uid_t LIMITED_UID = 61234;

// The limit on tasks (threads and processes) counts every task of the user, and holds for no
// task of root: only root can run the engine as a user of its own, whose count is its own.
inline bool CanLimitTasks() { return geteuid() == 0; }

// In the engine's child: at most `tasks` threads, the first included.
inline void LimitTasks(int tasks) {
    const rlimit limit{rlim_t(tasks), rlim_t(tasks)};
    if (setrlimit(RLIMIT_NPROC, &limit) != 0 || setgid(LIMITED_UID) != 0 || setuid(LIMITED_UID) != 0) _exit(125);
}

}  // namespace kh_test
