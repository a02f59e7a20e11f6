/*
 * Maps game paths onto host files through PathResolver against the root given at construction, and
 * keeps open stdio files in a slot table whose handle is the slot index plus one. Closed slots are
 * reused by later opens, and the destructor closes whatever is still open. FindAllFiles fills a
 * list of matching file names that GetFoundFile copies out by index; the list lasts until the next
 * search. Opening for writing and deleting tell PathResolver to forget the folder of the touched
 * file.
 */
#include "engine/core/Disk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/PathResolver.h"

namespace fs = std::filesystem;

struct CDisk::File {
    FILE* fp = nullptr;
};

namespace {

// Lowers ASCII A to Z only; other bytes compare as they are.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// "*" and "?" without regard to case; iterative, so a long pattern of stars
// cannot blow up. "*.*" matches every name, names without a dot too.
bool WildcardMatch(const char* pattern, const char* name) {
    if (std::strcmp(pattern, "*.*") == 0)
        return true;
    // star and resume remember the last star and the name position it covers, so a mismatch can
    // backtrack without recursion.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && Lower(*pattern) == Lower(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

// Sort order of found paths: without regard to case, byte order to break ties,
// with "\" ranked before every other character so a folder's files come
// before names that merely extend the folder's name.
int Rank(char c) {
    // So "Maps\x.dat" sorts before "Maps2\y.dat", the backslash ranking below '2'.
    if (c == '\\')
        return -1;
    return static_cast<unsigned char>(Lower(c));
}

bool FoundLess(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ra = Rank(a[i]), rb = Rank(b[i]);
        if (ra != rb)
            return ra < rb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Names equal but for case fall to byte order, which puts upper case first.
    return a < b;
}

bool IsRegularFile(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ToBackslashes(std::string s) {
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

}  // namespace

CDisk::CDisk(const char* root) : m_root(root ? root : "") {}

CDisk::~CDisk() {
    for (File* f : m_files) {
        if (f) {
            if (f->fp)
                std::fclose(f->fp);
            delete f;
        }
    }
}

// An empty string stands for a null or unresolvable path; every caller treats it as failure.
std::string CDisk::HostPath(const char* path, bool forWrite) const {
    if (!path)
        return {};
    std::string host;
    if (!PathResolver::Resolve(m_root, path, forWrite, &host))
        return {};
    return host;
}

// The flags are ignored; kWrite wins over kAppend, and kAppend over kRead.
int CDisk::Open(const char* path, int mode, int /*flags*/) {
    if (!path || !*path)
        return -1;
    const char* fmode = nullptr;
    bool write = false;
    if (mode & kWrite) {
        // w+b creates or truncates the file; a+b keeps it and writes at its end.
        fmode = "w+b";
        write = true;
    } else if (mode & kAppend) {
        fmode = "a+b";
        write = true;
    } else if (mode & kRead) {
        fmode = "rb";
    } else {
        return -1;
    }
    const std::string host = HostPath(path, write);
    if (host.empty())
        return -1;
    struct stat st;
    // A missing file passes, since writing may create it; an existing folder or device is refused.
    if (stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return -1;  // a folder or device
    FILE* fp = std::fopen(host.c_str(), fmode);
    if (!fp)
        return -1;
    if (write)
        PathResolver::ForgetFolderOf(host);  // the file may be new

    // The lowest free slot is reused; handles are the slot plus one, so 0 and negatives never name
    // a file.
    size_t slot = 0;
    while (slot < m_files.size() && m_files[slot]) ++slot;
    if (slot == m_files.size()) {
        // The cap keeps slot plus one within int.
        if (m_files.size() >= static_cast<size_t>(INT_MAX - 1)) {
            std::fclose(fp);
            return -1;
        }
        m_files.push_back(nullptr);
    }
    m_files[slot] = new File{fp};
    return static_cast<int>(slot) + 1;
}

CDisk::File* CDisk::Get(int handle) const {
    if (handle < 1 || static_cast<size_t>(handle) > m_files.size())
        return nullptr;
    return m_files[static_cast<size_t>(handle) - 1];
}

int CDisk::Read(int handle, void* buffer, int size, int* bytesRead) {
    if (bytesRead)
        *bytesRead = 0;
    File* f = Get(handle);
    if (!f || size < 0)
        return 0;
    // A size of 0 succeeds, even with a null buffer.
    if (size == 0)
        return 1;
    if (!buffer)
        return 0;
    // Answers 1 only for a full read; *bytesRead still reports a short one, and clearerr resets
    // the end-of-file flag for later reads.
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(size), f->fp);
    if (bytesRead)
        *bytesRead = static_cast<int>(got);
    if (got < static_cast<size_t>(size))
        std::clearerr(f->fp);
    return got == static_cast<size_t>(size) ? 1 : 0;
}

int CDisk::Write(int handle, const void* buffer, int size) {
    File* f = Get(handle);
    if (!f || size < 0)
        return 0;
    if (size == 0)
        return 1;
    if (!buffer)
        return 0;
    const size_t put = std::fwrite(buffer, 1, static_cast<size_t>(size), f->fp);
    if (put != static_cast<size_t>(size)) {
        std::clearerr(f->fp);
        return 0;
    }
    return 1;
}

int CDisk::Seek(int handle, int offset, int origin) {
    File* f = Get(handle);
    if (!f)
        return -1;
    int whence;
    switch (origin) {
        case kSeekSet:
            whence = SEEK_SET;
            break;
        case kSeekCur:
            whence = SEEK_CUR;
            break;
        case kSeekEnd:
            whence = SEEK_END;
            break;
        default:
            return -1;
    }
    // The int offset is widened to off_t; the answer is the new position from Tell, -1 when past
    // INT_MAX.
    if (fseeko(f->fp, static_cast<off_t>(offset), whence) != 0)
        return -1;
    return Tell(handle);
}

int CDisk::Tell(int handle) {
    File* f = Get(handle);
    if (!f)
        return -1;
    const off_t pos = ftello(f->fp);
    if (pos < 0 || pos > INT_MAX)
        return -1;
    return static_cast<int>(pos);
}

int CDisk::GetSize(int handle) {
    File* f = Get(handle);
    if (!f)
        return -1;
    // Flushing first makes buffered writes count in the size.
    std::fflush(f->fp);
    struct stat st;
    if (fstat(fileno(f->fp), &st) != 0 || st.st_size > INT_MAX)
        return -1;
    return static_cast<int>(st.st_size);
}

void CDisk::Close(int handle) {
    File* f = Get(handle);
    if (!f)
        return;
    std::fclose(f->fp);
    delete f;
    m_files[static_cast<size_t>(handle) - 1] = nullptr;
}

// out and error must not be null; a file over maxBytes is refused before any read, and out is left
// empty on every failure.
bool CDisk::ReadWholeFile(const char* path, size_t maxBytes, std::vector<uint8_t>* out,
                          std::string* error) {
    out->clear();
    const int h = Open(path, kRead);
    if (h < 0) {
        *error = "cannot open the file";
        return false;
    }
    const int size = GetSize(h);
    if (size < 0) {
        Close(h);
        *error = "cannot size the file";
        return false;
    }
    if (static_cast<size_t>(size) > maxBytes) {
        Close(h);
        *error = "the file is too large (" + std::to_string(size) + " bytes)";
        return false;
    }
    out->resize(static_cast<size_t>(size));
    // An empty file succeeds without a read.
    const bool ok = size == 0 || Read(h, out->data(), size) != 0;
    Close(h);
    if (!ok) {
        out->clear();
        *error = "cannot read the file";
        return false;
    }
    return true;
}

int CDisk::Exist(const char* path) {
    const std::string host = HostPath(path);
    return (!host.empty() && IsRegularFile(host)) ? 1 : 0;
}

int CDisk::Delete(const char* path) {
    const std::string host = HostPath(path);
    if (host.empty() || !IsRegularFile(host))
        return 0;
    const bool removed = std::remove(host.c_str()) == 0;
    // The folder is forgotten whether or not the remove worked.
    PathResolver::ForgetFolderOf(host);
    return removed ? 1 : 0;
}

int CDisk::FindAllFiles(const char* folder, const char* pattern, int maxCount, bool recursive) {
    m_found.clear();
    // A null or empty pattern matches every name.
    const char* pat = (pattern && *pattern) ? pattern : "*";
    const std::string host = HostPath(folder ? folder : "");
    if (host.empty() || maxCount <= 0)
        return 0;
    std::error_code ec;
    if (!fs::is_directory(host, ec))
        return 0;

    // The hits start with the folder as the caller wrote it, in "\" form.
    std::string prefix = ToBackslashes(folder ? folder : "");
    while (!prefix.empty() && prefix.back() == '\\') prefix.pop_back();
    // Trailing backslashes are dropped and one is added back: "Maps/" gives the prefix "Maps\" and
    // a hit such as "Maps\sub\a.txt"; an empty folder adds no prefix.
    if (!prefix.empty())
        prefix += '\\';

    std::vector<std::string> hits;
    auto consider = [&](const fs::directory_entry& entry) {
        std::error_code e;
        if (!entry.is_regular_file(e))
            return;
        const std::string name = entry.path().filename().string();
        if (!WildcardMatch(pat, name.c_str()))
            return;
        const std::string rel = entry.path().lexically_relative(host).string();
        // Entries whose relative path is empty or climbs out with .. are skipped.
        if (rel.empty() || rel.compare(0, 2, "..") == 0)
            return;
        hits.push_back(prefix + ToBackslashes(rel));
    };
    const auto opts = fs::directory_options::skip_permission_denied;
    // An iteration error stops the walk and keeps the hits found so far.
    if (recursive) {
        fs::recursive_directory_iterator it(host, opts, ec), end;
        for (; !ec && it != end; it.increment(ec)) consider(*it);
    } else {
        fs::directory_iterator it(host, opts, ec), end;
        for (; !ec && it != end; it.increment(ec)) consider(*it);
    }
    // Sorting comes before the cut, so maxCount keeps the first names in FoundLess order.
    std::sort(hits.begin(), hits.end(), FoundLess);
    if (hits.size() > static_cast<size_t>(maxCount))
        hits.resize(static_cast<size_t>(maxCount));
    m_found = std::move(hits);
    return static_cast<int>(m_found.size());
}

int CDisk::GetFoundFile(int index, char* buffer, int size) {
    if (index < 0 || static_cast<size_t>(index) >= m_found.size() || !buffer || size <= 0)
        return 0;
    const std::string& s = m_found[static_cast<size_t>(index)];
    // Too small a buffer gets an empty string, not a cut name.
    if (s.size() + 1 > static_cast<size_t>(size)) {
        buffer[0] = 0;
        return 0;
    }
    std::memcpy(buffer, s.c_str(), s.size() + 1);
    return 1;
}

// Only checks that the folder resolves and is a folder; no packs are read.
int CDisk::LoadPacks(const char* folder) {
    const std::string host = HostPath(folder ? folder : "");
    std::error_code ec;
    return (!host.empty() && fs::is_directory(host, ec)) ? 1 : 0;
}

// Resolves against an empty root and, unlike Exist, also needs read permission.
int FileExists(const char* path) {
    if (!path || !*path)
        return 0;
    std::string host;
    if (!PathResolver::Resolve("", path, false, &host))
        return 0;
    return (IsRegularFile(host) && access(host.c_str(), R_OK) == 0) ? 1 : 0;
}
