#pragma once
// Helpers of the hunter and item profile tests: a profile fixture whose resource
// loader is the engine's own (resources, objects, model sets), a small complete
// hunter tree, and a snapshot of what a profile has loaded.
#include <algorithm>
#include <string>
#include <vector>

#include "support/DataTestKit.h"
#include "model/3DModel.h"
#include "data/LoadingListener.h"
#include "engine/world/WorldServices.h"
#include "support/AssetText.h"

struct EngineProfileFixture : ProfileFixture {
    CWorldServices world{disk, log};
    CEngineResourceLoader loader{world};

    EngineProfileFixture() { context.resources = &loader; }

    // The names of the resources of a model set, in order.
    std::vector<std::string> Names(const C3DModel& set) {
        std::vector<std::string> out;
        for (int h : set.GetHandles()) {
            CResource* r = world.GetResource(h);
            out.push_back(r ? r->GetName() : "?");
        }
        return out;
    }
    std::string NameOf(int handle) {
        CResource* r = world.GetResource(handle);
        return r ? r->GetName() : std::string("-");
    }
    std::vector<std::string> SortedResourceNames() {
        std::vector<std::string> out;
        for (int h = 1; h < 100000 && out.size() < static_cast<size_t>(world.Resources().Count());
             ++h)
            if (CResource* r = world.GetResource(h))
                out.push_back(r->GetName());
        std::sort(out.begin(), out.end());
        return out;
    }

    // A hunter tree: hands, the eight common animations, two models (Jim with
    // skins named after his folder, Sarah with generic ones), two taunts, sounds.
    void WriteHunterAssets() {
        using namespace asset_text;
        Write("Data\\Hunters\\Common\\Hands\\Hands.j3d", Model({"Root", "Arm_R", "Arm_L"}));
        for (const char* a : {"walk", "run", "crouch", "stop", "turn", "crouch_stop", "crawl",
                              "crouch_to_crawl", "wave", "cheer"})
            Write(std::string("Data\\Hunters\\Common\\Anim\\") + a + ".skl",
                  BonesAnimation(16, {"Arm_R", "Leg"}));
        for (const char* m : {"Jim", "Sarah"})
            Write(std::string("Data\\Hunters\\") + m + "\\" + m + ".j3d",
                  Model({"Root", "Arm_R", "Arm_L", "Leg"}));
        for (int n = 1; n <= 3; ++n) {
            Write("Data\\Hunters\\Jim\\Tex\\Jim" + std::to_string(n) + ".tex", Texture());
            Write("Data\\Hunters\\Sarah\\Tex\\Skin" + std::to_string(n) + ".tex", Texture());
        }
        Write("Data\\Hunters\\Common\\Sounds\\Breath.wav", Wave());
        Write("Data\\Hunters\\Common\\Sounds\\Tired.wav", Wave());
    }
    static std::string HunterProfileText() {
        return "General { InventoryFadeSecs = 0.5; Preloads = "
               "Data\\Hunters\\Common\\Sounds\\*.wav; }\n"
               "Animation { Footsteps[Walk] = 3, 11; }\n"
               "Model { Name = Jim; File = Data\\Hunters\\Jim\\Jim.j3d; Gender = Male; }\n"
               "Model { Name = Sarah; File = Data\\Hunters\\Sarah\\Sarah.j3d; Gender = Female; }\n"
               "Taunt { Name = Wave; Anim[RIGHT_HAND] = wave.skl;\n"
               "        Name = Cheer; Anim[BOTH_HANDS] = cheer.skl; }\n";
    }
};

// Records the progress calls of a resource load.
struct ProgressLog : CLoadingListener {
    std::vector<std::string> calls;
    void OnLoadBegin() override { calls.push_back("begin"); }
    void OnLoadProgress(int kind, float fraction) override {
        calls.push_back(std::to_string(kind) + ":" +
                        std::to_string(static_cast<int>(fraction * 10 + 0.5f)));
    }
    void OnLoadEnd(int ok) override { calls.push_back("end " + std::to_string(ok)); }
};
