#include "engine/core/IndexedText.h"

#include <vector>

#include "engine/core/Disk.h"
#include "engine/core/Log.h"

// Language text files
// -------------------
// Plain text, one entry per line:
//
//     # a comment (first non-blank character '#')
//     [Vote_passed.] The vote has passed.
//     [error_title]  Error
//     [two_lines]    First line\nSecond line
//
// - A line is ended by LF; a CR before it is dropped. A UTF-8 byte-order mark at
//   the start of the file is skipped. Any other bytes are kept as they are.
// - Blank lines and comment lines are ignored.
// - An entry starts with '[' (blanks and tabs before it are allowed). The key
//   runs up to and including the first ']' and keeps its brackets; it must hold
//   at least one character between them. Keys match without regard to case.
// - Blanks and tabs after the key are skipped; the rest of the line is the text.
//   Inside it, "\n" stands for a line break, "\t" for a tab and "\\" for one
//   backslash; any other backslash is kept as it is. NUL bytes are dropped.
// - A key may appear again, in the same file or a later one: the later text
//   replaces the earlier one.
// - A line that is none of the above (no '[' at its start, no closing ']', an
//   empty key, a key longer than 259 characters) is skipped with a warning naming
//   the file and line. Texts longer than 4095 bytes are cut.

namespace {

std::string FoldKey(const char* key, size_t len) {
    std::string k(key, len);
    for (char& c : k)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return k;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

CIndexedText::CIndexedText(CDisk& disk, CLog* log) : m_disk(disk), m_log(log) {}

void CIndexedText::Warn(const char* name, int line, const char* what) {
    ++m_malformed;
    if (m_log)
        m_log->Warning("Language text \"%s\" line %d: %s, line skipped", name, line, what);
}

int CIndexedText::ProcessFile(const char* path) {
    if (!path)
        return 0;
    const int h = m_disk.Open(path, CDisk::kRead);
    if (h < 0)
        return 0;
    const int size = m_disk.GetSize(h);
    if (size < 0 || size > kMaxFileBytes) {
        m_disk.Close(h);
        if (m_log && size > kMaxFileBytes)
            m_log->Warning("Language text \"%s\" is too large (%d bytes)", path, size);
        return 0;
    }
    std::vector<char> data(static_cast<size_t>(size));
    const int ok = m_disk.Read(h, data.data(), size);
    m_disk.Close(h);
    if (!ok)
        return 0;
    ProcessBuffer(data.data(), data.size(), path);
    return 1;
}

int CIndexedText::ProcessBuffer(const char* data, size_t size, const char* name) {
    if (!data)
        return 0;
    if (!name)
        name = "";
    size_t pos = 0;
    if (size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
        static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF)
        pos = 3;

    int taken = 0;
    int lineNo = 0;
    while (pos < size) {
        size_t end = pos;
        while (end < size && data[end] != '\n') ++end;
        const size_t next = end < size ? end + 1 : end;
        if (end > pos && data[end - 1] == '\r')
            --end;
        ++lineNo;

        size_t i = pos;
        while (i < end && IsBlank(data[i])) ++i;
        const size_t lineEnd = end;
        pos = next;
        if (i == lineEnd || data[i] == '#')
            continue;
        if (data[i] != '[') {
            Warn(name, lineNo, "no key");
            continue;
        }
        size_t close = i + 1;
        while (close < lineEnd && data[close] != ']') ++close;
        if (close == lineEnd) {
            Warn(name, lineNo, "key without ']'");
            continue;
        }
        const size_t keyLen = close - i + 1;
        if (keyLen == 2) {
            Warn(name, lineNo, "empty key");
            continue;
        }
        if (keyLen > kMaxKey) {
            Warn(name, lineNo, "key too long");
            continue;
        }
        std::string key = FoldKey(data + i, keyLen);

        size_t t = close + 1;
        while (t < lineEnd && IsBlank(data[t])) ++t;
        std::string text;
        for (; t < lineEnd && text.size() < kMaxText; ++t) {
            char c = data[t];
            if (c == 0)
                continue;
            if (c == '\\' && t + 1 < lineEnd) {
                const char n = data[t + 1];
                if (n == 'n' || n == 't' || n == '\\') {
                    c = n == 'n' ? '\n' : (n == 't' ? '\t' : '\\');
                    ++t;
                }
            }
            text += c;
        }
        m_texts[std::move(key)] = std::move(text);
        ++taken;
    }
    return taken;
}

const char* CIndexedText::GetText(const char* key) const {
    if (!key)
        return nullptr;
    size_t len = 0;
    while (key[len] && len <= kMaxKey) ++len;
    if (len > kMaxKey)
        return nullptr;
    auto it = m_texts.find(FoldKey(key, len));
    return it == m_texts.end() ? nullptr : it->second.c_str();
}

void CIndexedText::Clear() {
    m_texts.clear();
    m_malformed = 0;
}
