/*
 * Gives each test its own temporary base folder, points the path resolver at it and sets the
 * hosts-only lookup variable for the test and the programs it starts. The destructor restores the
 * previous base, then empties and removes the folder. The other members write, read and test paths
 * below the folder and copy all or part of the checked-in sample tree into Game/ below it. Every
 * copy of a folder reuses one listing of the sample tree made per process and copies files through
 * CopyFileBytes; removal walks open folder descriptors through RemoveWithin.
 */
#include "support/TempBase.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/core/PathResolver.h"
#include "platform/HostResolver.h"

namespace fs = std::filesystem;

namespace {

// Backslashes become slashes and leading slashes go, so the result always joins below a root:
// "\\Data\\a.txt" becomes "Data/a.txt".
std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    while (!path.empty() && path.front() == '/') path.erase(path.begin());
    return path;
}

bool SameName(const fs::path& name, const char* wanted) {
    const std::string text = name.string();
    const std::string want = wanted;
    // The four-iterator std::equal also compares lengths, so "profiles" matches "Profiles" but
    // "Profiles2" does not.
    return std::equal(text.begin(), text.end(), want.begin(), want.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// What the game writes below Game/ when it runs there (relative to Game/): never
// part of the sample data.
bool WrittenByARun(const fs::path& rel) {
    // Only the first component is matched against the top-level names, so "Profiles/x/y.dat" is
    // excluded; TreeDensity.dat is excluded at any depth.
    const fs::path first = *rel.begin();
    for (const char* top : {"game.log", "Profiles", "Rec", "Trophies"})
        if (SameName(first, top))
            return true;
    return SameName(rel.filename(), "TreeDensity.dat");
}

// The sample tree below Game/ as a test copies it: its folders and files
// (relative to Game/, each folder before what it holds), without what a run
// writes. Listed once a process: every program a test starts gets a copy, and
// walking the tree again for each cost more than copying it.
struct SampleEntry {
    std::string rel;
    bool folder = false;
};
struct SampleListing {
    std::vector<SampleEntry> entries;
    std::string error;  // why the tree could not be listed, "" when it was
};

const SampleListing& ListSampleTree() {
    // A function-local static is built once, even with threads; a failure is kept in the listing
    // rather than reported, so each later caller reports it and it is never retried.
    static const SampleListing listing = [] {
        SampleListing made;
        const fs::path game = SampleTreePath();
        std::error_code ec;
        // The loop stops at the first error, including one from is_directory below; the iterator
        // visits a folder before its contents, which keeps folders ahead of their files.
        for (auto it = fs::recursive_directory_iterator(game, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::path rel = it->path().lexically_relative(game);
            if (WrittenByARun(rel)) {
                // Skips descending into a run-written folder such as Profiles, so nothing below it
                // is listed either.
                it.disable_recursion_pending();
                continue;
            }
            made.entries.push_back({rel.string(), it->is_directory(ec)});
        }
        if (ec)
            made.error = ec.message();
        return made;
    }();
    return listing;
}

// Copies a file's bytes and permissions; the error number, 0 when copied.
int CopyFileBytes(const std::string& source, const std::string& target) {
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat info {};
    int error = fstat(in, &info) == 0 ? 0 : errno;
    // The mode applies only when the target is created, and the umask still trims it; an existing
    // target keeps its mode and is truncated.
    const int out = error ? -1
                          : open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                                 info.st_mode & 07777);
    if (!error && out < 0)
        error = errno;
    // copy_file_range may copy fewer bytes than asked, so it loops until the st_size read at fstat
    // time is done, retrying on EINTR.
    for (off_t left = info.st_size; !error && left > 0;) {
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
        if (n > 0) {
            left -= n;
        } else if (n == 0) {
            error = EIO;  // the file shrank while it was copied
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    // A close error is kept only when nothing failed earlier, so the first error is the one
    // returned.
    if (out >= 0 && close(out) != 0 && !error)
        error = errno;
    close(in);
    return error;
}

// Removes everything in the folder open as `folder`, and closes it. The names
// are read into a buffer on the stack: a test removes its folders (a copy of
// the sample tree for each program it started) on every run, and a walk that
// allocates for every entry cost a sanitized test more than its programs' start.
void RemoveWithin(int folder) {
    // The alignment lets the dirent64 records be read in place through the cast below.
    alignas(8) char buffer[8192];
    // Each pass rewinds and rescans until a pass removes nothing, so entries a scan missed while
    // the folder changed are caught later; entries that cannot be removed end the loop rather than
    // repeat it.
    for (bool removed = true; removed;) {
        removed = false;
        lseek(folder, 0, SEEK_SET);
        for (ssize_t n; (n = getdents64(folder, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                    continue;
                bool isFolder = entry->d_type == DT_DIR;
                // Some file systems leave d_type unknown; fstatat without following links decides,
                // so a link to a folder is unlinked as a link.
                if (entry->d_type == DT_UNKNOWN) {
                    struct stat info {};
                    isFolder = fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                               S_ISDIR(info.st_mode);
                }
                if (isFolder) {
                    const int inner =
                        openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    // The recursive call closes `inner`, as this call closes `folder` at its end.
                    if (inner >= 0)
                        RemoveWithin(inner);
                }
                removed |= unlinkat(folder, name, isFolder ? AT_REMOVEDIR : 0) == 0;
            }
        }
    }
    close(folder);
}

}  // namespace

// An empty or slash-only relPath gives the root with no trailing slash.
std::string SampleTreePath(const std::string& relPath) {
    const std::string rel = Slashes(relPath);
    const std::string root = std::string(QR_SOURCE_DIR) + "/Game";
    return rel.empty() ? root : root + "/" + rel;
}

std::string ReadRest(std::istream& in) {
    std::string bytes;
    char block[65536];
    // The last read fails on a partial block but gcount still holds its bytes: 70000 bytes arrive
    // as 65536, then 4464.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        bytes.append(block, static_cast<size_t>(in.gcount()));
    return bytes;
}

std::string ReadSourceFile(const std::string& relPath) {
    const std::string path = std::string(QR_SOURCE_DIR) + "/" + Slashes(relPath);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "ReadSourceFile: cannot read " << path;
        return {};
    }
    return ReadRest(in);
}

TempBase::TempBase() {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec)
        tmp = "/tmp";
    std::string pattern = (tmp / "qr-test-XXXXXX").string();
    // mkdtemp fills in the X's in place and creates the folder for the owner only.
    if (char* made = mkdtemp(pattern.data())) {
        m_path = made;
    } else {
        ADD_FAILURE() << "TempBase: cannot create a temporary folder under " << tmp;
        // With no folder made, m_path is the temporary folder itself; the destructor's "qr-test-"
        // check keeps it from being emptied.
        m_path = tmp.string();
    }
    // The previous base is restored on destruction, so nested TempBase objects unwind correctly
    // only when destroyed newest first.
    m_previousBase = PathResolver::GetBaseFolder();
    PathResolver::SetBaseFolder(m_path);
    const char* hostsOnly = std::getenv(HostResolver::kHostsOnlyVariable);
    // Any other value is overwritten with "1"; the variable is not restored on destruction.
    if (hostsOnly == nullptr || std::string(hostsOnly) != "1")
        setenv(HostResolver::kHostsOnlyVariable, "1", 1);
}

TempBase::~TempBase() {
    PathResolver::SetBaseFolder(m_previousBase);
    // Only a folder mkdtemp made is removed.
    if (m_path.find("qr-test-") == std::string::npos)
        return;
    // O_NOFOLLOW refuses a link in place of the folder; rmdir then succeeds only if the folder was
    // emptied.
    const int folder = open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0)
        RemoveWithin(folder);
    rmdir(m_path.c_str());
}

std::string TempBase::HostPath(const std::string& relPath) const {
    std::string rel = relPath;
    for (char& c : rel)
        if (c == '\\')
            c = '/';
    while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
    // An empty or slash-only relPath gives the folder itself.
    return rel.empty() ? m_path : m_path + "/" + rel;
}

void TempBase::WriteFile(const std::string& relPath, const std::string& bytes) {
    fs::path p = HostPath(relPath);
    std::error_code ec;
    if (p.has_parent_path())
        fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        ADD_FAILURE() << "TempBase: cannot write " << p;
}

std::string TempBase::ReadFile(const std::string& relPath) const {
    fs::path p = HostPath(relPath);
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "TempBase: cannot read " << p;
        return {};
    }
    return ReadRest(in);
}

