/*
 * Name tables for the enumerated fields of an animal profile, each array sized by the count
 * constant declared just above it, so a value's code is its index and its name is that array's
 * entry at the code. The animation and morph-target tables each have a second array of file names
 * of the same length, read in parallel by index. Because each count sizes its array, an extra name
 * fails to compile, while a missing one leaves a trailing null pointer, so a new word needs both a
 * name and a raised count.
 */
#pragma once
// The fixed words of the animal profiles, in the order that makes their indices.
// Names match without regard to case; error markers list them in these forms.

// Agent kinds 0-14; an animal profile's Type is one of them (15 means none).
inline constexpr int kProfileAgentKindCount = 15;
// Index is the kind: "Base" is 0, "Deer" 4 and "Car" 14, so only the "none" value 15 falls outside
// the array.
inline constexpr const char* kProfileAgentKindNames[kProfileAgentKindCount] = {
    "Base",   "Movable", "Hunter", "Animal", "Deer", "Spectator", "Level", "Match",
    "Player", "Bird",    "Duck",   "Train",  "Fish", "Bottle",    "Car"};

inline constexpr int kAnimalGenderCount = 3;
// Code 0 is "Male", 1 "Female", 2 "Fawn".
inline constexpr const char* kAnimalGenderNames[kAnimalGenderCount] = {"Male", "Female", "Fawn"};

inline constexpr int kAnimalAwarenessCount = 4;
inline constexpr const char* kAnimalAwarenessNames[kAnimalAwarenessCount] = {
    "UNAWARE", "ALERT", "FLEEING", "ATTACKING"};

// Avoid-water modes; 4 (none of them) is the default.
inline constexpr int kAvoidWaterModeCount = 4;
// The default 4 equals the count, one past the last entry, so a mode must be checked against
// kAvoidWaterModeCount before it indexes these names.
inline constexpr const char* kAvoidWaterModeNames[kAvoidWaterModeCount] = {
    "ALWAYS", "NEVER", "ESCAPING", "NOT_ESCAPING"};

inline constexpr int kTimeOfDayCount = 4;
// Written in lower case, unlike the other tables; code 0 is "dawn" and 3 "dusk".
inline constexpr const char* kTimeOfDayNames[kTimeOfDayCount] = {"dawn", "morn", "noon", "dusk"};

inline constexpr int kVelocityTypeCount = 8;
// This order differs from the animation table: "WALK" is 1 here but 0 there, and "STOP" is 0 here
// but 8 there, so a velocity code cannot index the animations directly.
inline constexpr const char* kVelocityTypeNames[kVelocityTypeCount] = {
    "STOP", "WALK", "TROT", "STOT", "GALLOP_SLOW", "GALLOP_FAST", "SWIM", "FLY"};

inline constexpr int kAnimalNoiseCommandCount = 27;
// Each _COUNT, _TIME, _DIR or _SYNC name comes right after the name it starts with ("SCRAPE" 12,
// "SCRAPE_COUNT" 13), so inserting a name shifts every later code.
inline constexpr const char* kAnimalNoiseCommandNames[kAnimalNoiseCommandCount] = {
    "HEAD_NOISE_YAW",
    "HEAD_NOISE_PITCH",
    "USE_HEAD_NOISE",
    "EAR_RIGHT",
    "EAR_LEFT",
    "TAIL_ROLL",
    "LICK",
    "LICK_DIR",
    "RUMINATE",
    "BLINK",
    "BLINK_SYNC",
    "GALLOP_JUMP",
    "SCRAPE",
    "SCRAPE_COUNT",
    "SCRATCH_EAR",
    "SCRATCH_EAR_DIR",
    "SMELL",
    "SMELL_TIME",
    "EAT",
    "EAT_COUNT",
    "DRINK",
    "DRINK_COUNT",
    "LAY",
    "LAY_TIME",
    "EMIT_CUSTOM_SOUND",
    "GLIDE",
    "DIVE"};

inline constexpr int kAnimalAnimationCount = 29;
// Each index here names the skeleton animation file at the same index in kAnimalAnimationFiles.
inline constexpr const char* kAnimalAnimationNames[kAnimalAnimationCount] = {"WALK",
                                                                             "TROT",
                                                                             "GALLOP_SLOW",
                                                                             "GALLOP_FAST",
                                                                             "GALLOP_JUMP",
                                                                             "STOT",
                                                                             "SWIM",
                                                                             "DIVE",
                                                                             "STOP",
                                                                             "LAY",
                                                                             "LAY_STOP",
                                                                             "EAT",
                                                                             "DRINK",
                                                                             "SCRAPE",
                                                                             "SCRATCH_RIGHT_EAR",
                                                                             "SCRATCH_LEFT_EAR",
                                                                             "FIGHT_SIDE",
                                                                             "FIGHT_FORWARD",
                                                                             "FIGHT_BACKWARD",
                                                                             "DIE_PRI",
                                                                             "DIE_SEC",
                                                                             "DIE_OUT",
                                                                             "FLY",
                                                                             "GLIDE",
                                                                             "FISH",
                                                                             "FLY_DIE",
                                                                             "FLY_FALL",
                                                                             "FLY_GROUND",
                                                                             "DIE_WATER"};
