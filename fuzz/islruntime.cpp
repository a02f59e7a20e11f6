// Runs arbitrary compiled item programs. Each input becomes a program, either the
// bytes themselves as source text (first byte even) or a program the bytes steer
// through valid statements of every command (first byte odd): names of the item's
// animations and of made-up ones, frames in and out of range, helper points that
// exist and that do not, labels, jumps and waits. Whatever compiles is written back
// as the compiler's canonical text, compiled again and run for up to 64 frames
// against a small hunter (two models with helper points, the item's animations)
// whose controllers advance between the runs.
//
// Checked: the canonical text compiles; every run answers a known result code and
// hands back known events; nothing crashes and no run hangs (each run is bounded by
// the run time's step limit).
#include "items/ISLRunTime.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/ISLCompiler.h"
#include "data/ItemResource.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TempFolder.h"
#include "model/3DAnim.h"
#include "model/3DModel.h"
#include "tests/support/AssetText.h"

namespace fuzz_islruntime {

namespace {

// A text model with one bone, Root, and the helper points @weapon, @eject and @aim. The same text
// is written as both Hands.j3d and Item.j3d, so "@none" in kHelpers names a helper that neither
// model has.
const char* const kModel =
    "j3d 1\nbounds -1 0 -1 1 2 1\nlowest 0\nbone Root - 0 1 0 0 0 0 1\n"
    "helper @weapon 0 1 0 0 0 0\nhelper @eject 0 1 1 0 0 0\nhelper @aim 0 2 1 0 0 0\n"
    "mesh Body\n  material Skin \"-\"\n  sphere 0 1 0 1\nend\n";
// Paired by index with kFrames: "shoot" gets 16 frames and "hold" only 1, so the fuzzed frame
// numbers fall both inside and outside each animation's range.
const char* const kAnimations[] = {"shoot", "aim", "reload", "hold"};
const int kFrames[] = {16, 10, 20, 1};

// Creates the parent folders first, so paths such as Game/Anim/FP_shoot.skl can be written into a
// fresh scratch folder.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The hunter and the item, made once.
struct Hunter {
    CLog log{""};
    std::unique_ptr<CDisk> disk;
    std::unique_ptr<CWorldServices> world;
    std::unique_ptr<CItemResource> item;
    // Members are destroyed in reverse order, so each anims[view] goes before the sets[view] it
    // was built from, and everything goes before world and disk.
    std::unique_ptr<C3DModel> sets[2];
    std::unique_ptr<C3DAnim> anims[2];
    C3DObject* objects[2] = {nullptr, nullptr};

    // Order matters here: the files are written, the resolver's base folder is set, and only then
    // are the disk, the world and the item made from them. A missing folder or an item that fails
    // to load aborts, since no input could then be run.
    Hunter() {
        const std::filesystem::path root = fuzz_temp::MakeFolder("fuzz_islruntime_");
        if (root.empty())
            std::abort();
        const std::filesystem::path game = root / "Game";
        WriteFile(game / "Hands.j3d", kModel);
        WriteFile(game / "Item.j3d", kModel);
        // Writes 4 animations in 2 views, 8 files in all. For example, Anim/FP_shoot.skl and
        // Anim/TP_shoot.skl each hold 16 frames over the bone Root.
        for (int a = 0; a < 4; ++a)
            for (const char* view : {"FP_", "TP_"})
                WriteFile(game / "Anim" / (std::string(view) + kAnimations[a] + ".skl"),
                          asset_text::BonesAnimation(kFrames[a], {"Root"}));
        WriteFile(game / "Item.txt",
                  "General { Name = Fuzz; Type = Weapon; AnimFolder = Anim; Model = Item.j3d; }\n");
        // Set before the disk is made from the relative name "Game".
        PathResolver::SetBaseFolder(root.string());
        disk = std::make_unique<CDisk>("Game");
        world = std::make_unique<CWorldServices>(*disk, log);
        ProfileContext context;
        context.log = &log;
        context.disk = disk.get();
        item = std::make_unique<CItemResource>(1, context);
        if (!item->Load("Item.txt"))
            std::abort();
        // View 0 uses the FP_ files and view 1 the TP_ ones. Each model set gets the hands model
        // and all four of its view's animations before its controller is built on it.
        for (int view = 0; view < 2; ++view) {
            sets[view] = std::make_unique<C3DModel>(world.get());
            sets[view]->AddResource("Hands.j3d");
            for (const char* a : kAnimations)
                sets[view]->AddResource(
                    (std::string("Anim\\") + (view ? "TP_" : "FP_") + a + ".skl").c_str());
            anims[view] = std::make_unique<C3DAnim>(*sets[view]);
        }
    }

