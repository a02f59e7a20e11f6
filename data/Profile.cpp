/*
 * Reads a profile text from disk or memory into a writable, zero-terminated buffer, stripping
 * comments and walking its "Name { body }" sections. Each body is handed to the derived class's
 * ReadSection by its index in the caller's section table. Statement helpers such as FailStatement,
 * ReadTrueFalse and ReadChoice build the error text that ParseText logs after a failed section.
 * SetFilePath runs before each parse, clearing that text and setting the folder. All logging goes
 * through the context and is dropped when it has no log.
 */
#include "data/Profile.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>

#include "common/NameUtils.h"
#include "engine/Zelvo.h"
#include "engine/core/Disk.h"

using namespace profile_text;

// Indexed by profile kind; Levels sits at 3, the kind the level loader reports terrain progress
// under.
const char* const kProfileKindNames[kProfileKindCount] = {"Hunters", "Items", "Animals", "Levels",
                                                          "Globals"};

// The resource loader is not part of the services, so it is passed in separately.
ProfileContext ProfileContext::FromServices(const CServices& services, CResourceLoader* resources) {
    ProfileContext c;
    c.log = services.log;
    c.disk = services.disk;
    c.resources = resources;
    return c;
}

// Formats into a buffer of CLog::kMaxLine, cutting longer lines, then logs it through "%s" so a
// '%' in the result is not read as a format again.
void ProfileContext::LogLine(void (CLog::*level)(const char*, ...), const char* fmt,
                             va_list args) const {
    if (!log)
        return;
    char line[CLog::kMaxLine];
    std::vsnprintf(line, sizeof(line), fmt, args);
    (log->*level)("%s", line);
}

CProfile::CProfile(int32_t id, const ProfileContext& context) : m_id(id), m_context(context) {
    // Qualified so only the base fields are cleared while the object is built.
    CProfile::Reset();
}

CProfile::~CProfile() = default;

// A profile that does not override this fails every section it is given.
int CProfile::ReadSection(char* body, int sectionIndex) {
    return 0;
}

void CProfile::Reset() {
    m_loaded = 0;
    m_filePath.clear();
    m_folder.clear();
    m_errorText.clear();
}

// Release comes first: Reset clears the loaded flag that a Release checking IsLoaded needs to see.
void CProfile::ReleaseAndReset() {
    Release();
    Reset();
}

// A null path reads as empty; SetFilePath runs first, so errors name the path and an earlier
// read's error text is gone.
int CProfile::Read(const char* path, const char* const* sectionNames, int sectionCount) {
    if (!path)
        path = "";
    SetFilePath(path);
    std::unique_ptr<char[]> text = LoadText(path);
    return text ? ParseText(text.get(), sectionNames, sectionCount) : 0;
}

// On each failure it logs the reason, closes the disk handle if one was opened, and returns null.
std::unique_ptr<char[]> CProfile::LoadText(const char* path) const {
    CDisk* disk = m_context.disk;
    const int handle = disk ? disk->Open(path, CDisk::kRead) : -1;
    if (handle < 0) {
        LogError("READING(%s): Profile not found!", path);
        return nullptr;
    }
    const int size = disk->GetSize(handle);
    if (size < 1) {
        disk->Close(handle);
        LogError("READING(%s): Profile is empty!", path);
        return nullptr;
    }
    // One byte more than the file, for the terminator; nothrow turns an allocation failure into
    // null and a logged error.
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
    if (!text) {
        disk->Close(handle);
        LogError("READING(%s): Not enough memory to parse this profile!", path);
        return nullptr;
    }
    if (!disk->Read(handle, text.get(), size)) {
        disk->Close(handle);
        LogError("READING(%s): Error while loading this profile!", path);
        return nullptr;
    }
    disk->Close(handle);
    // A zero byte would end the text early for the parser's string scans, so it becomes a space.
    for (int i = 0; i < size; ++i)
        if (text[i] == 0)
            text[i] = ' ';
    text[size] = 0;
    return text;
}

