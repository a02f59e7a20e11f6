#include "engine/core/PathResolver.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

// Game paths are written with "\" or "/" between components, in any case (the
// data names files as a case-blind file system would find them). The host file system is
// case-sensitive, so each component is looked up in its folder without regard to case. When several
// entries differ only by case, an exact match wins, else the smallest name in
// byte order, so the answer never depends on directory order.

namespace {

std::mutex g_baseMutex;
std::string g_base;
bool g_baseSet = false;

std::string CurrentFolder() {
    std::vector<char> buf(4096);
    for (int tries = 0; tries < 4; ++tries) {
        if (getcwd(buf.data(), buf.size()))
            return std::string(buf.data());
        if (errno != ERANGE)
            break;
        buf.resize(buf.size() * 4);
    }
    return ".";
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Splits a game path into its components; "." and empty components are dropped,
// ".." pops the previous component. False when the path is absolute, names a
// drive, or climbs above its start.
bool AppendComponents(const std::string& path, std::vector<std::string>& parts) {
    if (path.empty())
        return true;
    if (IsSeparator(path[0]))
        return false;
    if (path.size() >= 2 && path[1] == ':')
        return false;  // "C:..." drive letter
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = i;
        while (j < path.size() && !IsSeparator(path[j])) ++j;
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            if (part.find('\0') != std::string::npos)
                return false;
            parts.push_back(std::move(part));
        }
        i = j + 1;
    }
    return true;
}

bool IsDirectory(const std::string& hostPath) {
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& hostPath) {
    struct stat st;
    return lstat(hostPath.c_str(), &st) == 0;
}

// The entry of folder whose name matches part without regard to case; part
// itself when nothing matches.
std::string MatchComponent(const std::string& folder, const std::string& part) {
    if (Exists(folder + "/" + part))
        return part;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return part;
    std::string best;
    bool found = false;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        if (EqualNoCase(name, part) && (!found || name < best)) {
            best = name;
            found = true;
        }
    }
    closedir(dir);
    return found ? best : part;
}

}  // namespace

namespace PathResolver {

void SetBaseFolder(const std::string& hostFolder) {
    std::lock_guard<std::mutex> lock(g_baseMutex);
    g_base = hostFolder.empty() ? CurrentFolder() : hostFolder;
    while (g_base.size() > 1 && g_base.back() == '/') g_base.pop_back();
    g_baseSet = true;
}

const std::string& GetBaseFolder() {
    std::lock_guard<std::mutex> lock(g_baseMutex);
    if (!g_baseSet) {
        g_base = CurrentFolder();
        g_baseSet = true;
    }
    return g_base;
}

bool Resolve(const std::string& root, const std::string& path, bool forWrite,
             std::string* hostPath) {
    std::vector<std::string> parts;
    if (!AppendComponents(root, parts))
        return false;
    // ".." may climb back out of the root as long as it stays inside the base.
    if (!AppendComponents(path, parts))
        return false;

    std::string host = GetBaseFolder();
    bool folderExists = IsDirectory(host);
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = (i + 1 == parts.size());
        std::string name = folderExists ? MatchComponent(host, parts[i]) : parts[i];
        host += "/" + name;
        if (!last) {
            folderExists = folderExists && IsDirectory(host);
            if (!folderExists && forWrite) {
                if (mkdir(host.c_str(), 0755) != 0 && !IsDirectory(host))
                    return false;
                folderExists = true;
            }
        }
    }
    if (hostPath)
        *hostPath = host;
    return true;
}

}  // namespace PathResolver
