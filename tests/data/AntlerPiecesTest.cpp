// The antler piece set: file names parsed into type, base and candidate names;
// the tree built from a folder whatever the listing order; variants found by
// their helper; and the piece models loaded and released through the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animals/Antler.h"
#include "data/AntlerPieces.h"
#include "data/AnimalResource.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/world/WorldServices.h"
#include "support/TempBase.h"

namespace {

std::vector<std::string> BaseNames(const CAntlerPieceSet& set) {
    std::vector<std::string> names;
    for (const AntlerPiece* p : set.Collect()) names.push_back(p->baseName);
    return names;
}

// Which piece each piece hangs under ("" for a root), in tree order.
std::vector<std::string> Parents(const CAntlerPieceSet& set) {
    std::vector<std::string> out;
    std::vector<std::pair<const AntlerPiece*, std::string>> stack;
    for (auto it = set.GetRoots().rbegin(); it != set.GetRoots().rend(); ++it)
        stack.push_back({it->get(), ""});
    while (!stack.empty()) {
        auto [piece, parent] = stack.back();
        stack.pop_back();
        out.push_back(piece->baseName + "<" + parent);
        for (auto it = piece->children.rbegin(); it != piece->children.rend(); ++it)
            stack.push_back({it->get(), piece->baseName});
    }
    return out;
}

}  // namespace

