/*
 * Finds the run folder's data root and holds an exclusive, non-blocking advisory lock on it for as
 * long as a CRunFolder lives. FindDataRoot tries the exact "Game" name first, then scans the
 * folder's entries without regard to case. Claim takes the name it answers, opens that folder as a
 * descriptor and flocks it. The descriptor stays in m_lock until the destructor closes it, so
 * IsClaimed is true only between a successful Claim and destruction; a failed Claim leaves m_lock
 * at -1.
 */
#include "shell/RunFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* kRunFolderDataRoot = "Game";

bool IsFolder(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string FindDataRoot(const std::string& folder) {
    // The exact name first, then any entry that matches it without regard to case.
    if (IsFolder(folder + "/" + kRunFolderDataRoot))
        return kRunFolderDataRoot;
    // An unreadable folder answers empty, just like a folder with no root.
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return {};
    std::string found;
    // Entries are tried in readdir order, so with two case variants (say "game" and "GAME") the
    // first one listed wins; a matching entry that is not a folder is skipped.
    while (const dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, kRunFolderDataRoot) == 0 &&
            IsFolder(folder + "/" + entry->d_name)) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

CRunFolder::~CRunFolder() {
    if (m_lock >= 0)
        close(m_lock);  // closing the only descriptor releases the lock
}

bool CRunFolder::Claim(const std::string& folder, std::string* problem) {
    const std::string root = FindDataRoot(folder);
    if (root.empty()) {
        *problem = "No \"Game\" folder in " + folder +
                   ": run the game from the folder that holds its Game/ data folder "
                   "(./build.sh run does; see README.md).";
        return false;
    }
    const std::string rootPath = folder + "/" + root;
    // O_DIRECTORY makes the open fail if the root is no longer a folder; O_CLOEXEC keeps child
    // processes from inheriting the descriptor and with it the lock.
    const int lock = open(rootPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0) {
        *problem = "Could not open the game folder " + rootPath + ": " + std::strerror(errno) + ".";
        return false;
    }
    int result = 0;
    // The call is retried only when a signal interrupted it; because of LOCK_NB, a lock held
    // elsewhere fails at once with EWOULDBLOCK instead of waiting.
    do {
        result = flock(lock, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        close(lock);
        if (error == EWOULDBLOCK)
            *problem = "Another Quarrow is already running in " + folder +
                       ": only one program runs in a folder; run each further one from a "
                       "folder of its own with its own copy of Game/ (see README.md).";
        else
            *problem = "Could not lock the game folder " + rootPath + ": " +
                       std::strerror(error) + ".";
        return false;
    }
    m_lock = lock;
    return true;
}
