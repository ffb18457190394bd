/*
 * Gives a test process its own HOME and, when it runs as root, its own view of /var. enter() makes
 * a temporary folder, tries isolateVar(), points HOME into the folder and registers leave() with
 * atexit. The flags above the functions record how far the setup got, so that clear() and leave()
 * undo just the mounts that were made. clear() may run between tests while the sandbox stays up.
 */
#include "SettingsSandbox.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sandbox
{
namespace
{
std::string tempRoot;
std::string reason = "the settings sandbox was not entered";
bool isolated = false;
bool tmpfsMounted = false;
bool readOnlyMounted = false;

std::string failure(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool isolateVar()
{
    if (geteuid() != 0)
    {
        // On each failed step reason keeps the text that whyNotIsolated() hands to skip messages.
        reason = "not running as root, so /var cannot be given a private overlay";
        return false;
    }
    if (unshare(CLONE_NEWNS) != 0)
    {
        reason = failure("unshare(CLONE_NEWNS)");
        return false;
    }
    // Nothing mounted from here on may reach the machine's own mount table.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    {
        reason = failure("making / private");
        return false;
    }
    if (mount("tmpfs", tempRoot.c_str(), "tmpfs", 0, "mode=0755") != 0)
    {
        reason = failure("mounting a tmpfs");
        return false;
    }
    // Set before the overlay is tried, so leave() still unmounts the tmpfs when the overlay fails.
    tmpfsMounted = true;
    fs::create_directories(tempRoot + "/var-upper");
    fs::create_directories(tempRoot + "/var-work");
    const auto options = "lowerdir=/var,upperdir=" + tempRoot + "/var-upper,workdir=" + tempRoot + "/var-work";
    if (mount("overlay", "/var", "overlay", 0, options.c_str()) != 0)
    {
        reason = failure("mounting an overlay on /var");
        return false;
    }
    return true;
}

void removeAll(const std::string& path)
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
}
} // namespace

void enter()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/brevanto-settings-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
    {
        std::perror("mkdtemp");
        std::abort();
    }
    tempRoot = pattern;
    isolated = isolateVar();

    // Comes after isolateVar(), because a tmpfs mounted on tempRoot would hide a folder made there
    // earlier.
    const auto home = tempRoot + "/home";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    // Also when the process ends early (Xlib's default error handler calls exit).
    std::atexit(leave);
}

void leave()
{
    // An explicit call followed by the one from atexit finds tempRoot empty and stops here.
    if (tempRoot.empty())
        return;
    clear();
    // The overlay goes first, since its upper and work folders lie on the tmpfs.
    if (isolated)
        umount2("/var", MNT_DETACH);
    if (tmpfsMounted)
        umount2(tempRoot.c_str(), MNT_DETACH);
    removeAll(tempRoot);
    tempRoot.clear();
}

bool allUsersIsolated()
{
    return isolated;
}

std::string whyNotIsolated()
{
    return isolated ? std::string() : reason;
}

bool editorsMayOpen()
{
    if (isolated)
        return true;
    const auto dir = allUsersFolder();
    // An existing folder is judged by its own permissions; a missing one by whether /var would let
    // an editor create it.
    if (access(dir.c_str(), F_OK) == 0)
        return access(dir.c_str(), W_OK) != 0;
    return access("/var", W_OK) != 0;
}

std::string perUserFolder()
{
    return tempRoot + "/home/.Brevanto";
}

std::string allUsersFolder()
{
    return "/var/.Brevanto";
}

void clear()
{
    if (readOnlyMounted)
    {
        // Files under a read-only mount cannot be deleted, so it has to go before removeAll().
        umount2(allUsersFolder().c_str(), MNT_DETACH);
        readOnlyMounted = false;
    }
    removeAll(perUserFolder());
    // Outside the sandbox the real /var is never touched.
    if (isolated)
        removeAll(allUsersFolder());
}

bool makeAllUsersFolderReadOnly()
{
    if (!isolated)
        return false;
    const auto dir = allUsersFolder();
    fs::create_directories(dir);
    // Linux ignores MS_RDONLY on the first bind call, hence the bind and then a remount.
    if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    // Set before the remount, so clear() removes the bind even if that step fails.
    readOnlyMounted = true;
    return mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
} // namespace sandbox
