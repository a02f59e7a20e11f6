/*
 * Splits the bytes of a text data file into numbered statements and offers the token checks that
 * each format's reader uses. Parse walks the bytes line by line and hands each line to SplitLine,
 * which fills one statement's tokens. Lines that yield no tokens are dropped but still counted, so
 * a statement's line number matches the file. One broken line refuses the whole file.
 */
#include "engine/world/detail/FormatReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Splits one line (without its line end) into tokens: blanks separate them, "#"
// starts a comment, and a quoted token may hold blanks and "#". Answers what is
// wrong with the line ("holds a NUL byte", ...), or null.
const char* SplitLine(const char* line, size_t len, size_t maxTokens,
                      std::vector<std::string>& tokens) {
    size_t i = 0;
    while (i < len) {
        const char c = line[i];
        if (c == '\0')
            return "holds a NUL byte";
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (c == '#')
            break;
        std::string token;
        if (c == '"') {
            size_t close = i + 1;
            while (close < len && line[close] != '"') {
                if (line[close] == '\0')
                    return "holds a NUL byte";
                ++close;
            }
            if (close >= len)
                return "has an unclosed quote";
            // The quotes themselves are not kept, and "" gives an empty token.
            token.assign(line + i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t j = i;
            // A plain token also stops at a quote, so a"b c" yields the two tokens a and "b c".
            while (j < len && line[j] != ' ' && line[j] != '\t' && line[j] != '#' &&
                   line[j] != '"') {
                if (line[j] == '\0')
                    return "holds a NUL byte";
                ++j;
            }
            token.assign(line + i, j - i);
            i = j;
        }
        // The count is checked before the push, so 64 tokens pass and a 65th fails.
        if (tokens.size() >= maxTokens)
            return "has too many tokens";
        tokens.push_back(std::move(token));
    }
    return nullptr;
}

}  // namespace

bool CFormatReader::Parse(const char* data, size_t size, std::string* error) {
    m_statements.clear();
    size_t pos = 0;
    int lineNo = 0;
    while (pos < size) {
        ++lineNo;
        size_t end = pos;
        while (end < size && data[end] != '\n') ++end;
        size_t len = end - pos;
        // Only one trailing carriage return is dropped, so CRLF files read like LF files, and the
        // length limit counts the line without it.
        if (len > 0 && data[pos + len - 1] == '\r')
            --len;
        if (len > kMaxLine) {
            *error = "line " + std::to_string(lineNo) + " is too long";
            return false;
        }
        Statement st;
        st.line = lineNo;
        if (const char* wrong = SplitLine(data + pos, len, kMaxTokens, st.tokens)) {
            *error = "line " + std::to_string(lineNo) + " " + wrong;
            return false;
        }
        if (!st.tokens.empty())
            m_statements.push_back(std::move(st));
        // This skips the line feed. A last line without one is still read, and a final line feed
        // adds no empty line.
        pos = end + 1;
    }
    return true;
}

bool CFormatReader::ToFloat(const std::string& token, float* out) {
    if (token.empty() || token.size() > 64)
        return false;
    char* end = nullptr;
    // errno is cleared so that ERANGE can come only from this strtod call.
    errno = 0;
    double v = std::strtod(token.c_str(), &end);
    if (end != token.c_str() + token.size() || errno == ERANGE)
        return false;
    // strtod accepts "inf" and "nan", which isfinite turns away. The 3.0e38 bound keeps the value
    // inside float's range before the cast.
    if (!std::isfinite(v) || std::fabs(v) > 3.0e38)
        return false;
    *out = static_cast<float>(v);
    return true;
}

bool CFormatReader::ToInt(const std::string& token, int minValue, int maxValue, int* out) {
    if (token.empty() || token.size() > 16)
        return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(token.c_str(), &end, 10);
    if (end != token.c_str() + token.size() || errno == ERANGE)
        return false;
    // The range is checked on the long value, before it is narrowed to int.
    if (v < minValue || v > maxValue)
        return false;
    *out = static_cast<int>(v);
    return true;
}

bool CFormatReader::ToFloats(const Statement& st, size_t first, size_t count, float* out) {
    if (st.tokens.size() < first + count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!ToFloat(st.tokens[first + i], &out[i]))
            return false;
    return true;
}

bool CFormatReader::LineError(std::string* error, int line, const std::string& what) {
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

bool CFormatReader::HasHeading(const std::vector<Statement>& statements, const char* magic) {
    // The version is compared as text, so "01" is not a heading.
    return !statements.empty() && statements[0].tokens.size() == 2 &&
           statements[0].tokens[0] == magic && statements[0].tokens[1] == "1";
}