TEST(AntlerPieces, FileNamesGiveTypeBaseAndCandidate) {
    const struct {
        const char* path;
        bool accepted;
        const char* base;
        const char* candidate;
        int type;
    } cases[] = {
        {"Data\\A\\Antlers\\f1.j3d", true, "f1", "f1", kAntlerPieceMainBeam},
        {"Data\\A\\Antlers\\F2.J3D", true, "F2", "F2", kAntlerPieceMainBeam},
        {"Data\\A\\Antlers\\s.j3d", true, "s", "s", kAntlerPieceSpike},
        {"Data\\A\\Antlers\\s(2).j3d", true, "s(2)", "s", kAntlerPieceSpike},
        {"Data\\A\\Antlers\\f1_g2.j3d", true, "f1_g2", "f1_g2", kAntlerPieceTine},
        {"Data\\A\\Antlers\\f1_g2(3).j3d", true, "f1_g2(3)", "f1_g2", kAntlerPieceTine},
        {"Data\\A\\Antlers\\f1(2)_G2.j3d", true, "f1(2)_G2", "f1_G2", kAntlerPieceTine},
        {"Data\\A\\Antlers\\f1_e1.j3d", true, "f1_e1", "f1_e1", kAntlerPieceExtra},
        {"Data\\A\\Antlers\\f1_g2_a1.j3d", true, "f1_g2_a1", "f1_g2_a1", kAntlerPieceAbnormal},
        {"Data\\A\\Antlers\\f1_g2((a)b).j3d", true, "f1_g2((a)b)", "f1_g2", kAntlerPieceTine},
        {"Data\\A\\Antlers\\f1_g2(2.j3d", true, "f1_g2(2", "f1_g2(2", kAntlerPieceTine},
        {"Data\\A\\Antlers\\f1_g2)2.j3d", true, "f1_g2)2", "f1_g2)2", kAntlerPieceTine},
        {"Data\\A.b\\Antlers\\s", false, "", "", 0},     // the file name has no "."
        {"f1.j3d", false, "", "", 0},                    // no folder
        {"Data\\A\\Antlers\\x1.j3d", false, "", "", 0},  // a bad letter
        {"Data\\A\\Antlers\\f1_b1.j3d", false, "", "", 0},
        {"Data\\A\\Antlers\\f1_.j3d", false, "", "", 0},  // no letter after "_"
        {"Data\\A\\Antlers\\.j3d", false, "", "", 0},
        {"Data\\A\\Antlers\\(2).j3d", false, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        AntlerPiece piece;
        ASSERT_EQ(piece.ParseFileName(c.path), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(piece.path.empty());
            continue;
        }
        EXPECT_EQ(piece.path, c.path);
        EXPECT_EQ(piece.baseName, c.base);
        EXPECT_EQ(piece.candidateName, c.candidate);
        EXPECT_EQ(piece.type, c.type);
    }
    EXPECT_FALSE(AntlerPiece().ParseFileName(nullptr));
}

TEST(AntlerPieces, TheTreeHangsPiecesUnderTheirParents) {
    const std::string a = "Data\\Elk\\Antlers\\";
    CAntlerPieceSet set;
    // Children before their parents: the first pass places what it can.
    const std::vector<std::string> files = {
        a + "f1_g1_g1.j3d",    a + "f1_g1.j3d", a + "f1(2).j3d", a + "f1.j3d", a + "f1_g1(2).j3d",
        a + "f1_g1(2)_e1.j3d", a + "f7_g1.j3d", a + "s.j3d",     a + "q.j3d",
    };
    int added = 0;
    for (int pass = 0; pass < 4; ++pass)
        for (const std::string& file : files)
            if (!set.FindPieceByPath(file.c_str()) && set.AddPieceFile(file.c_str()))
                ++added;
    EXPECT_EQ(added, 7);  // "f7_g1" is an orphan, "q" has no type
    // Pass 1 places the roots, "f1_g1(2)" and its nub; pass 2 "f1_g1"; pass 3 its tine.
    EXPECT_EQ(Parents(set),
              (std::vector<std::string>{"f1(2)<", "f1<", "f1_g1(2)<f1", "f1_g1(2)_e1<f1_g1(2)",
                                        "f1_g1<f1", "f1_g1_g1<f1_g1", "s<"}));
    EXPECT_EQ(set.Count(), 7);
    // Searches: by path (contained, without regard to case) and by candidate name.
    ASSERT_NE(set.FindPieceByPath("data\\elk\\antlers\\F1_G1.J3D"), nullptr);
    EXPECT_EQ(set.FindPieceByPath("data\\elk\\antlers\\F1_G1.J3D")->baseName, "f1_g1");
    EXPECT_EQ(set.FindPieceByPath(""), nullptr);
    EXPECT_EQ(set.FindPieceByPath((a + "f7_g1.j3d").c_str()), nullptr);
    std::vector<std::string> candidates;
    for (const AntlerPiece* p : set.FindCandidates("F1_g1")) candidates.push_back(p->baseName);
    EXPECT_EQ(candidates, (std::vector<std::string>{"f1_g1(2)", "f1_g1"}));
    EXPECT_EQ(set.FindCandidates("f1").size(), 2u);
    EXPECT_TRUE(set.FindCandidates("f2").empty());
    set.Clear();
    EXPECT_TRUE(set.IsEmpty());
}

// A helper of a beam is named after the piece that grows there. Every variant of
// that piece must find it, whichever variant the build picks.
TEST(AntlerPieces, EveryVariantFindsTheHelperOfItsPiece) {
    const struct {
        const char* file;
        const char* helper;
        bool matches;
    } cases[] = {
        {"A\\f1_g2.j3d", "f1_g2", true},
        {"A\\f1_g2(2).j3d", "f1_g2", true},  // the variant finds the piece's helper
        {"A\\f1_g2(2).j3d", "F1_G2", true},
        {"A\\f1_g2(2).j3d", "f1_g2(2)", true},  // a helper named after the variant itself
        {"A\\f1_g2.j3d", "f1_g2(2)", false},    // ...is that variant's only
        {"A\\f1_g2(3).j3d", "f1_g2(2)", false},
        {"A\\f1_g2(2).j3d", "f1_g3", false},
        {"A\\f1_g2(2).j3d", "f1_g", false},
        {"A\\f1_g2(2).j3d", "@pivot", false},
    };
    for (const auto& c : cases) {
        AntlerPiece piece;
        ASSERT_TRUE(piece.ParseFileName(c.file));
        EXPECT_EQ(piece.MatchesHelper(c.helper), c.matches) << c.file << " at " << c.helper;
    }
    AntlerPiece piece;
    ASSERT_TRUE(piece.ParseFileName("A\\s.j3d"));
    EXPECT_FALSE(piece.MatchesHelper(nullptr));
}

TEST(AntlerPieces, AProfilesPieceSetLoadsAndReleasesThroughTheEngine) {
    TempBase base;
    CDisk disk("Game");
    CLog log("");
    CWorldServices world(disk, log);
    const char* piece =
        "j3d 1\nbounds 0 0 0 1 1 1\nhelper @pivot 0 0 0 0 0 0\n"
        "helper @tip 0 1 0 0 0 0\nend\n";
    const std::string folder = "Game\\Data\\Animals\\Elk\\Antlers\\";
    for (const char* file : {"s.j3d", "f1.j3d", "f1_g1.j3d", "f1_g1(2).j3d", "f1_g2.j3d"})
        base.WriteFile(folder + file, piece);
    base.WriteFile(folder + "f1_g9_g1.j3d", piece);   // an orphan
    base.WriteFile(folder + "Spare\\f2.j3d", piece);  // not the folder's own
    base.WriteFile("Game\\Data\\Animals\\Elk\\Profile.txt", "General { Name = Elk; }");

    ProfileContext context;
    context.log = &log;
    context.disk = &disk;
    CAnimalResource elk(0, context);
    ASSERT_EQ(elk.Load("Data\\Animals\\Elk\\Profile.txt"), 1);
    CAntlerPieceSet& set = elk.GetAntlerPieces();
    EXPECT_EQ(BaseNames(set), (std::vector<std::string>{"f1", "f1_g1(2)", "f1_g1", "f1_g2", "s"}));
    EXPECT_EQ(set.Collect()[0]->path, "Data\\Animals\\Elk\\Antlers\\f1.j3d");

    CAntler antler(&world);
    EXPECT_EQ(antler.LoadPieceModels(&set, nullptr), 0);
    ASSERT_EQ(antler.LoadPieceModels(&set, &elk), 1);  // built again from the folder
    EXPECT_EQ(set.Count(), 5);
    EXPECT_EQ(antler.GetPieceSet(), &set);
    EXPECT_EQ(antler.GetGameplayLevel(), 1);
    EXPECT_EQ(antler.GetDescription().type, kAntlerNoAntler);

    ASSERT_EQ(antler.PreloadPieces(), 5);
    EXPECT_EQ(world.Resources().Count(), 5);
    for (int h : antler.GetPieceHandles()) EXPECT_EQ(world.GetResource(h)->GetKind(), 1);
    EXPECT_EQ(antler.PreloadPieces(), 5);  // a second preload replaces the first
    EXPECT_EQ(world.Resources().Count(), 5);
    EXPECT_EQ(world.GetResource(antler.GetPieceHandles()[0])->GetRefCount(), 1);
    antler.FreePieces();
    EXPECT_TRUE(antler.GetPieceHandles().empty());
    EXPECT_EQ(world.Resources().Count(), 0);

    {
        CAntler scoped(&world);
        ASSERT_EQ(scoped.LoadPieceModels(&set, &elk), 1);
        ASSERT_EQ(scoped.PreloadPieces(), 5);
    }  // released with the antler
    EXPECT_EQ(world.Resources().Count(), 0);

    // Without an engine, or without a tree, nothing loads.
    CAntler detached;
    EXPECT_EQ(detached.PreloadPieces(), 0);
    ASSERT_EQ(detached.LoadPieceModels(&set, &elk), 1);
    EXPECT_EQ(detached.PreloadPieces(), 0);
}

TEST(AntlerPieces, DescriptionsResetToNoAntler) {
    AntlerDescription d;
    d.type = kAntlerNonTypical;
    d.totalPoints = 9;
    d.score = 150;
    d.side[1].extraPoints = {1.0f, 2.0f};
    d.side[0].G[3] = 4;
    CAntler::Reset(d);
    EXPECT_EQ(d.type, kAntlerNoAntler);
    EXPECT_EQ(d.totalPoints, 0);
    EXPECT_EQ(d.score, 0.0f);
    EXPECT_TRUE(d.side[1].extraPoints.empty());
    EXPECT_EQ(d.side[0].G[3], 0.0f);
    EXPECT_STREQ(kAntlerTypeNames[kAntlerNonTypical], "Non-Typical");
}
