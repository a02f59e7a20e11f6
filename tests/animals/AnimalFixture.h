#pragma once
// The animal tests' fixture: a copy of the sample tree in a temporary base folder
// and a test match on Kansas over it, with the shared generator seeded so that
// every run draws the same numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Random.h"
#include "support/LogLines.h"
#include "support/TempBase.h"
#include "tests/animals/AnimalTestMatch.h"

// Sets the first statement `key` of a copied profile to a value, whatever the
// sample gives it ("Sight" to "1": "Sight = 1;").
inline ::testing::AssertionResult SetProfileStatement(TempBase& base, const std::string& path,
                                                      const std::string& key,
                                                      const std::string& value) {
    std::string text = base.ReadFile(path);
    const std::string statement = "\n    " + key + " = ";
    const size_t at = text.find(statement);
    const size_t end = at == std::string::npos ? at : text.find(';', at);
    if (end == std::string::npos)
        return ::testing::AssertionFailure() << "no statement " << key << " in " << path;
    text.replace(at + statement.size(), end - at - statement.size(), value);
    base.WriteFile(path, text);
    return ::testing::AssertionSuccess();
}

class AnimalFixture : public ::testing::Test {
protected:
    // Open ground in the west of Kansas, away from trees, water and edges.
    static constexpr float kOpenX = -600.0f;
    static constexpr float kOpenZ = 0.0f;

    void SetUp() override {
        base.CopySampleTree();
        PrepareData();
        std::string error;
        ASSERT_TRUE(match.Start(&error)) << error;
        GetGlobalRandom().SetSeed(20240);
        log_lines::Clear(match.Log());
    }

    // Changes the copied sample data before the match loads it.
    virtual void PrepareData() {}
    // Replaces a text of the copied Whitetail profile ("ViewAngle = 310;" by
    // "ViewAngle = 360;").
    void EditWhitetail(const std::string& from, const std::string& to) {
        const std::string path = "Game\\Data\\Animals\\Whitetail\\Profile.txt";
        std::string text = base.ReadFile(path);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        base.WriteFile(path, text);
    }
    // Sets a statement of the copied Whitetail profile to a value, whatever the
    // sample gives it ("Sight" to "1": "Sight = 1;").
    void SetWhitetail(const std::string& key, const std::string& value) {
        ASSERT_TRUE(
            SetProfileStatement(base, "Game\\Data\\Animals\\Whitetail\\Profile.txt", key, value));
    }
    std::vector<std::string> Lines(char level) { return log_lines::AtLevel(match.Log(), level); }
    std::vector<std::string> Errors() { return Lines('E'); }
    // Whether a debug line starting with `prefix` was logged.
    bool Logged(const std::string& prefix) {
        for (const std::string& line : Lines('D'))
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    TempBase base;
    CAnimalTestMatch match;
};
