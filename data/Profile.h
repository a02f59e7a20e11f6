#pragma once
// The base of the five profile kinds (hunters, items, animals, levels, global
// variables) and the text profile reader they share.
//
// A profile file is a series of sections, "Name { statements }", each statement
// ending with ";". Comments "//" (to the line end) and "/* ... */" may stand
// anywhere; NUL bytes count as blanks. Sections do not nest: the first "}" closes
// one. Each kind names its sections in a table; Read looks every section name up
// in it (without regard to case) and hands the body to the kind's ReadSection.
// See ProfileText.h for the statement syntax and the routines that match it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"

class CDisk;
class CDatabase;
class CResourceLoader;
class CLoadingListener;
struct CServices;

enum ProfileKind : int32_t {
    kProfileHunters = 0,
    kProfileItems = 1,
    kProfileAnimals = 2,
    kProfileLevels = 3,
    kProfileGlobals = 4,
};
constexpr int kProfileKindCount = 5;
// "Hunters", "Items", "Animals", "Levels", "Globals", indexed by ProfileKind.
extern const char* const kProfileKindNames[kProfileKindCount];

// What a profile reaches outside itself: the engine's log and file system (from
// the engine handle's services), the engine's resource loading, and the database
// the profile is loaded into. Any of them may be null: a profile without a log
// stays silent, without a disk it finds no files.
struct ProfileContext {
    CLog* log = nullptr;
    CDisk* disk = nullptr;
    CResourceLoader* resources = nullptr;
    CDatabase* database = nullptr;

    static ProfileContext FromServices(const CServices& services,
                                       CResourceLoader* resources = nullptr);
    // Formats one line and hands it to the log at a level (&CLog::Error, ...);
    // nothing without a log.
    void LogLine(void (CLog::*level)(const char*, ...), const char* fmt, va_list args) const;
};

class CProfile {
public:
    CProfile(int32_t id, const ProfileContext& context);
    virtual ~CProfile();
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // Reads one section body (writable, NUL-terminated); 1 to go on, 0 on error
    // after filling the error text. The base accepts nothing.
    virtual int ReadSection(char* body, int sectionIndex);
    // Reads the file through the context's disk: 1 when the text was read to its
    // end, 0 after any error (already logged).
    int Read(const char* path, const char* const* sectionNames, int sectionCount);
    // The same reader over bytes already in memory; path is recorded and named in
    // the messages only.
    int ReadFromMemory(const char* path, const char* bytes, size_t size,
                       const char* const* sectionNames, int sectionCount);
    // Puts the fields to their defaults; the base clears the file path, folder,
    // error text and the loaded flag.
    virtual void Reset();
    virtual const char* GetName() const = 0;
    virtual int GetType() const = 0;
    virtual int Load(const char* path) = 0;
    virtual int LoadResources(CLoadingListener* progress) = 0;
    virtual void Release() = 0;
    virtual void ReleaseAndReset();
    // Whether the database keeps the profile.
    virtual int IsValid() const { return 1; }

    int32_t GetId() const { return m_id; }
    int IsLoaded() const { return m_loaded; }
    const std::string& GetFilePath() const { return m_filePath; }
    // The file path cut after its last backslash (kept); empty when it has none.
    const std::string& GetFolder() const { return m_folder; }
    const std::string& GetErrorText() const { return m_errorText; }
    const ProfileContext& GetContext() const { return m_context; }

protected:
    // Reads the statements of a section body one by one: skip blanks, stop with
    // success at the end of the body, else hand the statement to readStatement,
    // which answers the position after it or null after filling the error text.
    template <class Reader>
    int ReadStatements(char* body, Reader&& readStatement);
    // Sets the error text to the statement (up to its ";") followed by marker;
    // answers null so a statement reader can return it.
    const char* FailStatement(const char* statement, const std::string& marker);
    // A TRUE or FALSE value (without regard to case) into flag (1 or 0): answers
    // next, or fails the statement with marker for any other value.
    const char* ReadTrueFalse(const char* statement, const char* next, const std::string& value,
                              int32_t& flag, const char* marker);
    // A value that is one of names (without regard to case) into choice, as its
    // index: answers next, or fails the statement with marker followed by the
    // names for any other value.
    const char* ReadChoice(const char* statement, const char* next, const std::string& value,
                           const char* const* names, int count, const char* marker,
                           int32_t& choice);
    void SetErrorText(const std::string& text) { m_errorText = text; }
    // Records path as the file path (and its folder) and clears the error text,
    // as Read does first; for the kinds that read their files with a loop of
    // their own (items).
    void SetFilePath(const char* path);
    // Reads the whole file at path through the context's disk into a terminated
    // buffer, NUL bytes turned into blanks; null after logging why it could not.
    std::unique_ptr<char[]> LoadText(const char* path) const;
    void SetLoaded(int loaded) { m_loaded = loaded; }
    // Reads a text section by section, "Name { statements }": findSection(name,
    // length) answers the index of the section a name of length characters opens
    // (-1: unknown, which is logged and ends the reading), readSection(body, name,
    // index) reads its body and answers 1 to go on, 0 to stop. Answers 1 when the
    // text was read to its end, 0 after an error (logged).
    int ParseSections(
        char* text, const std::function<int(const std::string& name, size_t length)>& findSection,
        const std::function<int(char* body, const std::string& name, int index)>& readSection);
    // Searches the context's disk for a "folder\pattern" item and appends the hits
    // (double backslashes collapsed); false when nothing was found.
    bool FindFiles(const std::string& item, std::vector<std::string>& hits) const;
    // Logs through the context's log when there is one.
    void LogError(const char* fmt, ...) const QR_PRINTF(2, 3);
    void LogWarning(const char* fmt, ...) const QR_PRINTF(2, 3);
    void LogDebug(const char* fmt, ...) const QR_PRINTF(2, 3);

private:
    int ParseText(char* text, const char* const* sectionNames, int sectionCount);
    void NoteIgnoredText(const char* p) const;

    int32_t m_id;
    int32_t m_loaded = 0;
    std::string m_filePath;
    std::string m_folder;
    std::string m_errorText;
    ProfileContext m_context;
    const char* m_currentSection = "";
};


#include "data/ProfileText.h"

template <class Reader>
int CProfile::ReadStatements(char* body, Reader&& readStatement) {
    const char* p = body;
    for (;;) {
        p = profile_text::SkipBlanks(p);
        if (!profile_text::ReadToken(p)) {
            NoteIgnoredText(p);
            return 1;
        }
        p = readStatement(p);
        if (!p)
            return 0;
    }
}
