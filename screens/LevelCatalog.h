#pragma once
// The level catalog: the level profiles of the database grouped by display
// name, for the screens that offer levels by name (the location page, the
// call-vote dialog). Several profiles may carry one display name (an official
// level and custom maps made from it): a group keeps them in the order met,
// and a group begun by an official level keeps only its official levels.
#include <map>
#include <string>
#include <vector>

class CDatabase;
class CLevelResource;

class LevelCatalog {
public:
    struct Entry {
        const CLevelResource* level = nullptr;  // not owned; null in tests
        std::string displayName;
        std::string profileName;  // the profile's file path
        int official = 0;
    };
    struct Group {
        std::string name;  // the display name
        std::vector<Entry> levels;
        int official = 0;  // the official flag of the first level added
    };

    LevelCatalog() = default;
    // Every level profile of the database, in its enumeration order; then the
    // custom levels leave the groups an official level began.
    explicit LevelCatalog(CDatabase& database);

    // 1 when the level began a new group, 0 when it joined one.
    int AddLevel(const CLevelResource& level);
    int AddLevel(const Entry& entry);
    // Removes the custom levels from the groups an official level began.
    void KeepOfficialOnly();

    // The group of the display name (compared exactly), or -1.
    int FindGroupByName(const std::string& displayName) const;
    // The first group holding a level of that profile name (without regard to
    // case), or -1.
    int FindGroupByProfileName(const std::string& profileName) const;
    // The display name of group `index`, or null outside the catalog.
    const char* GetGroupName(int index) const;

    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    // The groups in the order of their display names (bytewise, as the name
    // index keeps them).
    std::vector<int> GetGroupsByName() const;
    // The group, or null outside the catalog.
    const Group* GetGroup(int index) const;
    int GetLevelCount(int group) const;
    // Level `index` of a group, or null outside.
    const Entry* GetLevel(int group, int index) const;

private:
    std::vector<Group> m_groups;
    std::map<std::string, int> m_index;
};

// The level a profile's Location names: the level whose profile path is the
// text, else the first level whose display name is the text (both without
// regard to case). An exact name only: "Kansas" never picks "Kansas Custom".
// Null for an empty text or when no level has it.
CLevelResource* FindLevelExactly(CDatabase& database, const std::string& location);
