// The custom sound of an animal's profile (the osprey's and the mallard's call,
// the whitetail's grunt or bleat): it plays as the EMIT_CUSTOM_SOUND channel
// rises, not again while the channel stays up, and again at the next rise, for
// every species alike, so a bird or duck calls all its life and not only once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "animals/BirdAgent.h"
#include "animals/DeerAgent.h"
#include "animals/DuckAgent.h"
#include "common/ProgramContext.h"
#include "engine/gfx/Sndfx.h"
#include "tests/animals/LakeFixture.h"

namespace {

// An animal of a species whose EMIT_CUSTOM_SOUND channel the test sets (and whose
// dive channel it holds down, so a duck never dives its call away), counting the
// custom sounds each of its frames plays.
template <class Species>
class CallingAnimal : public Species {
public:
    explicit CallingAnimal(CLocalPeer* peer) : Species(peer) {}
    void UpdateAnimEvents() override {
        Species::UpdateAnimEvents();
        this->SetChannel(CAnimalAgent::kEmitCustomSound, emit);
        this->SetChannel(CAnimalAgent::kDive, 0.0f);
    }
    void SpeciesFrameEnd() override {
        Species::SpeciesFrameEnd();
        CSndfx* sndfx = GetGameSndfx();
        if (!sndfx)
            return;
        int played = 0;
        for (const tagSoundEvent& e : sndfx->GetEvents())
            if (e.kind == tagSoundEvent::kPlay)
                if (const tagSound* sound = sndfx->GetSound(e.sound))
                    if (std::string(sound->name).find(soundPart) != std::string::npos)
                        ++played;
        calls += played;  // the match clears the events after every frame
    }
    float emit = 0.0f;
    std::string soundPart;
    int calls = 0;
};

struct CallCase {
    const char* species;
    const char* soundPart;  // a part of the custom sound's file name
    std::function<CAnimalAgent*(CAnimalTestMatch&, float x, float z)> add;
};

template <class Species>
std::function<CAnimalAgent*(CAnimalTestMatch&, float, float)> Adder(const char* profile) {
    return [profile](CAnimalTestMatch& match, float x, float z) -> CAnimalAgent* {
        return match.AddAnimal<CallingAnimal<Species>>(profile, 0, x, z, 0.0f, 0.5f, 99);
    };
}

}  // namespace

class CustomSoundTest : public LakeFixture {
protected:
    // The calls of each frame while the channel follows `channel` (one value a frame).
    template <class Species>
    std::vector<int> CallsPerFrame(CallingAnimal<Species>& animal,
                                   const std::vector<float>& channel) {
        std::vector<int> calls;
        for (float value : channel) {
            animal.emit = value;
            const int before = animal.calls;
            match.Step(1.0f / 30.0f);
            calls.push_back(animal.calls - before);
        }
        return calls;
    }
};

TEST_F(CustomSoundTest, EverySpeciesCallsAtEachRiseOfTheChannel) {
    const CallCase cases[] = {
        {"Osprey", "Osprey\\Sounds\\Call", Adder<CBirdAgent>("Osprey")},
        {"Mallard", "Mallard\\Sounds\\Call", Adder<CDuckAgent>("Mallard")},
        {"Whitetail", "Whitetail\\Sounds\\", Adder<CDeerAgent>("Whitetail")},
    };
    // Up two frames, down one, up one, up again after two down.
    const std::vector<float> channel = {1, 1, 0, 1, 0, 0, 1, 1};
    const std::vector<int> expected = {1, 0, 0, 1, 0, 0, 1, 0};
    float x = kLakeX;
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.species);
        CAnimalAgent* added =
            c.add(match, x, c.species == std::string("Whitetail") ? 1200.0f : kLakeZ);
        x += 200.0f;
        ASSERT_NE(added, nullptr) << (Errors().empty() ? "" : Errors().back());
        std::vector<int> calls;
        if (auto* bird = dynamic_cast<CallingAnimal<CBirdAgent>*>(added)) {
            bird->soundPart = c.soundPart;
            calls = CallsPerFrame(*bird, channel);
        } else if (auto* duck = dynamic_cast<CallingAnimal<CDuckAgent>*>(added)) {
            duck->soundPart = c.soundPart;
            calls = CallsPerFrame(*duck, channel);
        } else if (auto* deer = dynamic_cast<CallingAnimal<CDeerAgent>*>(added)) {
            deer->soundPart = c.soundPart;
            calls = CallsPerFrame(*deer, channel);
        }
        EXPECT_EQ(calls, expected);
    }
}
