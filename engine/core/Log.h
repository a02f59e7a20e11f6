#pragma once
// The engine log: one formatted line per call at four levels, written to the log
// file and kept in a text buffer of recent lines that other views read.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define QR_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QR_PRINTF(fmt, args)
#endif

// Recent log lines. Each stored text begins with its three-character level tag
// ("@N@" normal, "@W@" warning, "@E@" error, "@D@" debug). Every line gets a serial
// number that only grows, so a reader asks for the lines after the last one it saw.
// Read it only while holding the log's lock (CLog::Lock).
class CTextBuffer {
public:
    struct Line {
        uint64_t serial = 0;
        std::string text;  // tag + text
    };
    // Keeps the newest capacity lines.
    explicit CTextBuffer(size_t capacity = 512);
    // Appends a line (tag and text) with the next serial; the oldest goes when full.
    void Add(const std::string& taggedText);
    // Appends the kept lines with serial > after, oldest first. Answers the serial
    // of the newest line kept (0 when none was ever added).
    uint64_t CopyLinesAfter(uint64_t after, std::vector<Line>& out) const;
    uint64_t LastSerial() const { return m_lastSerial; }  // 0 when none was ever added
    size_t Count() const { return m_lines.size(); }       // lines kept
    // The kept line at index (0 = the oldest kept), null outside; lets a reader
    // touch only the lines it shows.
    const Line* At(size_t index) const {
        return index < m_lines.size() ? &m_lines[index] : nullptr;
    }
    size_t Capacity() const { return m_capacity; }
    // Forgets the kept lines; serials go on from the last one.
    void Clear();

private:
    size_t m_capacity;
    std::deque<Line> m_lines;
    uint64_t m_lastSerial = 0;
};

class CLog {
public:
    // Output mask bits. The game sets 29 (normal, warning, error, file) or 31 (with debug).
    enum : unsigned {
        kOutNormal = 1,
        kOutDebug = 2,
        kOutWarning = 4,
        kOutError = 8,
        kOutFile = 16,
    };
    static constexpr int kMaxLine = 2048;  // longer lines are cut

    // filePath is relative to the base folder ("game\game.log" for the game);
    // empty keeps the log in memory only.
    explicit CLog(const char* filePath = "");
    // Closes the log file.
    ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // One printf-style line at each level (cut at kMaxLine; line breaks inside
    // become blanks). A level whose bit is off in the output mask is dropped; the
    // others go to the text buffer, and to the file when it is open and kOutFile
    // is set. Nothing here fails to the caller.
    void Normal(const char* fmt, ...) QR_PRINTF(2, 3);
    void Warning(const char* fmt, ...) QR_PRINTF(2, 3);
    void Error(const char* fmt, ...) QR_PRINTF(2, 3);
    void Debug(const char* fmt, ...) QR_PRINTF(2, 3);

    // The output mask (kOut* bits): which levels are written, and whether to the file.
    void SetOutputMode(unsigned mask);
    unsigned GetOutputMode() const;
    // Also echo every written line (without tag) to a stream, e.g. stdout for a
    // headless run; null stops echoing.
    void SetEcho(FILE* stream);
    FILE* GetEcho() const;
    // True when the log file could be opened.
    bool HasFile() const;
    // Why the log file given to the constructor could not be opened (it is not a
    // regular file, a folder is missing, ...); empty when it was opened or none
    // was given.
    const std::string& GetFileError() const { return m_fileError; }

    // The buffer of recent lines; read it between Lock and Unlock.
    CTextBuffer& GetTextBuffer() { return m_buffer; }
    // The log's own mutex (recursive: the holder may log while holding it).
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    void Write(char tag, unsigned levelBit, const char* fmt, va_list args);

    mutable std::recursive_mutex m_mutex;
    CTextBuffer m_buffer;
    unsigned m_mask = kOutNormal | kOutWarning | kOutError | kOutFile;
    FILE* m_file = nullptr;
    FILE* m_echo = nullptr;
    std::string m_fileError;
};

// Appends text to out with every control character (below 32 except the tab,
// and 127) written as a visible escape "\xNN": what a terminal writer shows of a
// text that came from a file, a profile or the network.
void AppendVisibleText(std::string& out, const char* text, size_t length);
