#include "engine/world/detail/FormatReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

bool CFormatReader::Parse(const char* data, size_t size, std::string* error) {
    m_statements.clear();
    size_t pos = 0;
    int lineNo = 0;
    while (pos < size) {
        ++lineNo;
        size_t end = pos;
        while (end < size && data[end] != '\n') ++end;
        size_t len = end - pos;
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
            if (c == '#')
                break;
            std::string token;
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
            if (st.tokens.size() >= kMaxTokens) {
                *error = "line " + std::to_string(lineNo) + " has too many tokens";
                return false;
            }
            st.tokens.push_back(std::move(token));
        }
        if (!st.tokens.empty())
            m_statements.push_back(std::move(st));
        pos = end + 1;
    }
    return true;
}

bool CFormatReader::ToFloat(const std::string& token, float* out) {
    if (token.empty() || token.size() > 64)
        return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(token.c_str(), &end);
    if (end != token.c_str() + token.size() || errno == ERANGE)
        return false;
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
    if (v < minValue || v > maxValue)
        return false;
    *out = static_cast<int>(v);
    return true;
}
