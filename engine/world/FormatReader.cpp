/*
 * Splits a text buffer into per-line token statements, converts tokens to numbers, reads whole
 * files under a size cap and compares strings without case. Parse walks the buffer line by line
 * and trims a trailing carriage return. It skips blanks and '#' comments and collects bare or
 * double-quoted tokens. Lines without tokens are dropped but still counted, so each
 * Statement::line and every error message carries the source line number. Parsing stops at the
 * first bad line with the reason in *error, and m_statements then holds the statements read before
 * it.
 */
#include "engine/world/FormatReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/core/Disk.h"

bool CFormatReader::Parse(const char* data, size_t size, std::string* error) {
    // Results of an earlier call are discarded, so one reader can parse several buffers.
    m_statements.clear();
    size_t pos = 0;
    int lineNo = 0;
    while (pos < size) {
        ++lineNo;
        size_t end = pos;
        while (end < size && data[end] != '\n') ++end;
        size_t len = end - pos;
        // Handles CRLF endings: the '\r' is excluded before the length limit and tokenizing.
        if (len > 0 && data[pos + len - 1] == '\r')
            --len;
        if (len > kMaxLine) {
            *error = "line " + std::to_string(lineNo) + " is too long";
            return false;
        }
        Statement st;
        st.line = lineNo;
        size_t i = pos;
        const size_t stop = pos + len;
        while (i < stop) {
            char c = data[i];
            if (c == '\0') {
                *error = "line " + std::to_string(lineNo) + " holds a NUL byte";
                return false;
            }
            if (c == ' ' || c == '\t') {
                ++i;
                continue;
            }
            // A '#' outside quotes starts a comment running to the line's end; inside quotes it is
            // part of the token.
            if (c == '#')
                break;
            std::string token;
            // Quoted tokens have no escapes, and the first following '"' closes them. The quotes
            // are dropped, so "" gives an empty token, and a quoted token may hold spaces or '#'.
            if (c == '"') {
                size_t close = i + 1;
                while (close < stop && data[close] != '"') {
                    if (data[close] == '\0') {
                        *error = "line " + std::to_string(lineNo) + " holds a NUL byte";
                        return false;
                    }
                    ++close;
                }
                if (close >= stop) {
                    *error = "line " + std::to_string(lineNo) + " has an unclosed quote";
                    return false;
                }
                token.assign(data + i + 1, close - i - 1);
                i = close + 1;
            } else {
                size_t j = i;
                // A bare token also ends at '"', so a"b" yields the two tokens a and b.
                while (j < stop && data[j] != ' ' && data[j] != '\t' && data[j] != '#' &&
                       data[j] != '"') {
                    if (data[j] == '\0') {
                        *error = "line " + std::to_string(lineNo) + " holds a NUL byte";
                        return false;
                    }
                    ++j;
                }
                token.assign(data + i, j - i);
                i = j;
            }
            // Checked before the push, so a line may hold exactly kMaxTokens tokens.
            if (st.tokens.size() >= kMaxTokens) {
                *error = "line " + std::to_string(lineNo) + " has too many tokens";
                return false;
            }
            st.tokens.push_back(std::move(token));
        }
        // Blank and comment-only lines yield no statement.
        if (!st.tokens.empty())
            m_statements.push_back(std::move(st));
        // At the end of the data, end equals size, so pos passes size and the loop stops. A last
        // line without a newline is still read, and a final newline adds no empty line.
        pos = end + 1;
    }
    return true;
}

// The whole token must be a number: the end-pointer check makes "1.5x" fail.
bool CFormatReader::ToFloat(const std::string& token, float* out) {
    if (token.empty() || token.size() > 64)
        return false;
    char* end = nullptr;
    // errno is cleared first because strtod only sets it on error; ERANGE catches values too large
    // for a double.
    errno = 0;
    double v = std::strtod(token.c_str(), &end);
    if (end != token.c_str() + token.size() || errno == ERANGE)
        return false;
    // strtod also accepts forms such as "inf" and "nan". Those, and magnitudes above 3.0e38 (just
    // under the float maximum), are refused, so the cast stays finite.
    if (!std::isfinite(v) || std::fabs(v) > 3.0e38)
        return false;
    *out = static_cast<float>(v);
    return true;
}

// Base 10 only. The range test runs on the long before narrowing, so the cast to int cannot
// truncate.
bool CFormatReader::ToInt(const std::string& token, int minValue, int maxValue, int* out) {
    if (token.empty() || token.size() > 16)
        return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(token.c_str(), &end, 10);
    if (end != token.c_str() + token.size() || errno == ERANGE)
        return false;
    if (v < minValue || v > maxValue)
        return false;
    *out = static_cast<int>(v);
    return true;
}

bool ReadWholeFile(CDisk& disk, const char* path, size_t maxBytes, std::vector<uint8_t>* out,
                   std::string* error) {
    // Cleared first, so every failure path leaves *out empty.
    out->clear();
    int h = disk.Open(path, CDisk::kRead);
    if (h < 0) {
        *error = "cannot open the file";
        return false;
    }
    int size = disk.GetSize(h);
    if (size < 0) {
        disk.Close(h);
        *error = "cannot size the file";
        return false;
    }
    // The size is checked before resizing, so an oversized file allocates nothing; size 0 passes.
    if (static_cast<size_t>(size) > maxBytes) {
        disk.Close(h);
        *error = "the file is too large (" + std::to_string(size) + " bytes)";
        return false;
    }
    out->resize(static_cast<size_t>(size));
    // An empty file skips Read and succeeds with an empty vector.
    bool ok = size == 0 || disk.Read(h, out->data(), size) != 0;
    disk.Close(h);
    if (!ok) {
        out->clear();
        *error = "cannot read the file";
        return false;
    }
    return true;
}

// Case folding is ASCII only: just A–Z are lowered by adding 32, and all other bytes must match
// exactly. A null b never matches.
bool EqualNoCase(const std::string& a, const char* b) {
    if (!b)
        return false;
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == '\0')
            return false;
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
    }
    // Equal only when b ends exactly where a does, so a longer b with a as its prefix fails.
    return b[i] == '\0';
}