// Works like Read but on bytes in memory, copied first because parsing writes into the text.
int CProfile::ReadFromMemory(const char* path, const char* bytes, size_t size,
                             const char* const* sectionNames, int sectionCount) {
    if (!path)
        path = "";
    SetFilePath(path);
    if (size < 1 || !bytes) {
        LogError("READING(%s): Profile is empty!", path);
        return 0;
    }
    std::unique_ptr<char[]> text(new (std::nothrow) char[size + 1]);
    if (!text) {
        LogError("READING(%s): Not enough memory to parse this profile!", path);
        return 0;
    }
    for (size_t i = 0; i < size; ++i) text[i] = bytes[i] ? bytes[i] : ' ';
    text[size] = 0;
    return ParseText(text.get(), sectionNames, sectionCount);
}

// The finder refuses a name longer than kMaxSectionNameLength, judged on the token's full length,
// so a long token whose first characters match a section is still unknown. The reader names the
// section in m_currentSection while ReadSection runs, and after a failure logs the section's error
// text when there is one.
int CProfile::ParseText(char* text, const char* const* sectionNames, int sectionCount) {
    m_currentSection = "";
    const auto find = [&](const std::string& name, size_t length) {
        return length <= static_cast<size_t>(kMaxSectionNameLength)
                   ? FindName(name.c_str(), sectionNames, sectionCount)
                   : -1;
    };
    const auto read = [&](char* body, const std::string& name, int index) {
        m_currentSection = sectionNames[index];
        const int ok = ReadSection(body, index);
        m_currentSection = "";
        if (ok)
            return 1;
        if (!m_errorText.empty()) {
            LogError("READING(%s): Error found at section \"%s\":", m_filePath.c_str(),
                     name.c_str());
            LogError("-> %s", m_errorText.c_str());
        } else {
            LogError("READING(%s): Error found at section \"%s\".", m_filePath.c_str(),
                     name.c_str());
        }
        return 0;
    };
    return ParseSections(text, find, read);
}

// The body ends at the first '}' after the '{', which is overwritten with 0, so a body cannot hold
// a '}' of its own. The first unknown section, missing brace or failed section ends the read with
// 0; reaching a place where no name can be read ends it with 1.
int CProfile::ParseSections(
    char* text, const std::function<int(const std::string& name, size_t length)>& findSection,
    const std::function<int(char* body, const std::string& name, int index)>& readSection) {
    const char* path = m_filePath.c_str();
    if (!StripComments(text)) {
        LogError("READING(%s): Syntax error on comments!", path);
        return 0;
    }
    char* p = text;
    for (;;) {
        p = SkipBlanks(p);
        const char* tokenEnd = ReadToken(p);
        if (!tokenEnd) {
            NoteIgnoredText(p);
            return 1;
        }
        const size_t length = static_cast<size_t>(tokenEnd - p);
        // The name kept for lookup and logging is cut to kMaxSectionNameLength characters.
        const std::string name(p, std::min(length, static_cast<size_t>(kMaxSectionNameLength)));
        const int index = findSection(name, length);
        if (index < 0) {
            LogError("READING(%s): Unknown section \"%s\".", path, name.c_str());
            return 0;
        }
        char* open = FindCharBeforeDelimiter(p + length, '{');
        if (!open) {
            LogError("READING(%s): Missing \"{\" to open section \"%s\".", path, name.c_str());
            return 0;
        }
        char* close = FindChar(open + 1, '}');
        if (!close) {
            LogError("READING(%s): Missing \"}\" to close section \"%s\".", path, name.c_str());
            return 0;
        }
        *close = 0;
        if (!readSection(open + 1, name, index))
            return 0;
        p = close + 1;
    }
}