bool TempBase::Exists(const std::string& relPath) const {
    std::error_code ec;
    return fs::exists(HostPath(relPath), ec);
}

void TempBase::CopySampleTree(const std::string& relPath) {
    std::string rel = Slashes(relPath);
    while (!rel.empty() && rel.back() == '/') rel.pop_back();
    const std::string from = SampleTreePath(rel);
    const std::string to = HostPath(rel.empty() ? "Game" : "Game/" + rel);
    std::error_code ec;
    if (!fs::exists(from, ec)) {
        ADD_FAILURE() << "TempBase: no " << from << " in the sample tree";
        return;
    }
    const auto copyFile = [&](const std::string& source, const std::string& target) {
        const int error = CopyFileBytes(source, target);
        if (error)
            ADD_FAILURE() << "TempBase: cannot copy " << source << " to " << target << ": "
                          << std::strerror(error);
        return error == 0;
    };
    // A single file is copied directly, without the listing.
    if (!fs::is_directory(from, ec)) {
        fs::create_directories(fs::path(to).parent_path(), ec);
        copyFile(from, to);
        return;
    }
    const SampleListing& listing = ListSampleTree();
    if (!listing.error.empty()) {
        ADD_FAILURE() << "TempBase: cannot list the sample tree: " << listing.error;
        return;
    }
    fs::create_directories(to, ec);
    if (ec) {
        ADD_FAILURE() << "TempBase: cannot make " << to << ": " << ec.message();
        return;
    }
    // The listing's entries below the part asked for, each folder made before
    // what it holds.
    const std::string prefix = rel.empty() ? "" : rel + "/";
    // Both paths keep their root and are cut back to it for each entry, so the loop does not
    // rebuild them.
    std::string source = SampleTreePath() + "/";
    const size_t sourceBase = source.size();
    std::string target = to + "/";
    const size_t targetBase = target.size();
    for (const SampleEntry& entry : listing.entries) {
        // Example: rel "Data/Interface" gives prefix "Data/Interface/"; entry
        // "Data/Interface/Sounds/a.wav" lands at to + "/Sounds/a.wav", while the entry
        // "Data/Interface" itself is skipped because `to` already exists.
        if (entry.rel.compare(0, prefix.size(), prefix) != 0)
            continue;
        target.resize(targetBase);
        target.append(entry.rel, prefix.size());
        if (entry.folder) {
            // EEXIST is tolerated so copying overlapping parts twice still works.
            if (mkdir(target.c_str(), 0777) != 0 && errno != EEXIST) {
                ADD_FAILURE() << "TempBase: cannot make " << target << ": " << std::strerror(errno);
                return;
            }
        } else {
            source.resize(sourceBase);
            source.append(entry.rel);
            if (!copyFile(source, target))
                return;
        }
    }
}
