/*
 * Reads the user console's font colours from a text file image. The image is copied into a
 * NUL-terminated buffer and its comments are stripped. Each key-brace-value entry is then matched
 * to its slot by name and parsed as four comma-separated numbers. LoadFontColors reads the file
 * through the disk and hands its bytes to ParseFontColors, which writes each entry into the
 * caller's colour array as soon as it parses.
 */
#include "shell/ConsoleFontColors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "data/ProfileText.h"
#include "engine/core/Disk.h"
#include "common/Rounding.h"

namespace {

// Indexed by FontColorKey: a key's position here is the slot its entry fills, so the order must
// follow the enum.
const char* const kKeyNames[FontColorCount] = {
    "USER_INPUT",   "USER_INPUT_SHADOW",   "LOG_NORMAL",      "LOG_NORMAL_SHADOW",
    "LOG_WARGNING", "LOG_WARGNING_SHADOW", "LOG_ERROR",       "LOG_ERROR_SHADOW",
    "LOG_DEBUG",    "LOG_DEBUG_SHADOW",    "OVERLAY_DIFFUSE", "OVERLAY_SPECULAR",
};

// The work buffer of a key or a value text holds 127 characters and its end.
constexpr size_t kWorkBuffer = 128;
// A colour file is a few hundred bytes; anything above this is not one.
constexpr int kMaxFileBytes = 1 << 20;

// One number of a value list: the whole item (blanks around it allowed) must be a
// finite decimal number.
bool ParseNumber(const std::string& item, int* out) {
    // strtod must consume the whole trimmed item: "1.5x" stops at 'x' and fails, an empty item
    // fails, and "inf" or "nan" parse but fail the isfinite test.
    const std::string text = profile_text::Trimmed(item.data(), item.data() + item.size());
    if (text.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value))
        return false;
    *out = FloatToInt(std::clamp(value, 0.0, 255.0));
    return true;
}

bool ParseFourNumbers(const std::string& text, int values[4]) {
    int count = 0;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Checking count first makes a fifth item fail before it is parsed; fewer than four items
        // leave the loop and fail the final check, so "1,2,3" and "1,2,3,4,5" both fail, as does
        // the empty item in "1,,2,3".
        if (count == 4 || !ParseNumber(item, &values[count]))
            return false;
        ++count;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return count == 4;
}

}  // namespace

void CColor::Set(int red, int green, int blue, int alpha) {
    r = static_cast<uint8_t>(red);
    g = static_cast<uint8_t>(green);
    b = static_cast<uint8_t>(blue);
    a = static_cast<uint8_t>(alpha);
}

bool ParseFontColors(const char* data, int size, CColor* colours) {
    if (data == nullptr || size <= 0 || colours == nullptr)
        return false;
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
    if (!text)
        return false;
    // NUL bytes become blanks so the string helpers, which stop at '\0', see the whole image; the
    // extra byte holds the terminator.
    for (int i = 0; i < size; ++i) text[i] = data[i] == '\0' ? ' ' : data[i];
    text[size] = '\0';
    if (!profile_text::StripComments(text.get()))
        return false;

    const char* p = text.get();
    for (;;) {
        p = profile_text::SkipBlanks(p);
        const char* tokenEnd = profile_text::ReadToken(p);
        if (tokenEnd == nullptr)
            return true;  // no further entry
        const size_t tokenLength = static_cast<size_t>(tokenEnd - p);
        if (tokenLength >= kWorkBuffer)
            return false;
        const std::string key(p, tokenLength);
        const int index = profile_text::FindName(key.c_str(), kKeyNames, FontColorCount);
        if (index < 0)
            return false;
        const char* open = profile_text::FindCharBeforeDelimiter(tokenEnd, '{');
        if (open == nullptr)
            return false;
        const char* close = profile_text::FindChar(open + 1, '}');
        if (close == nullptr)
            return false;
        const char* valueStart = profile_text::SkipBlanks(open + 1);
        // Keeps the value range from running backwards past the closing brace, so the length below
        // is never negative.
        if (valueStart > close)
            valueStart = close;
        if (static_cast<size_t>(close - valueStart) >= kWorkBuffer)
            return false;
        int values[4] = {};
        if (!ParseFourNumbers(std::string(valueStart, close), values))
            return false;
        colours[index].Set(values[0], values[1], values[2], values[3]);
        // Parsing resumes right after the closing brace, so the next key may follow on the same
        // line.
        p = close + 1;
    }
}

bool LoadFontColors(CDisk& disk, const char* path, CColor* colours) {
    const int handle = path ? disk.Open(path, CDisk::kRead) : -1;
    if (handle < 0)
        return false;
    const int size = disk.GetSize(handle);
    bool ok = false;
    // Empty files and files over 1 MiB are refused without reading; the handle is closed on every
    // path after a successful open.
    if (size > 0 && size <= kMaxFileBytes) {
        std::unique_ptr<char[]> data(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
        if (data && disk.Read(handle, data.get(), size))
            ok = ParseFontColors(data.get(), size, colours);
    }
    disk.Close(handle);
    return ok;
}
