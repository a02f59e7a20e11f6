#pragma once
// The rules every attractant (scent, food, call) shares: which animals it draws at
// all, its id as the animals know it, and the draw of its chance.
#include <cstdint>

class CAgent;
class CItem;
class CItemResource;

// The gender of a female animal (the animal profile's genders: Male, Female, Fawn).
constexpr int kFemaleGender = 1;

// The first steps of every attraction decision: the animal's kind name stands in
// the profile's AttractedAnimals (in any letter case) and, unless the profile has
// AttractFemale, the animal is not a female.
bool IsAttractedKind(const CItemResource& profile, const CAgent& animal);
// The item's id among all attractants of the match: its hunter's agent index and
// its place in the hunter's list (an animal rejects a source by it for good).
int32_t AttractantIdOf(const CItem& item);
// A standard whole random number 0..32767 divided by 32767 (0..1 inclusive).
float DrawAttractionChance();
