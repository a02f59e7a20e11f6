// Resource handles and our model, animation and effect formats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/WorldFixture.h"
#include "engine/world/Model.h"
#include "engine/world/detail/Animation.h"
#include "engine/world/detail/Effects.h"

namespace {

// Model text used by several tests, touching the header, property, bone, helper, morph and mesh
// statements. Inside quotes a backslash is literal, so the one before the closing quote of
// @footsteps stays in the value instead of escaping the quote. The bounds line gives the min
// corner and then the max corner. Head names Root as its parent, so Root must come first.
const char* kBoxModel =
    "j3d 1\n"
    "bounds -1 0 -1 1 2 1\n"
    "lowest 0.5\n"
    "property @footsteps \"Data\\Steps\\\"\n"
    "property @solid\n"
    "bone Root - 0 1 0 0 0 0 1\n"
    "bone Head Root 0 1 0 0 0 0 2\n"  // quaternion is normalised
    "helper \"@Antler L\" 0.5 2 0 0 90 0 Head \"custom text\"\n"
    "helper @plain 0 0 0 0 0 0\n"
    "morph smile\n"
    "mesh Body   # a comment\n"
    "  material Skin \"Data\\Skin_1.tex\"\n"
    "  sphere 0 1 0 1.5\n"
    "  box -1 0 -1 1 2 1\n"
    "end\n";

// Both globals start outside the values the tests check for. Only the call count is reset before
// each test that uses them.
int g_progressCalls = 0;
float g_lastProgress = -1.0f;
// Progress callback: counts calls and keeps the last fraction reported, which the tests expect to
// end at 1.0 whether the load succeeds or fails.
void Progress(float f) {
    ++g_progressCalls;
    g_lastProgress = f;
}

}  // namespace

TEST_F(WorldTest, HandlesAreCountedAndNeverReused) {
    Write("Data\\Models\\Box.j3d", kBoxModel);
    const int a = world.LoadResource("Data\\Models\\Box.j3d");
    // A negative handle means the load failed. The last log line then says why.
    ASSERT_GE(a, 0) << LastLogLine();
    // Same name in another case and with other separators: the same handle, counted.
    EXPECT_EQ(world.LoadResource("data/MODELS/box.J3D"), a);
    // The second load found the existing entry, so it only raised the count from 1 to 2.
    EXPECT_EQ(world.GetResource(a)->GetRefCount(), 2);
    // The stored name keeps the spelling of the first load, not of later lookups.
    EXPECT_STREQ(world.GetResource(a)->GetName(), "Data\\Models\\Box.j3d");  // as first loaded
    EXPECT_EQ(world.FindResource("DATA\\models\\BOX.j3d"), a);
    EXPECT_EQ(world.FindResource("Data\\Models\\Other.j3d"), -1);

    // ReleaseResource answers 1 for a live handle, even when references remain.
    EXPECT_EQ(world.ReleaseResource(a), 1);
    ASSERT_NE(world.GetResource(a), nullptr);  // one reference left
    EXPECT_EQ(world.ReleaseResource(a), 1);
    // The second release drops the count to zero and frees the entry. Its name no longer resolves
    // either.
    EXPECT_EQ(world.GetResource(a), nullptr);
    EXPECT_EQ(world.FindResource("Data\\Models\\Box.j3d"), -1);
    // A released handle is dead, so releasing it again answers 0.
    EXPECT_EQ(world.ReleaseResource(a), 0);

    const int b = world.LoadResource("Data\\Models\\Box.j3d");
    EXPECT_GE(b, 0);
    // Loading the same file again after it was freed gives a new handle, so a stale copy of a can
    // never reach the new resource.
    EXPECT_NE(b, a);  // a fresh handle, never the released one
    EXPECT_EQ(world.GetResource(b)->GetKind(), kResourceModel);
}

