#pragma once
// The profile database: every game-data profile read at start-up, under an id
// given in loading order (0, 1, 2, ... across all kinds, without gaps), with the
// lookups the rest of the game makes.
//
// Each kind's profiles are the files "Profile*.txt" found anywhere below the
// kind's folders. A filter name (the product tag) narrows the search: when a
// folder holds "<filter>.txt", only the profiles directly in that folder and
// those below the sub-folders it lists (one folder name per line, comments as in
// profiles) are loaded; an empty filter file leaves only the folder's own files.
// Without a filter file every profile below the folder is loaded.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/Profile.h"

class CLoadingListener;

class CDatabase {
public:
    static constexpr int kMaxFoldersPerKind = 4;
    // The folders of a kind, in search order; empty entries are unused.
    static const std::array<const char*, kMaxFoldersPerKind>& GetKindFolders(int kind);

    // The log and disk (and resource loader) of the context are handed to every
    // profile the database creates.
    explicit CDatabase(const ProfileContext& context);
    ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // The start-up fill: begin, then every kind 0..4 in order from its folders
    // until a kind fails or the user cancels, then end. True when all five
    // kinds were loaded, else false. progress may be null.
    bool LoadAll(const char* filterName, CLoadingListener* progress);
    // Loads one kind's profiles from its folders; the number of files handled
    // (kept or dropped), or -1 on error (the first bad profile stops it).
    int LoadProfiles(int kind, const std::vector<std::string>& folders, const char* filterName,
                     CLoadingListener* progress);

    // The walk over all profiles in id order: GetFirst starts it, GetNext goes
    // on and answers null at the end (and after it); EndEnumeration ends a walk
    // that stops early.
    CProfile* GetFirst();
    CProfile* GetNext();
    void EndEnumeration() { m_enumerating = 0; }
    int IsEnumerating() const { return m_enumerating; }

    // The first profile in id order of the kind whose name equals name (without
    // regard to case), or null.
    CProfile* Find(int kind, const char* name) const;
    // The first profile in id order whose file path equals path (without regard
    // to case), or null.
    CProfile* FindByName(const char* path) const;
    int32_t Count(int kind) const;
    // The first profile registered of a kind; null for none or a kind out of range.
    CProfile* GetFirstOfKind(int kind) const;
    // Forgets the first-of-kind entries and releases every profile's resources;
    // unless keepProfiles, deletes every profile too.
    void Clear(int keepProfiles);
    // The number of profiles kept.
    size_t Size() const { return m_profiles.size(); }
    int32_t GetNextId() const { return m_nextId; }

private:
    // The folder entries a filter file allows ("F\" and "F\sub\"); false after an
    // error that stops the loading.
    bool ReadFilter(const std::string& folder, const char* filterName,
                    std::vector<std::string>& exact, std::vector<std::string>& prefixes);
    void LogError(const char* fmt, ...) const QR_PRINTF(2, 3);
    void LogWarning(const char* fmt, ...) const QR_PRINTF(2, 3);
    void LogDebug(const char* fmt, ...) const QR_PRINTF(2, 3);

    ProfileContext m_context;
    int32_t m_nextId = 0;
    std::map<int32_t, std::unique_ptr<CProfile>> m_profiles;
    std::map<int32_t, std::unique_ptr<CProfile>>::iterator m_position;
    CProfile* m_firstOfKind[kProfileKindCount] = {};
    int32_t m_enumerating = 0;
};