    // A fresh pair of models and controllers for one input.
    void Reset() {
        // Clears the world left by the previous input, then re-initialises both controllers and
        // places new hands objects. Animate checks each object for null before using it.
        world->Reset();
        for (int view = 0; view < 2; ++view) {
            anims[view]->Init();
            objects[view] = world->GetObject(world->CreateObject("Hands.j3d", vec3(), mat3()));
        }
    }
    // Advances one 1/30 s step: the controllers first, then the scene.
    void Animate() {
        for (int view = 0; view < 2; ++view)
            if (objects[view])
                anims[view]->Update(objects[view], 1.0f / 30.0f, 1, 1, 1);
        world->UpdateScene(1.0f / 30.0f);
    }
};

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Next() { return at < size ? data[at++] : 0; }
    template <size_t N>
    const char* Pick(const char* const (&words)[N]) {
        return words[Next() % N];
    }
    // Gives a frame number from -2 to 21. For example, byte 30 gives 30 % 24 - 2 = 4. Past the end
    // of the input, Next gives 0, so Int gives "-2" and Pick gives each list's first word.
    std::string Int() { return std::to_string(static_cast<int>(Next() % 24) - 2); }
};

// Only the first four names match animations written by Hunter; "AIM.skl" differs from them in
// case.
const char* const kBones[] = {"shoot.skl", "AIM.skl",  "reload.skl", "hold.skl",
                              "use.skl",   "walk.skl", "fire.skl"};
const char* const kVariables[] = {"CURRENT_BULLETS", "MAX_BULLETS", "AIM_FX"};
const char* const kEvents[] = {"FIRE",        "DRY_FIRE",   "NEW_BULLET",
                               "ALL_BULLETS", "USE_BULLET", "NO_BULLETS"};
const char* const kBools[] = {"TRUE", "FALSE"};
const char* const kHelpers[] = {"@weapon", "@eject", "@aim", "@none"};
const char* const kObjects[] = {"Item.j3d", "Hands.j3d", "Missing.j3d"};
const char* const kLabels[] = {"L0", "L1", "L2", "L3"};
const char* const kSounds[] = {"a.wav", "b.wav"};
const char* const kFloats[] = {"0", "0.5", "30", "-30", "1e30", "2.5"};

// One statement of a valid program.
std::string Statement(Bytes& in) {
    // Taken before the switch, so this byte is used up even by statements that ignore v.
    const char* v = in.Pick(kVariables);
    // Byte 45 gives case 5, UnlinkObject. Only the value 19 reaches the default case, so a label
    // comes 1 time in 20.
    switch (in.Next() % 20) {
        case 0:
            return std::string("PlayBones(") + in.Pick(kBones) + ", " + in.Pick(kFloats) + ");";
        case 1:
            return std::string("PlaySyncBones(") + v + ");";
        case 2:
            return "WaitBonesFrame(" + in.Int() + ", " + in.Pick(kBools) + ");";
        case 3:
            return "SetBonesFrame(" + in.Int() + ");";
        case 4:
            return std::string("LinkObject(") + in.Pick(kObjects) + ", " + in.Pick(kHelpers) +
                   ", " + in.Pick(kHelpers) + ", " + in.Pick(kBools) + ", " + in.Pick(kBools) +
                   ");";
        case 5:
            return std::string("UnlinkObject(") + in.Pick(kObjects) + ", " + in.Pick(kBools) + ");";
        case 6:
            return std::string("PlaySound(") + in.Pick(kSounds) + ", " + in.Pick(kSounds) + ");";
        case 7:
            return std::string("PlaySyncJ3D(") + in.Pick(kObjects) + ", " + in.Int() + ", " +
                   in.Int() + ", " + in.Pick(kBools) + ");";
        case 8:
            return std::string("Event(") + in.Pick(kEvents) + ");";
        case 9:
            return std::string("Decrease(") + v + ");";
        case 10:
            return std::string("Increase(") + v + ");";
        case 11:
            return std::string("IfNotVarGoto(") + v + ", " + in.Pick(kLabels) + ");";
        case 12:
            return std::string("IfVarGoto(") + v + ", " + in.Pick(kLabels) + ");";
        case 13:
            return std::string("Goto(") + in.Pick(kLabels) + ");";
        case 14:
            return "EndScript();";
        case 15:
            return std::string("IfVarsEqualGoto(") + v + ", " + in.Pick(kVariables) + ", " +
                   in.Pick(kLabels) + ");";
        case 16:
            return std::string("IfVarsNotEqualGoto(") + v + ", " + in.Pick(kVariables) + ", " +
                   in.Pick(kLabels) + ");";
        case 17:
            return std::string("SetJ3DFrame(") + in.Pick(kObjects) + ", " + in.Pick(kFloats) + ");";
        case 18:
            return std::string("EjectObject(") + in.Pick(kObjects) + ", " + in.Pick(kHelpers) +
                   ", x, " + in.Pick(kFloats) + ", " + in.Pick(kFloats) + ", " + in.Pick(kFloats) +
                   ");";
        default:
            return std::string(in.Pick(kLabels)) + ":";
    }
}

// Stops adding statements once the text reaches 4096 characters, so a long input does not make an
// ever longer program.
std::string Program(Bytes& in) {
    std::string text;
    while (in.More() && text.size() < 4096) text += Statement(in) + "\n";
    for (const char* label : kLabels) text += std::string(label) + ":\n";  // every jump lands
    return text;
}

}  // namespace

