/*
 * Runs a function in a forked child, under another user if the test is root, and turns the child's
 * test result into an exit code that the parent reads as true or false.
 */
#include "OtherUser.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace iotest {

bool runningAsRoot() {
    return ::geteuid() == 0;
}

bool inChildAs(uid_t uid, const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // Groups and gid are changed first, because after setuid the process no longer has the
        // right to change them.
        if (runningAsRoot() &&
            (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
            std::_Exit(2);
        body();
        // Failures in the child stay in its own copy of the test state, so the exit code has to
        // carry them. A failure recorded before the fork counts as well. _Exit skips the exit
        // handlers inherited from the parent.
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace iotest
