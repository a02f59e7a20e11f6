#pragma once
// The antler tests' world: a temporary base with the sample Whitetail (or a species
// written by the test), the engine's world on a memory log, the species profile
// loaded with its antler pieces, and buck heads to build antlers on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animals/Antler.h"
#include "data/AnimalResource.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "support/LogLines.h"
#include "support/TempBase.h"

class AntlerTest : public ::testing::Test {
protected:
    static constexpr const char* kBuck = "Data\\Animals\\Whitetail\\Male\\Buck.j3d";

    AntlerTest() : disk("Game"), log(""), world(disk, log) {
        base.CopySampleTree("Data/Animals/Whitetail");
        base.CopySampleTree("Data/CommonFX");
        context.log = &log;
        context.disk = &disk;
        whitetail = LoadSpecies("Data\\Animals\\Whitetail\\Profile.txt");
    }

    std::unique_ptr<CAnimalResource> LoadSpecies(const char* profilePath) {
        auto species = std::make_unique<CAnimalResource>(0, context);
        EXPECT_EQ(species->Load(profilePath), 1) << profilePath;
        return species;
    }

    // A species of its own: the sample's antler pieces (all, or the listed files)
    // under Data\Animals\<name>\Antlers and a profile with the given Antlers section.
    std::unique_ptr<CAnimalResource> WriteSpecies(const std::string& name,
                                                  const std::string& antlers,
                                                  const std::vector<std::string>& pieces) {
        const std::string folder = "Game\\Data\\Animals\\" + name + "\\";
        for (const std::string& piece : pieces)
            base.WriteFile(folder + "Antlers\\" + piece,
                           base.ReadFile("Game\\Data\\Animals\\Whitetail\\Antlers\\" + piece));
        base.WriteFile(folder + "Profile.txt",
                       "General { Name = " + name + "; }\nAntlers {\n" + antlers + "\n}\n");
        return LoadSpecies(("Data\\Animals\\" + name + "\\Profile.txt").c_str());
    }

    // A buck's head (the whole buck model) standing at a place, turned by a heading,
    // at a scale.
    C3DObject* NewHead(const vec3& position = vec3(), float headingDegrees = 0.0f,
                       float scale = 1.0f) {
        mat3 orientation;
        AnglesDegToUVN(0.0f, headingDegrees, 0.0f, &orientation);
        const int id = world.CreateObject(kBuck, position, orientation);
        C3DObject* head = world.GetObject(id);
        EXPECT_NE(head, nullptr);
        if (head)
            head->SetScale(scale);
        return head;
    }

    std::vector<std::string> Errors() { return log_lines::AtLevel(log, 'E'); }

    static const std::vector<std::string>& AllPieces() {
        static const std::vector<std::string> pieces = {
            "s.j3d",        "s(2).j3d",  "f1.j3d",    "f1(2).j3d", "f1_g1.j3d",   "f1_g2.j3d",
            "f1_g2(2).j3d", "f1_g3.j3d", "f1_g4.j3d", "f1_e1.j3d", "f1_g2_a1.j3d"};
        return pieces;
    }

    TempBase base;
    CDisk disk;
    CLog log;
    CWorldServices world;
    ProfileContext context;
    std::unique_ptr<CAnimalResource> whitetail;
};
