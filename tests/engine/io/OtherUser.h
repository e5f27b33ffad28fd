#pragma once

// Runs part of a test in a forked child, as a user that does not own the test's files. The tests
// may run as root, for whom no permission bit holds: the child then takes the given uid (and
// gid), for whom they do. Otherwise the child keeps the test's own user, for whom they hold as
// well.

#include <sys/types.h>

#include <functional>

namespace iotest {

// An unprivileged user with an entry in the password database, and one without.
inline constexpr uid_t kNobody = 65534;
inline constexpr uid_t kUnknownUser = 54321;

bool runningAsRoot();

// Runs `body` in the child; true when it ended normally with no failed expectation.
bool inChildAs(uid_t uid, const std::function<void()>& body);

}  // namespace iotest