// p is where the last name could not be read; only its first character is shown in the warning.
void CProfile::NoteIgnoredText(const char* p) const {
    // The format ends a section (or the file) at the first place where no name can
    // be read; say so when text is left there, so nothing is dropped unseen.
    if (*p == 0)
        return;
    if (*m_currentSection)
        LogWarning("READING(%s): Text after \"%c\" in section \"%s\" is ignored.",
                   m_filePath.c_str(), *p, m_currentSection);
    else
        LogWarning("READING(%s): Text after \"%c\" is ignored.", m_filePath.c_str(), *p);
}

// The folder keeps its trailing backslash: A\B\Profile.txt gives A\B\, and a bare file name gives
// an empty folder.
void CProfile::SetFilePath(const char* path) {
    m_filePath = path ? path : "";
    const size_t cut = m_filePath.find_last_of('\\');
    m_folder = (cut == std::string::npos) ? std::string() : m_filePath.substr(0, cut + 1);
    m_errorText.clear();
}

// Stores the statement's line with the marker after it and returns null, so a statement reader can
// return this as its failure.
const char* CProfile::FailStatement(const char* statement, const std::string& marker) {
    CopyLineForError(m_errorText, statement);
    m_errorText += marker;
    return nullptr;
}

// The flag is set only for TRUE or FALSE, compared through EqualsNoCase; any other value leaves it
// unchanged and fails with the marker.
const char* CProfile::ReadTrueFalse(const char* statement, const char* next,
                                    const std::string& value, int32_t& flag, const char* marker) {
    if (EqualsNoCase(value.c_str(), "TRUE"))
        flag = 1;
    else if (EqualsNoCase(value.c_str(), "FALSE"))
        flag = 0;
    else
        return FailStatement(statement, marker);
    return next;
}

// Stores the index of value in names; on a miss the choice keeps its value and the marker lists
// the accepted names.
const char* CProfile::ReadChoice(const char* statement, const char* next, const std::string& value,
                                 const char* const* names, int count, const char* marker,
                                 int32_t& choice) {
    const int found = FindName(value.c_str(), names, count);
    if (found < 0)
        return FailStatement(statement, MarkerWithNames(marker, names, count));
    choice = found;
    return next;
}

// Splits item at its last backslash into folder and file pattern and asks the disk for up to 255
// matches. Hits are appended after what hits already held, and entries that cannot be fetched are
// skipped. Returns true only when at least one was added; no disk, or an item ending in a
// backslash, gives false.
bool CProfile::FindFiles(const std::string& item, std::vector<std::string>& hits) const {
    CDisk* disk = m_context.disk;
    if (!disk)
        return false;
    const size_t cut = item.find_last_of('\\');
    const std::string folder = (cut == std::string::npos) ? std::string() : item.substr(0, cut);
    const std::string pattern = (cut == std::string::npos) ? item : item.substr(cut + 1);
    if (pattern.empty())
        return false;
    const int count = disk->FindAllFiles(folder.c_str(), pattern.c_str(), 255);
    bool found = false;
    char buffer[260];
    for (int i = 0; i < count; ++i) {
        if (!disk->GetFoundFile(i, buffer, sizeof(buffer)))
            continue;
        std::string hit = buffer;
        CollapseDoubleBackslashes(hit);
        hits.push_back(std::move(hit));
        found = true;
    }
    return found;
}

// Each log level passes its arguments to the context, which formats them and drops the line when
// there is no log.
void CProfile::LogError(const char* fmt, ...) const {
    va_list args;
    va_start(args, fmt);
    m_context.LogLine(&CLog::Error, fmt, args);
    va_end(args);
}
void CProfile::LogWarning(const char* fmt, ...) const {
    va_list args;
    va_start(args, fmt);
    m_context.LogLine(&CLog::Warning, fmt, args);
    va_end(args);
}
void CProfile::LogDebug(const char* fmt, ...) const {
    va_list args;
    va_start(args, fmt);
    m_context.LogLine(&CLog::Debug, fmt, args);
    va_end(args);
}
