#pragma once
// The one path resolver: turns a game path ("Data\Hunters\buck\profile.txt")
// into a host path below the base folder. Used by CDisk, FileExists, the log and
// everything else that touches files.
//
// Folder listings are kept between calls, so a path costs no folder scans once
// its folders were read: a listing is read again when its folder's modification
// time changes (or changed just before it was read), and dropped when the game
// writes or deletes in the folder (ForgetFolderOf).
#include <cstdint>
#include <string>

namespace PathResolver {
// The base folder: the working folder at start-up unless set (tests set a
// temporary folder).
void SetBaseFolder(const std::string& hostFolder);
// The base folder in force (host path without a trailing "/").
const std::string& GetBaseFolder();
// Resolves `path` below `root` (both game paths). Components are matched without
// regard to case against what exists; components that do not exist are kept as
// written (so files can be created). Refuses (answers false) absolute paths,
// drive letters, and ".." that would leave the base. When forWrite, missing
// folders on the way are created.
bool Resolve(const std::string& root, const std::string& path, bool forWrite,
             std::string* hostPath);
// Drops the kept listing of the folder holding hostPath (and of hostPath, when it
// is a folder): to be called after creating, writing or deleting a file there.
void ForgetFolderOf(const std::string& hostPath);
// Folders read (listed) since the program started, for tests and diagnostics.
uint64_t FolderReadCount();
}  // namespace PathResolver