TEST_F(WorldTest, KindsFollowTheExtension) {
    // Each case pairs a file name with the kind number that KindOfName must return.
    struct Case {
        const char* name;
        int kind;
    } cases[] = {{"a.j3d", 1}, {"a.SKL", 21},         {"a.mtg", 22},       {"Level.ter", 2},
                 {"a.tex", 4}, {"a.png", 4},          {"a.lay", 5},        {"a.par", 6},
                 {"a.lit", 7}, {"a.fog", 8},          {"a.rfx", 9},        {"a.wav", 3},
                 {"a.txt", 0}, {"dir.j3d\\noext", 0}, {"Debug_red.RAY", 1}};
    // Only the extension of the last path component counts, and in any case: "dir.j3d\noext" has
    // none and gives 0, and ".SKL" matches like ".skl".
    for (const Case& c : cases) EXPECT_EQ(CResourceManager::KindOfName(c.name), c.kind) << c.name;
}

TEST_F(WorldTest, FailedLoadsAnswerMinusOneWithALogLine) {
    g_progressCalls = 0;
    // A missing file still drives the progress callback to 1.0, and the log line names the file.
    EXPECT_EQ(world.LoadResource("Data\\Missing.j3d", Progress), -1);
    EXPECT_NE(LastLogLine().find("Data\\Missing.j3d"), std::string::npos);
    EXPECT_GE(g_progressCalls, 1);
    EXPECT_EQ(g_lastProgress, 1.0f);

    Write("Data\\notes.txt", "hello");
    // The file exists but its extension maps to kind 0, so the load is refused as an unknown type.
    EXPECT_EQ(world.LoadResource("Data\\notes.txt"), -1);
    EXPECT_NE(LastLogLine().find("unknown file type"), std::string::npos);
    // An empty name and a null name are both refused with -1 rather than crashing.
    EXPECT_EQ(world.LoadResource(""), -1);
    EXPECT_EQ(world.LoadResource(nullptr), -1);
}

TEST_F(WorldTest, ProgressIsCalledOnSuccessToo) {
    Write("Data\\Models\\Box.j3d", kBoxModel);
    g_progressCalls = 0;
    ASSERT_GE(world.LoadResource("Data\\Models\\Box.j3d", Progress), 0);
    EXPECT_GE(g_progressCalls, 1);
    EXPECT_EQ(g_lastProgress, 1.0f);
}

TEST(WorldModelFormat, ReadsEveryPart) {
    std::string error;
    // Parse reads a text buffer of a given length. On failure it returns an empty pointer and
    // fills error.
    auto m = CModel::Parse(kBoxModel, std::strlen(kBoxModel), &error);
    ASSERT_TRUE(m) << error;
    // The last three bounds numbers are the max corner.
    EXPECT_EQ(m->GetBoundsMax(), vec3(1, 2, 1));
    EXPECT_FLOAT_EQ(m->GetLowestPoint(), 0.5f);
    // Property names match in any case. The quoted value keeps both backslashes.
    EXPECT_STREQ(m->GetProperty("@FOOTSTEPS"), "Data\\Steps\\");
    // A property with no value answers "", while an unknown one answers nullptr, so the two cases
    // can be told apart.
    EXPECT_STREQ(m->GetProperty("@solid"), "");
    EXPECT_EQ(m->GetProperty("@none"), nullptr);
    ASSERT_EQ(m->Bones().size(), 2u);
    // Parent indices point into Bones(): Head's parent Root is entry 0.
    EXPECT_EQ(m->Bones()[1].parent, 0);
    // Model positions add up along the chain: Root sits at y 1 and Head's offset is 1 more, so 2.
    EXPECT_NEAR(m->Bones()[1].modelPosition.y, 2.0f, 1e-6f);
    // The quaternion 0 0 0 2 read for Head is normalised to w 1.
    EXPECT_NEAR(m->Bones()[1].rotation.w, 1.0f, 1e-6f);
    // Helper lookup ignores case. "@Antler L" is the first helper, so it gets index 0.
    const int h = m->FindHelper("@antler l");
    ASSERT_EQ(h, 0);
    // The helper's trailing bone name Head resolves to bone index 1.
    EXPECT_EQ(m->Helpers()[0].bone, 1);
    EXPECT_EQ(m->Helpers()[0].custom, "custom text");
    // The helper's three angles are read as orientation: with yaw 90, the forward axis n turns to
    // +x.
    EXPECT_NEAR(m->Helpers()[0].orientation.n.x, 1.0f, 1e-5f);  // yaw 90 looks along +x
    // Morphs are found by name in any case, indexed in declaration order.
    EXPECT_EQ(m->FindMorph("SMILE"), 0);
    ASSERT_EQ(m->Meshes().size(), 1u);
    // The box statement inside a mesh sets hasBox.
    EXPECT_TRUE(m->Meshes()[0].hasBox);
    EXPECT_EQ(m->Meshes()[0].materials[0].texture, "Data\\Skin_1.tex");
    EXPECT_TRUE(m->HasCollision());
}

