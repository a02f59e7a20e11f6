/*
 * Cleans player-typed names into file-safe text and computes the next numbered copy of a name. The
 * char and string forms share the work. SanitizeNameString copies into a stack buffer and calls
 * SanitizeName. Both BumpNameSuffix forms call NextCopyName and write back only when it succeeds.
 * Texts longer than 254 characters are refused by the string and copy helpers.
 */
#include "common/NameUtils.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kMaxWorkLength = 254;  // longer texts are left alone

bool IsUnsafe(char c) {
    // The signed cast makes bytes 128-255 negative, so they count as control characters along with
    // 0-31.
    if (static_cast<signed char>(c) < 32)
        return true;
    return std::strchr("\\/:*?\"+<%>.|", c) != nullptr;
}

// The new text of BumpNameSuffix, or false when none can be made.
bool NextCopyName(const std::string& text, std::string& out) {
    if (text.size() > kMaxWorkLength)
        return false;
    const size_t open = text.rfind('(');
    const size_t close = text.rfind(')');
    bool numbered = false;
    long long next = 1;
    if (open != std::string::npos && close != std::string::npos && open < close &&
        close + 1 == text.size()) {
        numbered = true;
        long long number = 0;
        for (size_t i = open + 1; i < close && numbered; ++i) {
            const char c = text[i];
            if (c < '0' || c > '9') {
                numbered = false;
                break;
            }
            number = number * 10 + (c - '0');
            // This is checked at every digit, and clearing numbered also ends the loop, so number
            // never grows far enough to overflow long long.
            if (number >= INT_MAX)  // the next copy could not be counted
                numbered = false;
        }
        // An empty pair "()" leaves number at 0, so the text becomes "(1)".
        next = number + 1;
    }
    char suffix[24];  // room for "(n)" with any long long n
    if (numbered) {
        std::snprintf(suffix, sizeof(suffix), "(%lld)", next);
        out = text.substr(0, open) + suffix;
    } else {
        out = text + "(1)";
    }
    // Example: a 46-character name plus "(1)" reaches 49 characters, so the copy is refused and
    // the text is left alone.
    return out.size() < static_cast<size_t>(kNameRoom);
}

}  // namespace

int SanitizeName(char* text) {
    if (!text)
        return 0;
    size_t n = std::strlen(text);
    if (n > static_cast<size_t>(kMaxNameLength)) {
        n = kMaxNameLength;
        text[n] = 0;
    }
    for (size_t i = 0; i < n; ++i)
        if (IsUnsafe(text[i]))
            text[i] = '_';
    size_t begin = 0;
    while (begin < n && text[begin] == ' ') ++begin;
    size_t end = n;
    while (end > begin && text[end - 1] == ' ') --end;
    // memmove is needed because the source and destination overlap when leading blanks are
    // dropped.
    std::memmove(text, text + begin, end - begin);
    text[end - begin] = 0;
    return static_cast<int>(end - begin);
}

int SanitizeNameString(std::string& text) {
    if (text.size() > kMaxWorkLength)
        return 0;
    char buffer[kMaxWorkLength + 1];
    std::memcpy(buffer, text.c_str(), text.size() + 1);  // an inner NUL ends the name
    const int length = SanitizeName(buffer);
    text.assign(buffer, static_cast<size_t>(length));
    return length;
}

int BumpNameSuffix(char* text) {
    if (!text)
        return 0;
    // strnlen stops after 255 bytes, so an overlong text is rejected without being scanned to its
    // end.
    const size_t n = strnlen(text, kMaxWorkLength + 1);
    if (n > kMaxWorkLength)
        return 0;
    std::string next;
    if (!NextCopyName(std::string(text, n), next))
        return 0;
    std::memcpy(text, next.c_str(), next.size() + 1);
    return 1;
}

int BumpNameSuffixString(std::string& text) {
    std::string next;
    if (!NextCopyName(text, next))
        return 0;
    text = std::move(next);
    return 1;
}

void CollapseDoubleBackslashes(char* path) {
    if (!path)
        return;
    char* w = path;
    for (const char* r = path; *r; ++r) {
        // Comparing against the last written character collapses whole runs, so three backslashes
        // also become one.
        if (*r == '\\' && w > path && w[-1] == '\\')
            continue;
        *w++ = *r;
    }
    *w = 0;
}

void CollapseDoubleBackslashes(std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\' && !out.empty() && out.back() == '\\')
            continue;
        out += c;
    }
    path = std::move(out);
}
