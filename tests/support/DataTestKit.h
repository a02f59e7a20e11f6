#pragma once
// Helpers of the profile tests: a temporary game folder with a log and a disk,
// the log's lines by level, and a resource loader that keeps books.
#include <map>
#include <string>
#include <vector>

#include "data/Profile.h"
#include "data/ResourceLoader.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "support/LogLines.h"
#include "support/TempBase.h"

// A temporary base folder with "Game" below it, the log and disk the profiles
// use, and the context that hands them over.
struct ProfileFixture {
    TempBase base;
    CLog log{""};
    CDisk disk{"Game"};
    ProfileContext context;

    ProfileFixture() {
        log.SetOutputMode(CLog::kOutNormal | CLog::kOutWarning | CLog::kOutError | CLog::kOutDebug);
        context.log = &log;
        context.disk = &disk;
    }
    // Writes a file below Game ("Data\\x.txt").
    void Write(const std::string& gamePath, const std::string& bytes) {
        base.WriteFile("Game\\" + gamePath, bytes);
    }
    // Lines logged so far at one level ('E' error, 'W' warning, 'D' debug, 'N'
    // normal), without their tags.
    std::vector<std::string> Lines(char level) { return log_lines::AtLevel(log, level); }
    std::vector<std::string> Errors() { return Lines('E'); }
    void ClearLog() { log_lines::Clear(log); }
};

// Answers handles 1, 2, ... for every name except those listed as failing, and
// keeps the order of loads and releases.
class RecordingLoader : public CResourceLoader {
public:
    std::vector<std::string> loaded;
    std::vector<int> released;
    std::vector<std::string> failing;

    int LoadResource(const char* fileName) override {
        for (const std::string& f : failing)
            if (f == fileName)
                return -1;
        loaded.push_back(fileName);
        m_names[m_next] = fileName;
        return m_next++;
    }
    void ReleaseResource(int handle) override { released.push_back(handle); }
    int LiveCount() const { return static_cast<int>(loaded.size() - released.size()); }

private:
    int m_next = 1;
    std::map<int, std::string> m_names;
};