// A mesh's drawn surface: vertices ride on the bone named before them (none
// until one is), triangles keep their material, the detail range and the tints
// are read; a mesh without a surface (a kill zone) has none.
TEST(WorldModelFormat, ReadsTheDrawnSurface) {
    // Body has two materials, one textured and one with no texture ("-") but a tint. Two vertices
    // come before any skin line and one after "skin Root". Triangles come with and without a
    // material index. The second mesh has only a sphere.
    const char* text =
        "j3d 1\nbounds -1 0 -1 1 2 1\nbone Root - 0 1 0 0 0 0 1\n"
        "mesh Body\nmaterial Hide \"Data\\Hide.tex\"\nmaterial Belly - 1.5 1.4 1.3\n"
        "sphere 0 1 0 1.5\ndetail 0 3000\n"
        "v 0 0 0\nv 1 0 0 0.5 1\nskin Root\nv 0 2 0 0 1\nf 0 1 2\nf 2 1 0 1\n"
        "mesh \"@Prim_KillZone Heart\"\nsphere 0 1 0 0.5\nend\n";
    std::string error;
    auto m = CModel::Parse(text, std::strlen(text), &error);
    ASSERT_TRUE(m) << error;
    const CModelMesh& body = m->Meshes()[0];
    ASSERT_EQ(body.vertices.size(), 3u);
    // Vertices read before any skin statement belong to no bone, which is -1.
    EXPECT_EQ(body.vertices[0].bone, -1);
    EXPECT_EQ(body.vertices[1].bone, -1);
    // The optional fourth and fifth vertex numbers are the texture coordinates u and v.
    EXPECT_FLOAT_EQ(body.vertices[1].u, 0.5f);
    EXPECT_FLOAT_EQ(body.vertices[1].v, 1.0f);
    // After "skin Root", vertices ride on bone 0 until another skin line.
    EXPECT_EQ(body.vertices[2].bone, 0);
    EXPECT_EQ(body.vertices[2].position, vec3(0, 2, 0));
    ASSERT_EQ(body.faces.size(), 2u);
    // A triangle with no fourth number uses material 0. The second triangle names material 1
    // explicitly.
    EXPECT_EQ(body.faces[0].material, 0);
    EXPECT_EQ(body.faces[1].material, 1);
    EXPECT_EQ(body.faces[1].index[0], 2);
    // A material without tint numbers defaults to white, 1 1 1.
    EXPECT_EQ(body.materials[0].tint, vec3(1, 1, 1));
    EXPECT_EQ(body.materials[1].tint, vec3(1.5f, 1.4f, 1.3f));
    // "-" in place of a texture path gives an empty texture name.
    EXPECT_EQ(body.materials[1].texture, "");
    EXPECT_FLOAT_EQ(body.detailNear, 0.0f);
    EXPECT_FLOAT_EQ(body.detailFar, 3000.0f);
    EXPECT_TRUE(m->Meshes()[1].vertices.empty());
    // A mesh without a detail line gets a far limit of -1.
    EXPECT_FLOAT_EQ(m->Meshes()[1].detailFar, -1.0f);  // no far limit
}

