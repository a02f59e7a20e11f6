#include "engine/core/PathResolver.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <string>
#include <unordered_map>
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

char PathLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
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

std::string Lowered(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = PathLower(c);
    return out;
}

// What a folder held when it was last read. It stands while the folder's
// modification time is the one read with it. File times come from the system's
// coarse clock, so a change made in the same tick as the one before keeps the
// folder's time: a listing read in the tick of the folder's last change is not
// trusted (read again next time). A time of whole seconds suggests a file system
// that keeps whole (or even) seconds; it needs two seconds to pass.
struct Listing {
    timespec modified{};
    bool trusted = false;
    std::unordered_map<std::string, unsigned char> types;  // name -> dirent type
    std::unordered_map<std::string, std::string> byLower;  // lowered name -> the name to use
};

constexpr size_t kMaxListings = 512;

std::mutex g_listingMutex;
std::unordered_map<std::string, Listing> g_listings;  // host folder -> listing
uint64_t g_folderReads = 0;

int64_t Nanoseconds(const timespec& t) {
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Whether a change after now would give a folder modified at `modified` a new time.
bool TimeHasMoved(const timespec& modified) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    const int64_t granularity = modified.tv_nsec == 0 ? 2'000'000'000 : 0;
    return Nanoseconds(modified) + granularity < Nanoseconds(now);
}

// Reads a folder; false when it cannot be opened.
bool ReadListing(const std::string& folder, const timespec& modified, Listing* out) {
    out->trusted = TimeHasMoved(modified);  // asked before reading
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    ++g_folderReads;
    out->modified = modified;
    out->types.clear();
    out->byLower.clear();
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        out->types[name] = e->d_type;
        // Several names alike but for case: the smallest in byte order, so the
        // answer never depends on the folder's order.
        auto [it, added] = out->byLower.emplace(Lowered(name), name);
        if (!added && name < it->second)
            it->second = name;
    }
    closedir(dir);
    return true;
}

// The listing of a folder, read again when the folder changed; null when the
// folder does not exist or cannot be read. Call with g_listingMutex held.
const Listing* ListingOf(const std::string& folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        g_listings.erase(folder);
        return nullptr;
    }
    auto it = g_listings.find(folder);
    if (it != g_listings.end()) {
        const Listing& l = it->second;
        const bool same =
            l.modified.tv_sec == st.st_mtim.tv_sec && l.modified.tv_nsec == st.st_mtim.tv_nsec;
        if (same && l.trusted)
            return &l;
    }
    if (it == g_listings.end()) {
        if (g_listings.size() >= kMaxListings)
            g_listings.clear();
        it = g_listings.emplace(folder, Listing()).first;
    }
    if (!ReadListing(folder, st.st_mtim, &it->second)) {
        g_listings.erase(it);
        return nullptr;
    }
    return &it->second;
}

// The entry of a listed folder whose name matches part without regard to case
// (an exact match wins), with its dirent type; part itself (type DT_UNKNOWN, or
// nothing found) when nothing matches.
std::string MatchComponent(const Listing& listing, const std::string& part, bool* found,
                           unsigned char* type) {
    auto exact = listing.types.find(part);
    if (exact != listing.types.end()) {
        *found = true;
        *type = exact->second;
        return part;
    }
    auto alike = listing.byLower.find(Lowered(part));
    if (alike == listing.byLower.end()) {
        *found = false;
        return part;
    }
    *found = true;
    *type = listing.types.at(alike->second);
    return alike->second;
}

// Whether a listed entry is a folder: by its dirent type, asking the file
// system only for links and types the folder did not tell.
bool EntryIsFolder(const std::string& hostPath, bool found, unsigned char type) {
    if (!found)
        return false;
    if (type == DT_DIR)
        return true;
    return (type == DT_LNK || type == DT_UNKNOWN) && IsDirectory(hostPath);
}

std::string ParentOf(const std::string& hostPath) {
    const size_t slash = hostPath.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : hostPath.substr(0, slash);
}

}  // namespace

namespace PathResolver {

void SetBaseFolder(const std::string& hostFolder) {
    {
        std::lock_guard<std::mutex> lock(g_baseMutex);
        g_base = hostFolder.empty() ? CurrentFolder() : hostFolder;
        while (g_base.size() > 1 && g_base.back() == '/') g_base.pop_back();
        g_baseSet = true;
    }
    std::lock_guard<std::mutex> lock(g_listingMutex);
    g_listings.clear();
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
    std::lock_guard<std::mutex> lock(g_listingMutex);
    const Listing* listing = ListingOf(host);
    for (size_t i = 0; i < parts.size(); ++i) {
        bool found = false;
        unsigned char type = DT_UNKNOWN;
        const std::string name =
            listing ? MatchComponent(*listing, parts[i], &found, &type) : parts[i];
        host += "/" + name;
        if (i + 1 == parts.size())
            break;
        const bool folder = listing && EntryIsFolder(host, found, type);
        if (!folder && forWrite) {
            if (mkdir(host.c_str(), 0755) != 0 && !IsDirectory(host))
                return false;
            g_listings.erase(ParentOf(host));
        }
        listing = folder || forWrite ? ListingOf(host) : nullptr;
    }
    if (hostPath)
        *hostPath = host;
    return true;
}

uint64_t FolderReadCount() {
    std::lock_guard<std::mutex> lock(g_listingMutex);
    return g_folderReads;
}

void ForgetFolderOf(const std::string& hostPath) {
    std::lock_guard<std::mutex> lock(g_listingMutex);
    g_listings.erase(ParentOf(hostPath));
    g_listings.erase(hostPath);
}

}  // namespace PathResolver
