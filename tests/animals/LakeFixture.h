#pragma once
// The animal tests' match on Kansas with a lake over its west half (a metre of
// water over the prairie, x -1180..20, z -150..1180), wide enough for a bird to
// fly 100 m over water and a duck to land on it; the sample level's pond is a
// few metres across. Profiles of the copied sample may be changed before the
// match loads them.
#include <string>

#include "tests/animals/AnimalFixture.h"

class LakeFixture : public AnimalFixture {
protected:
    static constexpr float kLakeX = -600.0f;  // the lake's middle, clear of its shores
    static constexpr float kLakeZ = 500.0f;
    static constexpr float kLakeSurface = 60.0f;

    void PrepareData() override {
        Edit("Game\\Data\\World\\Levels\\Kansas\\Level.ter", "water Pond -560 440 -240 760 40",
             "water Lake -1180 -150 20 1180 60");
    }
    // Replaces a text in a copied sample file.
    void Edit(const std::string& path, const std::string& from, const std::string& to) {
        std::string text = base.ReadFile(path);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        base.WriteFile(path, text);
    }
    void EditProfile(const std::string& species, const std::string& from, const std::string& to) {
        Edit("Game\\Data\\Animals\\" + species + "\\Profile.txt", from, to);
    }
};
