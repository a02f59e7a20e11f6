/*
 * Keeps string values by key and name in one text file that is read whole on each call and
 * rewritten whole on each change. Load finds the file's path, opens it only as a regular file and
 * splits each line into escaped key, name and value fields. Save escapes them back and replaces
 * the file through a temporary file and a rename. SetString and DeleteValue refuse to rewrite when
 * Load could not read everything, so a file that is unreadable or too large is left as it is.
 * Failures leave their reason in g_lastError for LastError.
 */
#include "platform/Registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "engine/core/PathResolver.h"
#include "engine/core/RegularFile.h"

// File format: one value per line, "key<TAB>name<TAB>value". In each field a
// backslash is written "\\", a tab "\t", a line feed "\n" and a carriage return
// "\r". Lines that do not split into three fields are skipped. The file is
// rewritten whole (through a temporary file and a rename) on every change.

namespace {

struct Entry {
    std::string key, name, value;
};

// Limit on the bytes of lines taken from the file (1 << 20, 1048576). A larger file is read only
// this far and marked incomplete.
constexpr size_t kMaxFileBytes = 1 << 20;

// Reason of the latest failed open, write or rename. A later failure replaces it, and success
// never clears it.
std::string g_lastError;

// Example: the value a<TAB>b becomes a, backslash, t, b. No field can then hold a raw tab or line
// break that would split its line when read back.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reverses Escape. A backslash before any other character yields that character, so two
// backslashes give one, and a backslash that ends the field is kept.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Folds only ASCII A to Z, so every other byte, including the bytes of multi-byte characters, must
// match exactly.
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Both separators name the same key; the stored form uses "\".
std::string NormaliseKey(std::string key) {
    // Example: "Soft/Games/" becomes "Soft\Games". A key made only of separators becomes empty,
    // which SetString rejects.
    for (char& c : key)
        if (c == '/')
            c = '\\';
    while (!key.empty() && key.back() == '\\') key.pop_back();
    return key;
}

// Asks the path resolver for the host path of kFileName under the base folder. Only Save passes
// forWrite true. False leaves nothing to read or write.
bool FilePath(bool forWrite, std::string* host) {
    return PathResolver::Resolve("", Registry::kFileName, forWrite, host);
}

// complete is false when the file was too large to be read whole; such a file
// is never rewritten, so nothing in it is lost.
std::vector<Entry> Load(bool* complete = nullptr) {
    if (complete)
        *complete = true;
    std::vector<Entry> entries;
    std::string host;
    if (!FilePath(false, &host))
        return entries;
    // A FIFO or a device at the file's path is refused, never waited on, and
    // never replaced by a rewrite.
    std::string why;
    const int fd = OpenRegularFile(host, O_RDONLY, &why);
    if (fd < 0) {
        // A missing file is an empty registry, not a failure: no error is kept and complete stays
        // true, so the first SetString creates the file.
        if (why != std::strerror(ENOENT)) {
            g_lastError = "\"" + std::string(Registry::kFileName) + "\": " + why;
            if (complete)
                *complete = false;
        }
        return entries;
    }
    std::string text;
    char chunk[4096];
    ssize_t n;
    // Stops reading once more than kMaxFileBytes are held, so at most one chunk past the limit is
    // read. The line count below decides what is kept.
    while (text.size() <= kMaxFileBytes && (n = read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<size_t>(n));
    close(fd);
    std::istringstream in(text);
    std::string line;
    size_t total = 0;
    while (std::getline(in, line)) {
        // Counts each line with its line feed. Once the sum passes the limit, the cut line and all
        // after it are dropped and the load is marked incomplete.
        total += line.size() + 1;
        if (total > kMaxFileBytes) {
            if (complete)
                *complete = false;
            break;
        }
        // Drops a carriage return left by a CRLF line end. Stored carriage returns are escaped, so
        // none of them is lost here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t t1 = line.find('\t');
        if (t1 == std::string::npos)
            continue;
        const size_t t2 = line.find('\t', t1 + 1);
        if (t2 == std::string::npos)
            continue;
        // A third tab stays inside the value, since only the first two tabs split the line.
        entries.push_back(Entry{Unescape(line.substr(0, t1)),
                                Unescape(line.substr(t1 + 1, t2 - t1 - 1)),
                                Unescape(line.substr(t2 + 1))});
    }
    return entries;
}

bool Save(const std::vector<Entry>& entries) {
    std::string host;
    if (!FilePath(true, &host))
        return false;
    // Writing a temporary file and renaming it over the real one leaves the old file intact if the
    // write stops part way.
    const std::string temp = host + ".tmp";
    std::string text;
    for (const Entry& e : entries)
        text += Escape(e.key) + '\t' + Escape(e.name) + '\t' + Escape(e.value) + '\n';
    std::string why;
    // O_NOFOLLOW makes the open fail on a symbolic link at the temporary path instead of writing
    // through it.
    const int fd = OpenRegularFile(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, &why);
    if (fd < 0) {
        g_lastError = "\"" + std::string(Registry::kFileName) + ".tmp\": " + why;
        return false;
    }
    bool ok = true;
    // Repeats short writes until every byte is out. A write answering 0 or an error ends the loop
    // with ok false.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    // The close runs even after a failed write, and its own failure also counts as a failed save.
    ok = close(fd) == 0 && ok;
    // On any failure the temporary file is removed and the old file stays as it was.
    if (!ok || std::rename(temp.c_str(), host.c_str()) != 0) {
        g_lastError = "\"" + std::string(Registry::kFileName) + "\": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

namespace Registry {

const std::string& LastError() {
    return g_lastError;
}

bool SetString(const std::string& key, const std::string& name, const std::string& value) {
    const std::string k = NormaliseKey(key);
    if (k.empty())
        return false;
    bool complete = true;
    // Rewriting after an incomplete load would drop the values that were not read, so the change
    // is refused.
    std::vector<Entry> entries = Load(&complete);
    if (!complete)
        return false;
    bool found = false;
    // Every matching entry gets the value, including duplicates that differ only in case. A new
    // entry keeps the normalised key and the name as given.
    for (Entry& e : entries) {
        if (EqualNoCase(e.key, k) && EqualNoCase(e.name, name)) {
            e.value = value;
            found = true;
        }
    }
    if (!found)
        entries.push_back(Entry{k, name, value});
    return Save(entries);
}

// Reads without the completeness check, so a file that is too large still answers for the values
// before the limit. The first match wins.
bool GetString(const std::string& key, const std::string& name, std::string* value) {
    const std::string k = NormaliseKey(key);
    for (const Entry& e : Load()) {
        if (EqualNoCase(e.key, k) && EqualNoCase(e.name, name)) {
            if (value)
                *value = e.value;
            return true;
        }
    }
    return false;
}

bool DeleteValue(const std::string& key, const std::string& name) {
    const std::string k = NormaliseKey(key);
    bool complete = true;
    std::vector<Entry> entries = Load(&complete);
    if (!complete)
        return false;
    // Keeps every entry except the matches. When nothing was removed, the file is not rewritten
    // and false is answered.
    std::vector<Entry> kept;
    for (Entry& e : entries)
        if (!(EqualNoCase(e.key, k) && EqualNoCase(e.name, name)))
            kept.push_back(std::move(e));
    if (kept.size() == entries.size())
        return false;
    return Save(kept);
}

}  // namespace Registry
