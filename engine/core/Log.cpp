#include "engine/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "engine/core/PathResolver.h"
#include "engine/core/RegularFile.h"

CTextBuffer::CTextBuffer(size_t capacity) : m_capacity(capacity) {}

void CTextBuffer::Add(const std::string& taggedText) {
    ++m_lastSerial;
    if (m_capacity == 0)
        return;
    while (m_lines.size() >= m_capacity) m_lines.pop_front();
    m_lines.push_back(Line{m_lastSerial, taggedText});
}

uint64_t CTextBuffer::CopyLinesAfter(uint64_t after, std::vector<Line>& out) const {
    for (const Line& line : m_lines)
        if (line.serial > after)
            out.push_back(line);
    return m_lastSerial;
}

void CTextBuffer::Clear() {
    m_lines.clear();
}

// The log file is kept only when it is a regular file: a FIFO or a device at its
// path would hang the start or swallow the log.
CLog::CLog(const char* filePath) {
    if (!filePath || !*filePath)
        return;
    std::string host, why = "its folder cannot be made";
    const int fd = PathResolver::Resolve("", filePath, true, &host)
                       ? OpenRegularFile(host, O_WRONLY | O_CREAT | O_TRUNC, &why)
                       : -1;
    if (fd >= 0)
        m_file = fdopen(fd, "w");
    if (m_file == nullptr) {
        if (fd >= 0)
            close(fd);
        m_fileError = std::string("Could not open the log file \"") + filePath + "\": " + why + ".";
    }
}

CLog::~CLog() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

void CLog::SetOutputMode(unsigned mask) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_mask = mask;
}

unsigned CLog::GetOutputMode() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_mask;
}

void CLog::SetEcho(FILE* stream) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_echo = stream;
}

FILE* CLog::GetEcho() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_echo;
}

bool CLog::HasFile() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_file != nullptr;
}

void CLog::Normal(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    Write('N', kOutNormal, fmt, args);
    va_end(args);
}

void CLog::Warning(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    Write('W', kOutWarning, fmt, args);
    va_end(args);
}

void CLog::Error(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    Write('E', kOutError, fmt, args);
    va_end(args);
}

void CLog::Debug(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    Write('D', kOutDebug, fmt, args);
    va_end(args);
}

void AppendVisibleText(std::string& out, const char* text, size_t length) {
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 32 && c != '\t') || c == 127) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
}

// One call is one line: the text is formatted into a bounded buffer (a longer
// text is cut), trailing line breaks are dropped and inner ones become blanks so
// a text taken from a peer cannot forge extra log lines; every other control
// character is written as a visible escape, so no text reaches a terminal (or
// the file, or the console) as a control sequence.
void CLog::Write(char tag, unsigned levelBit, const char* fmt, va_list args) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!(m_mask & levelBit))
        return;

    char text[kMaxLine];
    text[0] = 0;
    if (fmt) {
        va_list copy;
        va_copy(copy, args);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
        int n = std::vsnprintf(text, sizeof(text), fmt, copy);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
        va_end(copy);
        if (n < 0)
            text[0] = 0;
    }
    size_t len = std::strlen(text);
    while (len > 0 && (text[len - 1] == '\n' || text[len - 1] == '\r')) text[--len] = 0;
    for (size_t i = 0; i < len; ++i)
        if (text[i] == '\n' || text[i] == '\r')
            text[i] = ' ';

    std::string tagged;
    tagged.reserve(len + 3);
    tagged += '@';
    tagged += tag;
    tagged += '@';
    AppendVisibleText(tagged, text, len);
    m_buffer.Add(tagged);

    const char* shown = tagged.c_str() + 3;
    const size_t shownLength = tagged.size() - 3;
    if (m_file && (m_mask & kOutFile)) {
        std::fwrite(shown, 1, shownLength, m_file);
        std::fputc('\n', m_file);
        std::fflush(m_file);
    }
    if (m_echo) {
        std::fwrite(shown, 1, shownLength, m_echo);
        std::fputc('\n', m_echo);
        std::fflush(m_echo);
    }
}
