#pragma once
// Reading back what a test's log kept.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace log_lines {

// The tagged lines ("@E@text") the log keeps after serial `after`, oldest first,
// read under the log's lock. *last, when given, gets the newest serial kept.
inline std::vector<std::string> Tagged(CLog& log, uint64_t after = 0, uint64_t* last = nullptr) {
    std::vector<CTextBuffer::Line> lines;
    log.Lock();
    const uint64_t newest = log.GetTextBuffer().CopyLinesAfter(after, lines);
    log.Unlock();
    if (last)
        *last = newest;
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
}

// The lines logged at one level ('E' error, 'W' warning, 'D' debug, 'N' normal),
// without their tags.
inline std::vector<std::string> AtLevel(CLog& log, char level) {
    std::vector<std::string> out;
    for (const std::string& text : Tagged(log))
        if (text.size() >= 3 && text[1] == level)
            out.push_back(text.substr(3));
    return out;
}

// The lines appear in this order (others may lie between them); answers the
// first one missing, or "" when all were found.
inline std::string MissingInOrder(const std::vector<std::string>& lines,
                                  const std::vector<std::string>& wanted) {
    size_t at = 0;
    for (const std::string& w : wanted) {
        while (at < lines.size() && lines[at] != w) ++at;
        if (at == lines.size())
            return w;
        ++at;
    }
    return "";
}

// Forgets every kept line.
inline void Clear(CLog& log) {
    log.Lock();
    log.GetTextBuffer().Clear();
    log.Unlock();
}

}  // namespace log_lines
