/*
 * Builds the level catalog from the database's level profiles and answers lookups by display name
 * or profile path. Each display name is mapped through m_index to its group's position in
 * m_groups, so groups keep the order they were met while GetGroupsByName can still list them
 * sorted. KeepOfficialOnly runs after all levels are added, because a group's official flag is
 * fixed by its first level. FindLevelExactly searches the database itself, not a catalog.
 */
#include "screens/LevelCatalog.h"

#include <strings.h>

#include <algorithm>

#include "data/Database.h"
#include "data/LevelResource.h"
#include "data/Profile.h"

LevelCatalog::LevelCatalog(CDatabase& database) {
    // Profiles of the levels type that are not a CLevelResource are skipped by the dynamic_cast.
    for (CProfile* p = database.GetFirst(); p != nullptr; p = database.GetNext())
        if (p->GetType() == kProfileLevels)
            if (const auto* level = dynamic_cast<const CLevelResource*>(p))
                AddLevel(*level);
    KeepOfficialOnly();
}

int LevelCatalog::AddLevel(const CLevelResource& level) {
    Entry entry;
    entry.level = &level;
    entry.displayName = level.GetName();
    entry.profileName = level.GetFilePath();
    entry.official = level.IsOfficialMap() ? 1 : 0;
    return AddLevel(entry);
}

int LevelCatalog::AddLevel(const Entry& entry) {
    const auto found = m_index.find(entry.displayName);
    // A name already indexed: the entry joins that group, and the group's official flag stays as
    // its first level set it.
    if (found != m_index.end()) {
        m_groups[static_cast<size_t>(found->second)].levels.push_back(entry);
        return 0;
    }
    // The index takes the size before push_back, which is exactly the position the new group gets.
    // For example, with 3 groups the new one is stored at index 3.
    m_index.emplace(entry.displayName, static_cast<int>(m_groups.size()));
    Group group;
    group.name = entry.displayName;
    group.levels.push_back(entry);
    group.official = entry.official;
    m_groups.push_back(std::move(group));
    return 1;
}

void LevelCatalog::KeepOfficialOnly() {
    for (Group& group : m_groups)
        if (group.official)
            group.levels.erase(std::remove_if(group.levels.begin(), group.levels.end(),
                                              [](const Entry& e) { return e.official == 0; }),
                               group.levels.end());
}

int LevelCatalog::FindGroupByName(const std::string& displayName) const {
    const auto found = m_index.find(displayName);
    return found == m_index.end() ? -1 : found->second;
}

int LevelCatalog::FindGroupByProfileName(const std::string& profileName) const {
    // A linear scan where the first group in order wins. For example, if groups 2 and 5 both hold
    // "a.lvl" (in any case), the answer is 2.
    for (size_t g = 0; g < m_groups.size(); ++g)
        for (const Entry& e : m_groups[g].levels)
            if (strcasecmp(e.profileName.c_str(), profileName.c_str()) == 0)
                return static_cast<int>(g);
    return -1;
}

std::vector<int> LevelCatalog::GetGroupsByName() const {
    std::vector<int> groups;
    groups.reserve(m_index.size());
    // std::map iterates by key, so the indices come out in bytewise display-name order rather than
    // in m_groups order.
    for (const auto& entry : m_index) groups.push_back(entry.second);
    return groups;
}

const char* LevelCatalog::GetGroupName(int index) const {
    const Group* group = GetGroup(index);
    return group ? group->name.c_str() : nullptr;
}

const LevelCatalog::Group* LevelCatalog::GetGroup(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_groups.size()
               ? &m_groups[static_cast<size_t>(index)]
               : nullptr;
}

int LevelCatalog::GetLevelCount(int group) const {
    const Group* g = GetGroup(group);
    return g ? static_cast<int>(g->levels.size()) : 0;
}

const LevelCatalog::Entry* LevelCatalog::GetLevel(int group, int index) const {
    const Group* g = GetGroup(group);
    return g && index >= 0 && static_cast<size_t>(index) < g->levels.size()
               ? &g->levels[static_cast<size_t>(index)]
               : nullptr;
}

CLevelResource* FindLevelExactly(CDatabase& database, const std::string& location) {
    if (location.empty())
        return nullptr;
    CLevelResource* byName = nullptr;
    for (CProfile* p = database.GetFirst(); p != nullptr; p = database.GetNext()) {
        auto* level = p->GetType() == kProfileLevels ? dynamic_cast<CLevelResource*>(p) : nullptr;
        if (level == nullptr)
            continue;
        // A path match returns at once, even over an earlier name match. The enumeration is ended
        // here because the loop leaves it early.
        if (strcasecmp(level->GetFilePath().c_str(), location.c_str()) == 0) {
            database.EndEnumeration();
            return level;
        }
        // Only the first name match is kept, as the fallback used when no profile path matches.
        if (byName == nullptr && strcasecmp(level->GetName(), location.c_str()) == 0)
            byName = level;
    }
    return byName;
}
