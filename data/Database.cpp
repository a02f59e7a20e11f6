/*
 * Loads the profile text files of each profile kind into a map keyed by ascending id, and serves
 * lookups and a one-at-a-time enumeration over it. LoadAll walks kinds 0 to kProfileKindCount - 1
 * with the folders from GetKindFolders; LoadProfiles turns an optional filter name into allowed
 * directories through ReadFilter, lists the "Profile*.txt" files, creates each object with
 * CreateProfileObject and keeps the valid ones. GetFirst and GetNext share one cursor, m_position
 * with m_enumerating, and Clear releases every profile.
 */
#include "data/Database.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "data/LoadingListener.h"
#include "data/ProfileFactory.h"
#include "data/ProfileText.h"
#include "common/NameUtils.h"
#include "engine/core/Disk.h"

using namespace profile_text;

namespace {

// One row per profile kind, in kind order; empty strings mark unused slots that LoadAll skips, so
// the second kind reads three folders and the others one.
constexpr std::array<std::array<const char*, CDatabase::kMaxFoldersPerKind>, kProfileKindCount>
    kKindFolders = {{
        {"Data\\Hunters", "", "", ""},
        {"Data\\Items", "Data\\Weapons", "Data\\Vehicles", ""},
        {"Data\\Animals", "", "", ""},
        {"Data\\World\\Levels", "", "", ""},
        {"Data\\Globals", "", "", ""},
    }};
// Returned for a kind out of range, so callers get a row of empty slots to skip.
constexpr std::array<const char*, CDatabase::kMaxFoldersPerKind> kNoFolders = {"", "", "", ""};

// The directory part of a path: cut after its last backslash (kept).
std::string DirectoryOf(const std::string& path) {
    const size_t cut = path.find_last_of('\\');
    // "Data\Animals\Deer\Profile.txt" gives "Data\Animals\Deer\"; a path without a backslash gives
    // an empty string.
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

const std::array<const char*, CDatabase::kMaxFoldersPerKind>& CDatabase::GetKindFolders(int kind) {
    if (kind < 0 || kind >= kProfileKindCount)
        return kNoFolders;
    return kKindFolders[static_cast<size_t>(kind)];
}

CDatabase::CDatabase(const ProfileContext& context) : m_context(context) {
    // Points the stored context back at this database; it is the context handed to every profile
    // created in LoadProfiles.
    m_context.database = this;
    m_position = m_profiles.begin();
}

CDatabase::~CDatabase() {
    Clear(0);
}

bool CDatabase::LoadAll(const char* filterName, CLoadingListener* progress) {
    if (progress)
        progress->OnLoadBegin();
    bool ok = true;
    // The loop stops at the first kind that fails or is cancelled; later kinds stay unloaded and
    // the result is false.
    for (int kind = 0; kind < kProfileKindCount && ok; ++kind) {
        std::vector<std::string> folders;
        for (const char* f : GetKindFolders(kind))
            if (*f)
                folders.emplace_back(f);
        if (LoadProfiles(kind, folders, filterName, progress) < 0)
            ok = false;
        // A cancel after the last kind still leaves every kind loaded.
        if (ok && kind + 1 < kProfileKindCount && progress && progress->IsCancelled())
            ok = false;
    }
    if (progress)
        progress->OnLoadEnd(ok ? 1 : 0);
    return ok;
}

bool CDatabase::ReadFilter(const std::string& folder, const char* filterName,
                           std::vector<std::string>& exact, std::vector<std::string>& prefixes) {
    // For folder "Data\Animals" and filter "Demo" the file read is "Data\Animals\Demo.txt" and
    // self is "Data\Animals\".
    std::string self = folder + "\\";
    CollapseDoubleBackslashes(self);
    const std::string path = folder + "\\" + filterName + ".txt";
    CDisk* disk = m_context.disk;
    const int handle = disk ? disk->Open(path.c_str(), CDisk::kRead) : -1;
    if (handle < 0) {
        // No filter file: the whole folder is allowed.
        LogWarning("*** Could not read filter filename \"%s\"!!!", path.c_str());
        // As a prefix, self admits the folder and every sub-folder at any depth.
        prefixes.push_back(self);
        return true;
    }
    // With a filter file, the folder's own files and the listed sub-folders.
    exact.push_back(self);
    const int size = disk->GetSize(handle);
    // An empty filter file leaves only the folder's own files allowed.
    if (size <= 0) {
        disk->Close(handle);
        return true;
    }
    // One extra byte holds the terminator written after the text.
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
    if (!text) {
        LogError("*** \"CDatabase::LoadProfiles\" out of memory!!! (%d bytes)", size);
        disk->Close(handle);
        return false;
    }
    if (!disk->Read(handle, text.get(), size)) {
        LogError("*** Error while reading \"%s\"!!!", path.c_str());
        disk->Close(handle);
        return false;
    }
    disk->Close(handle);
    // Zero bytes become spaces so they cannot end the text early for the parsing below.
    for (int i = 0; i < size; ++i)
        if (text[i] == 0)
            text[i] = ' ';
    text[size] = 0;
    if (!StripComments(text.get())) {
        LogError("*** Error while parsing comments in \"%s\"!!!", path.c_str());
        return false;
    }
    const char* p = text.get();
    while (*p) {
        p = SkipBlanks(p);
        const char* end = FindLineEnd(p);
        std::string line = Trimmed(p, end);
        p = end;
        if (line.empty())
            continue;
        // A line "Deer" becomes the prefix "Data\Animals\Deer\"; the trailing backslash keeps it
        // from admitting "Deer2", and collapsing removes the doubled backslash a line ending in
        // one would leave.
        std::string entry = folder + "\\" + line + "\\";
        CollapseDoubleBackslashes(entry);
        prefixes.push_back(std::move(entry));
    }
    return true;
}

int CDatabase::LoadProfiles(int kind, const std::vector<std::string>& folders,
                            const char* filterName, CLoadingListener* progress) {
    if (progress)
        progress->OnLoadProgress(kind, 0.0f);
    // Only a non-empty filter name restricts the folders; a filter failure in any folder aborts
    // the kind with -1.
    const bool filtered = filterName && *filterName;
    std::vector<std::string> exact, prefixes;
    if (filtered) {
        for (const std::string& folder : folders)
            if (!ReadFilter(folder, filterName, exact, prefixes))
                return -1;
    }

    std::vector<std::string> found;
    CDisk* disk = m_context.disk;
    char buffer[260];
    for (const std::string& folder : folders) {
        // At most 255 hits per folder; with no disk nothing is found and the kind returns 0.
        const int hits = disk ? disk->FindAllFiles(folder.c_str(), "Profile*.txt", 255) : 0;
        for (int i = 0; i < hits; ++i) {
            if (!disk->GetFoundFile(i, buffer, sizeof(buffer)))
                return -1;
            std::string path = buffer;
            CollapseDoubleBackslashes(path);
            if (filtered) {
                const std::string dir = DirectoryOf(path);
                bool allowed = false;
                // Both lists are compared with the directory only, ignoring case; a file passes if
                // any entry admits it.
                for (const std::string& e : exact)
                    if (EqualsNoCase(dir.c_str(), e.c_str()))
                        allowed = true;
                for (const std::string& e : prefixes)
                    if (StartsWithNoCase(dir.c_str(), e.c_str()))
                        allowed = true;
                if (!allowed)
                    continue;
            }
            found.push_back(std::move(path));
        }
    }

    int handled = 0;
    for (const std::string& path : found) {
        // Each new profile is offered the next id, but only a valid one consumes it, so an invalid
        // profile's id is offered again to the following file.
        std::unique_ptr<CProfile> profile = CreateProfileObject(kind, m_nextId, m_context);
        if (!profile) {
            LogError("*** Could not create a profile of kind \"%s\" for \"%s\"!!!",
                     (kind >= 0 && kind < kProfileKindCount) ? kProfileKindNames[kind] : "?",
                     path.c_str());
            return -1;
        }
        // A failed load aborts the kind with -1; profiles already stored stay in the map.
        if (!profile->Load(path.c_str()))
            return -1;
        LogDebug("*** Profile \"%s\" loaded...", path.c_str());
        if (profile->IsValid()) {
            const int type = profile->GetType();
            CProfile* raw = profile.get();
            m_profiles.emplace(m_nextId++, std::move(profile));
            // Keyed by the profile's own type rather than the kind being loaded; the first valid
            // profile of each type is kept until Clear.
            if (type >= 0 && type < kProfileKindCount && !m_firstOfKind[type])
                m_firstOfKind[type] = raw;
        }
        ++handled;
        if (progress) {
            // found holds at least this path, so the division is never by zero; 3 of 4 files
            // reports 0.75.
            progress->OnLoadProgress(
                kind, static_cast<float>(handled) / static_cast<float>(found.size()));
            if (progress->IsCancelled())
                return -1;
        }
    }
    if (progress)
        progress->OnLoadProgress(kind, 1.0f);
    // The count includes files loaded but dropped as invalid.
    return handled;
}

CProfile* CDatabase::GetFirst() {
    // On an empty map GetNext ends the enumeration at once and returns null.
    m_enumerating = 1;
    m_position = m_profiles.begin();
    return GetNext();
}

CProfile* CDatabase::GetNext() {
    // Before GetFirst, and once the end has been reached, this returns null until GetFirst is
    // called again.
    if (!m_enumerating)
        return nullptr;
    if (m_position == m_profiles.end()) {
        m_enumerating = 0;
        return nullptr;
    }
    CProfile* p = m_position->second.get();
    ++m_position;
    return p;
}

CProfile* CDatabase::Find(int kind, const char* name) const {
    if (!name)
        return nullptr;
    // Linear search in id order; the first profile of that kind whose name equals the given one,
    // ignoring case, wins.
    for (const auto& [id, p] : m_profiles)
        if (p->GetType() == kind && EqualsNoCase(p->GetName(), name))
            return p.get();
    return nullptr;
}

CProfile* CDatabase::FindByName(const char* path) const {
    if (!path)
        return nullptr;
    // Compares the whole stored file path, ignoring case; a partial path finds nothing.
    for (const auto& [id, p] : m_profiles)
        if (EqualsNoCase(p->GetFilePath().c_str(), path))
            return p.get();
    return nullptr;
}

int32_t CDatabase::Count(int kind) const {
    int32_t n = 0;
    for (const auto& [id, p] : m_profiles)
        if (p->GetType() == kind)
            ++n;
    return n;
}

CProfile* CDatabase::GetFirstOfKind(int kind) const {
    if (kind < 0 || kind >= kProfileKindCount)
        return nullptr;
    return m_firstOfKind[kind];
}

void CDatabase::Clear(int keepProfiles) {
    // Both modes drop the first-of-kind links and release every profile; only a zero keepProfiles
    // also empties the map and stops any enumeration.
    for (CProfile*& p : m_firstOfKind) p = nullptr;
    for (auto& [id, p] : m_profiles) p->Release();
    if (!keepProfiles) {
        m_profiles.clear();
        // A new begin is needed because clearing the map invalidates the old cursor.
        m_position = m_profiles.begin();
        m_enumerating = 0;
    }
}

void CDatabase::LogError(const char* fmt, ...) const {
    va_list args;
    va_start(args, fmt);
    // Each log helper forwards its argument list with the level's CLog member, and va_end must
    // follow va_start before returning.
    m_context.LogLine(&CLog::Error, fmt, args);
    va_end(args);
}
void CDatabase::LogWarning(const char* fmt, ...) const {
    va_list args;
    va_start(args, fmt);
    m_context.LogLine(&CLog::Warning, fmt, args);
    va_end(args);
}
void CDatabase::LogDebug(const char* fmt, ...) const {
    va_list args;
    va_start(args, fmt);
    m_context.LogLine(&CLog::Debug, fmt, args);
    va_end(args);
}
