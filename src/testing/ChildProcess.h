#pragma once
// Running a step of a test in a child process: to bound a step that might hang (the
// suite must not hang with it), or to run it as an unprivileged user (the tests run as
// root in CI, and root passes every permission check).

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// The unprivileged user and group the permission tests switch to ("nobody").
inline constexpr uid_t kUnprivilegedUid = 65534;
inline constexpr gid_t kUnprivilegedGid = 65534;

// Runs `body` in a forked child and returns what it returns: "" when all went well,
// otherwise what went wrong. A child still running after `limit` is killed, and a child
// that dies is reported, so the result is never "" by accident.
std::string InChild(const std::function<std::string()>& body,
                    std::chrono::milliseconds limit = std::chrono::seconds(60));

// As InChild, with the child switched to kUnprivilegedUid and kUnprivilegedGid (no
// supplementary groups) before `body` runs. When the tests do not run as root, the
// current user is unprivileged already and stays. A failed switch is a failure.
std::string AsUnprivilegedUser(const std::function<std::string()>& body,
                               std::chrono::milliseconds limit = std::chrono::seconds(60));

// A user to run a step as: user and group ids and the supplementary groups.
struct UserIdentity {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

// As InChild, with the child switched to `user`. Only root may switch: otherwise the
// result names the failure.
std::string AsUser(const UserIdentity& user, const std::function<std::string()>& body,
                   std::chrono::milliseconds limit = std::chrono::seconds(60));

// The user the permission tests run their steps as: kUnprivilegedUid when the tests run
// as root, else the current user.
uid_t UnprivilegedUid();
gid_t UnprivilegedGid();

// Opens the way for a test's unprivileged steps: every directory from `hostPath` up to
// the root of the temporary tree gets search permission for others.
void LetOthersIn(const std::string& hostPath);

}  // namespace testing_support