QR_FUZZ_TARGET(islruntime) {
    // Built on the first input and kept for every later one. Reset gives each input fresh objects.
    static Hunter hunter;
    if (size < 1)
        return 0;
    // The first byte is kept out of the statement stream: it chooses the mode and the run context.
    Bytes in{data + 1, size - 1};
    const std::string text =
        data[0] & 1 ? Program(in) : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    ISLCompiler source;
    // Source that does not compile is simply skipped.
    if (!source.Compile(0, text.c_str(), nullptr))
        return 0;
    // The program that runs is the one compiled from the canonical text, not from the input.
    ISLCompiler program;
    if (!program.Compile(0, source.ToText().c_str(), nullptr))
        std::abort();  // the canonical text always compiles

    hunter.Reset();
    ISLRunTime run(&program, hunter.item.get(), hunter.anims[0].get(), hunter.anims[1].get(),
                   hunter.objects[0], hunter.objects[1], "Item.j3d");
    // For example, data[0] = 13 gives {13 % 7, 5, (13 % 5) * 0.25} = {6, 5, 0.75}.
    const float context[3] = {static_cast<float>(data[0] % 7), 5.0f, (data[0] % 5) * 0.25f};
    const int started = run.Start(context);
    // Start must succeed for any program that compiled.
    if (started != ISLRunTime::kSuccess)
        std::abort();
    std::vector<int> events;
    const vec3 velocity(1.0f, 0.0f, 0.0f);
    // Stops at 64 frames or as soon as the run ends. Odd frames pass a velocity and even frames
    // pass null, so both paths are taken.
    for (int frame = 0; frame < 64 && run.IsRunning(); ++frame) {
        const int result = run.Run(&events, frame % 2 ? &velocity : nullptr);
        // Any result outside 0 .. kResultCount-1 counts as a failure.
        if (result < 0 || result >= ISLRunTime::kResultCount)
            std::abort();
        for (int e : events)
            if (e < 0 || e >= kISLEventCount)
                std::abort();
        // Moves the controllers on between runs, so waits on bone frames can be met.
        hunter.Animate();
    }
    return 0;
}

}  // namespace fuzz_islruntime