// The file names do not always follow the animation names: "STOP" (8) uses "still.skl",
// "GALLOP_JUMP" (4) "gallop_jumping.skl" and "FLY_DIE" (25) "die_fly.skl", so a file is found
// through this table, not built from a name.
inline constexpr const char* kAnimalAnimationFiles[kAnimalAnimationCount] = {
    "walk.skl",
    "trot.skl",
    "gallop_slow.skl",
    "gallop_fast.skl",
    "gallop_jumping.skl",
    "stot.skl",
    "swim.skl",
    "dive.skl",
    "still.skl",
    "lay.skl",
    "lay_still.skl",
    "eat.skl",
    "drink.skl",
    "scrape.skl",
    "scratch_ear_right.skl",
    "scratch_ear_left.skl",
    "fight_side.skl",
    "fight_forward.skl",
    "fight_backward.skl",
    "die_pri.skl",
    "die_sec.skl",
    "die_out.skl",
    "fly.skl",
    "glide.skl",
    "fish.skl",
    "die_fly.skl",
    "fall.skl",
    "ground.skl",
    "die_water.skl"};

inline constexpr int kAnimalMorphTargetCount = 21;
inline constexpr const char* kAnimalMorphTargetNames[kAnimalMorphTargetCount] = {
    "BLINK_L", "BLINK_R", "CLOSE_LIPS", "DIE_CLOSE_LIPS", "DIE_L",   "DIE_R",       "DRINK",
    "EAT",     "LICK_L",  "LICK_R",     "RUMINATE",       "SMELL",   "CLOSE_WINGS", "OPEN_WINGS",
    "FLY",     "SWIM",    "DIVE",       "DIE_WATER",      "FLY_DIE", "FLY_FALL",    "FLY_GROUND"};
// As with the animations, files and names differ in places: "CLOSE_LIPS" (2) is "closelips.mtg",
// "FLY_DIE" (18) "die_fly.mtg" and "FLY_FALL" (19) "fall.mtg".
inline constexpr const char* kAnimalMorphTargetFiles[kAnimalMorphTargetCount] = {
    "blink_l.mtg",  "blink_r.mtg", "closelips.mtg",   "die_close_lips.mtg", "die_l.mtg",
    "die_r.mtg",    "drink.mtg",   "eat.mtg",         "lick_l.mtg",         "lick_r.mtg",
    "ruminate.mtg", "smell.mtg",   "close_wings.mtg", "open_wings.mtg",     "fly.mtg",
    "swim.mtg",     "dive.mtg",    "die_water.mtg",   "die_fly.mtg",        "fall.mtg",
    "ground.mtg"};

inline constexpr int kSkeletonAreaCount = 14;
// Code 0 is "HEAD" and the last, 13, "SHOT_IGNORE"; "L_EAR" and "R_EAR" are 10 and 11.
inline constexpr const char* kSkeletonAreaNames[kSkeletonAreaCount] = {
    "HEAD",      "NECK",         "LUNGS", "ABDOMEN", "LFRONT_LEG", "RFRONT_LEG", "LBACK_LEG",
    "RBACK_LEG", "HINDQUARTERS", "SPINE", "L_EAR",   "R_EAR",      "TAIL",       "SHOT_IGNORE"};
// The ears' areas, whose first bones a trophy's dressing turns.
inline constexpr int kSkeletonLeftEar = 10;
// Must stay equal to the index of "R_EAR" in kSkeletonAreaNames, as kSkeletonLeftEar must to that
// of "L_EAR"; reordering the areas breaks both.
inline constexpr int kSkeletonRightEar = 11;

inline constexpr int kKillZoneCount = 3;
inline constexpr const char* kKillZoneNames[kKillZoneCount] = {"PRI", "SEC", "OUT"};

inline constexpr int kWoundedLegCount = 4;
// Front legs take codes 0 and 1, rear legs 2 and 3, left before right in each pair.
inline constexpr const char* kWoundedLegNames[kWoundedLegCount] = {"FRONT_LEFT", "FRONT_RIGHT",
                                                                   "REAR_LEFT", "REAR_RIGHT"};
