#pragma once
// The one path resolver: turns a game path ("Data\Hunters\buck\profile.txt")
// into a host path below the base folder. Used by CDisk, FileExists, the log and
// everything else that touches files.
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
}  // namespace PathResolver
