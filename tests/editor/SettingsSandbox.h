#pragma once

#include <string>

// Keeps the editor's settings files away from the machine's real ones.
//
// The per-user file follows HOME, which points at a fresh temporary folder. The all-users file
// lies under /var: when the process may mount (root, as in CI), it gets a private mount
// namespace in which /var is an overlay whose writes land in a tmpfs, so nothing reaches the
// real /var and parallel test processes do not see each other's files. Elsewhere the all-users
// cases are skipped.
//
// enter() must run first thing in main, before any thread exists.
namespace sandbox
{
void enter();
/// Undoes the mounts and removes the temporary folder.
void leave();

/// True when the all-users folder is a private one.
bool allUsersIsolated();
/// Why it is not, for skip messages.
std::string whyNotIsolated();
/// False when an editor would write the machine's real all-users file (not isolated, and the real
/// folder is writable): tests that open editors must then skip.
bool editorsMayOpen();

/// The folder of the per-user file (inside the temporary HOME) and of the all-users file.
std::string perUserFolder();
std::string allUsersFolder();

/// Removes both folders (and a read-only mount left on the all-users one).
void clear();
/// Creates the all-users folder and mounts it read-only; false when that is not possible.
bool makeAllUsersFolderReadOnly();
} // namespace sandbox
