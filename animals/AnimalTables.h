#pragma once
// AnimalTables: the animal's animation words: the animation table's indexes used by
// name, the animation-event channels (the noise commands of the profile, which the
// species and Think set each frame) and the morph targets used by name. The animal
// agent derives from it, so it names them too (CAnimalAgent::kAnimWalk); its body
// language reads them here.
#include <cstdint>

struct AnimalTables {
    // Animation-file table indexes used by name.
    enum Animation : int32_t {
        kAnimWalk = 0,
        kAnimGallopFast = 3,
        kAnimGallopJump = 4,
        kAnimStill = 8,
        kAnimLay = 9,
        kAnimLayStill = 10,
        kAnimEat = 11,
        kAnimDrink = 12,
        kAnimScrape = 13,
        kAnimScratchRight = 14,
        kAnimScratchLeft = 15,
        kAnimDiePri = 19,
        kAnimDieSec = 20,
        kAnimDieOut = 21,
        kAnimCount = 29,
        kNoAnimation = 29,
    };
    // The animation-event channels (the noise commands of the profile).
    enum Channel : int32_t {
        kHeadNoiseYaw,
        kHeadNoisePitch,
        kUseHeadNoise,
        kEarRight,
        kEarLeft,
        kTailRoll,
        kLick,
        kLickDir,
        kRuminate,
        kBlink,
        kBlinkSync,
        kGallopJump,
        kScrape,
        kScrapeCount,
        kScratchEar,
        kScratchEarDir,
        kSmell,
        kSmellTime,
        kEat,
        kEatCount,
        kDrink,
        kDrinkCount,
        kLay,
        kLayTime,
        kEmitCustomSound,
        kGlide,
        kDive,
        kChannelCount
    };
    // Morph targets of the profile's table used by name.
    enum Morph : int32_t {
        kMorphBlinkLeft = 0,
        kMorphBlinkRight = 1,
        kMorphDieCloseLips = 3,
        kMorphDieLeft = 4,
        kMorphDieRight = 5,
        kMorphDrink = 6,
        kMorphEat = 7,
        kMorphLickLeft = 8,
        kMorphLickRight = 9,
        kMorphCount = 21,
    };
};