TEST(WorldModelFormat, RefusesMalformedFiles) {
    // Shared valid header that most cases extend with one bad statement.
    const std::string head = "j3d 1\nbounds 0 0 0 1 1 1\n";
    struct Case {
        const char* why;
        // std::string, so a case can hold an embedded NUL byte and be passed by size rather than
        // by strlen.
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"wrong magic", "j3x 1\nbounds 0 0 0 1 1 1\nend\n"},
        {"wrong version", "j3d 2\nbounds 0 0 0 1 1 1\nend\n"},
        {"no end (cut short)", head},
        {"no bounds", "j3d 1\nend\n"},
        {"inverted bounds", "j3d 1\nbounds 1 0 0 0 1 1\nend\n"},
        {"not a number", head + "lowest abc\nend\n"},
        {"infinite number", head + "lowest 1e999\nend\n"},
        {"nan", head + "lowest nan\nend\n"},
        {"unknown statement", head + "wobble 1\nend\n"},
        {"bone before its parent", head + "bone A B 0 0 0 0 0 0 1\nend\n"},
        {"zero quaternion", head + "bone A - 0 0 0 0 0 0 0\nend\n"},
        {"duplicate bone", head + "bone A - 0 0 0 0 0 0 1\nbone a - 0 0 0 0 0 0 1\nend\n"},
        {"helper on unknown bone", head + "helper h 0 0 0 0 0 0 Nope\nend\n"},
        {"short helper", head + "helper h 0 0 0\nend\n"},
        {"material outside mesh", head + "material m t\nend\n"},
        {"mesh without sphere", head + "mesh m\nend\n"},
        {"negative radius", head + "mesh m\nsphere 0 0 0 -1\nend\n"},
        {"statement after end", head + "end\nlowest 0\n"},
        {"unclosed quote", head + "property \"@x\nend\n"},
        {"NUL byte", std::string("j3d 1\nbounds 0 0 0 1 1 1\n\0end\n", 28)},
        {"too long line", head + "property @x \"" + std::string(5000, 'a') + "\"\nend\n"},
        {"frame count", head + "frames 0\nend\n"},
        {"vertex outside a mesh", head + "v 0 0 0\nend\n"},
        {"vertex of two numbers", head + "mesh m\nsphere 0 0 0 1\nv 0 0\nend\n"},
        {"triangle before its vertices", head + "mesh m\nsphere 0 0 0 1\nv 0 0 0\nf 0 0 1\nend\n"},
        {"triangle of a missing material",
         head + "mesh m\nmaterial a -\nsphere 0 0 0 1\nv 0 0 0\nf 0 0 0 1\nend\n"},
        {"skin on an unknown bone", head + "mesh m\nsphere 0 0 0 1\nskin Nope\nend\n"},
        {"detail range backwards", head + "mesh m\nsphere 0 0 0 1\ndetail 5 2\nend\n"},
        {"negative tint", head + "mesh m\nmaterial a - -1 1 1\nsphere 0 0 0 1\nend\n"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Every malformed text must be refused and must also leave a message, so callers can
        // always report why.
        EXPECT_FALSE(CModel::Parse(c.text.data(), c.text.size(), &error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
    }
}

TEST_F(WorldTest, MalformedModelIsRefusedWithAClearLogLine) {
    // The bad bone names an unknown parent on the file's third line.
    Write("Data\\Bad.j3d", "j3d 1\nbounds 0 0 0 1 1 1\nbone A Missing 0 0 0 0 0 0 1\nend\n");
    EXPECT_EQ(world.LoadResource("Data\\Bad.j3d"), -1);
    const std::string line = LastLogLine();
    // The refusal line carries the "@E@" marker, the file name and the line number of the bad
    // statement.
    EXPECT_NE(line.find("@E@"), std::string::npos);
    EXPECT_NE(line.find("Data\\Bad.j3d"), std::string::npos);
    EXPECT_NE(line.find("line 3"), std::string::npos);
}

TEST(WorldAnimationFormat, BonesKeysAreSampledPerFrame) {
    // Key numbers are frame, position x y z, then quaternion x y z w. Root turns from identity to
    // 90 degrees about y over frames 0 to 4. Other has one key at frame 2 with x 1.
    const char* text =
        "skl 1\nframes 5\n"
        "track Root\n"
        "key 0 0 0 0 0 0 0 1\n"
        "key 4 4 0 0 0 0.7071068 0 0.7071068\n"  // 90 degrees about y at frame 4
        "track Other\n"
        "key 2 1 1 1 0 0 0 1\n"
        "end\n";
    std::string error;
    auto a = CBonesAnimation::Parse(text, std::strlen(text), &error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->GetFrameCount(), 5);
    EXPECT_EQ(a->GetTrackCount(), 2);
    // Frame 2 lies half way between the keys at 0 and 4, so x goes from 0 to 4 and lands on 2.
    EXPECT_FLOAT_EQ(a->Sample(0, 2).position.x, 2.0f);  // linear between keys
    mat3 m;
    // Rotation is blended too: half of 90 is 45 degrees about y, so the n axis has x equal to sin
    // 45.
    QuaternionToUVN(a->Sample(0, 2).rotation, &m);  // 45 degrees half way
    EXPECT_NEAR(m.n.x, std::sin(0.785398f), 1e-4f);
    // A track with one key holds that key's value at every frame, before and after it.
    EXPECT_FLOAT_EQ(a->Sample(1, 0).position.x, 1.0f);   // before the first key: held
    EXPECT_FLOAT_EQ(a->Sample(1, 4).position.x, 1.0f);   // after the last key: held
    // Frame 99 is past the last frame 4 and is clamped to it, giving x 4.
    EXPECT_FLOAT_EQ(a->Sample(0, 99).position.x, 4.0f);  // frame clamped
}

TEST(WorldAnimationFormat, MorphWeightsAndMalformedFiles) {
    // A morph key is a frame and a weight. Frame 1 lies half way between weight 0 at frame 0 and
    // weight 1 at frame 2, giving 0.5.
    const char* ok = "mtg 1\nframes 3\ntarget smile\nkey 0 0\nkey 2 1\nend\n";
    std::string error;
    auto m = CMorphAnimation::Parse(ok, std::strlen(ok), &error);
    ASSERT_TRUE(m) << error;
    EXPECT_FLOAT_EQ(m->Sample(0, 1), 0.5f);

    // The unlabelled sixth entry repeats a track name in another case, which counts as a
    // duplicate.
    const char* bad[] = {
        "skl 1\nframes 2\ntrack A\nend\n",                       // track without keys
        "skl 1\ntrack A\nkey 0 0 0 0 0 0 0 1\nend\n",            // no frame count
        "skl 1\nframes 2\ntrack A\nkey 2 0 0 0 0 0 0 1\nend\n",  // key past the frames
        "skl 1\nframes 3\ntrack A\nkey 1 0 0 0 0 0 0 1\nkey 1 0 0 0 0 0 0 1\nend\n",  // not rising
        "skl 1\nframes 2\ntrack A\nkey 0 0 0 0 0 0 0 0\nend\n",  // zero quaternion
        "skl 1\nframes 2\ntrack A\nkey 0 0 0 0 0 0 0 1\ntrack a\nkey 0 0 0 0 0 0 0 1\nend\n",
        "skl 1\nframes 2\nkey 0 0 0 0 0 0 0 1\nend\n",      // key outside a track
        "skl 1\nframes 20000\nend\n",                       // too many frames
        "skl 1\nframes 2\ntrack A\nkey 0 0 0 0 0 0 0 1\n",  // cut short
        "mtg 1\nframes 2\ntarget t\nkey 0\nend\n",          // missing weight
    };
    for (const char* text : bad) {
        // The magic word picks the parser: "mtg" texts go to the morph reader, "skl" texts to the
        // bones reader.
        const bool isMorph = text[0] == 'm';
        const bool parsed = isMorph ? bool(CMorphAnimation::Parse(text, std::strlen(text), &error))
                                    : bool(CBonesAnimation::Parse(text, std::strlen(text), &error));
        EXPECT_FALSE(parsed) << text;
    }
}

TEST(WorldEffectFormat, KnownKindsAndTheirRequiredValues) {
    std::string error;
    const char* lay = "layer 1\ntexture \"a.tex\"\nsize 12\nend\n";
    // Effect files are parsed for a given kind. The first line's word must match that kind.
    auto fx = CEffectResource::Parse(kResourceLayer, lay, std::strlen(lay), &error);
    ASSERT_TRUE(fx) << error;
    // Keys are looked up in any case. Quoted text values lose their quotes.
    EXPECT_FLOAT_EQ(fx->GetFloat("SIZE"), 12.0f);
    EXPECT_STREQ(fx->GetText("texture"), "a.tex");

    const char* par =
        "particles 1\ntexture t\nrate 900\nlife 1.2\nspeed 90\nsize 0.3\narea 60\n"
        "direction 0 -1 0.1\nspread 0.05\ngravity 0\nend\n";
    fx = CEffectResource::Parse(kResourceParticles, par, std::strlen(par), &error);
    ASSERT_TRUE(fx) << error;
    // Vector values are read as three numbers.
    EXPECT_EQ(fx->GetVec3("direction"), vec3(0, -1, 0.1f));
    EXPECT_FLOAT_EQ(fx->GetFloat("area"), 60.0f);

    const char* lit = "light 1\ndirection 0 -2 0\ncolour 1 0.5 0\nintensity 2\nend\n";
    fx = CEffectResource::Parse(kResourceLight, lit, std::strlen(lit), &error);
    ASSERT_TRUE(fx) << error;
    EXPECT_EQ(fx->GetVec3("colour"), vec3(1, 0.5f, 0));

    // The fog's "end" key is a value, the bare "end" closes the file.
    const char* fog = "fog 1\ncolour 0 0 0\nstart 0\nend 500\nend\n";
    fx = CEffectResource::Parse(kResourceFog, fog, std::strlen(fog), &error);
    ASSERT_TRUE(fx) << error;
    // Inside a fog file, "end" followed by a number is the fog's end distance. Only a bare "end"
    // closes the file.
    EXPECT_EQ(fx->GetFloat("end"), 500.0f);

    // Each bad case is refused for its kind. Besides the commented ones, a light with a zero
    // direction is refused, and so is a particle file with an unknown key.
    struct Case {
        int kind;
        const char* text;
    } bad[] = {
        {kResourceLayer, "layer 1\ntexture t\nend\n"},          // size missing
        {kResourceLayer, "layer 1\ntexture t\nsize 0\nend\n"},  // size not positive
        {kResourceLayer, "particles 1\nend\n"},                 // wrong kind word
        {kResourceLight, "light 1\ndirection 0 0 0\ncolour 1 1 1\nintensity 1\nend\n"},
        {kResourceFog, "fog 1\ncolour 1 1 1\nstart 5\nend 5\nend\n"},  // end not beyond start
        {kResourceParticles, "particles 1\ntexture t\nrate 1\nlife 1\nwobble 3\nend\n"},
        {kResourceRenderFX, "renderfx 1\nbloom 1\n"},  // cut short
    };
    for (const Case& c : bad)
        EXPECT_FALSE(CEffectResource::Parse(c.kind, c.text, std::strlen(c.text), &error)) << c.text;
}

TEST(WorldSoundFormat, ReadsThePcmHeader) {
    // Builds a minimal RIFF WAVE file in memory, little-endian as the format requires.
    std::string wav = "RIFF";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        wav.push_back(char(v & 0xFF));
        wav.push_back(char(v >> 8));
    };
    // RIFF size counts everything after this field: "WAVE" (4) + fmt chunk (8 + 16) + data chunk
    // header (8) = 36, plus 4 data bytes.
    u32(36 + 4);
    wav += "WAVEfmt ";
    // The fmt chunk is 16 bytes long. Its fields are format 1 (PCM), 1 channel, 22050 samples per
    // second, byte rate 22050 × 2 = 44100, block align 2, and 16 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    wav += "data";
    // The data chunk holds 4 bytes, two 16-bit mono samples, all zero.
    u32(4);
    wav += std::string(4, '\0');
    CSoundResource snd;
    std::string error;
    ASSERT_TRUE(snd.ParseHeader(reinterpret_cast<const uint8_t*>(wav.data()), wav.size(), &error))
        << error;
    // ParseHeader fills sampleRate and dataBytes from the fmt and data chunks.
    EXPECT_EQ(snd.sampleRate, 22050);
    EXPECT_EQ(snd.dataBytes, 4u);
    // Cut inside the fmt chunk: refused, no read past the end.
    EXPECT_FALSE(snd.ParseHeader(reinterpret_cast<const uint8_t*>(wav.data()), 30, &error));
}
