#pragma once
// The fixed words of the profile texts that several profile kinds share.

// Seasons, by Season: 0 Pre-Rut, 1 Rut, 2 Post-Rut.
inline constexpr int kProfileSeasonCount = 3;
inline constexpr const char* kProfileSeasonNames[kProfileSeasonCount] = {"Pre-Rut", "Rut",
                                                                         "Post-Rut"};
// Gameplay levels, by GameplayLevel: 0 Easy, 1 Normal, 2 Expert.
inline constexpr int kProfileGameplayLevelCount = 3;
inline constexpr const char* kProfileGameplayLevelNames[kProfileGameplayLevelCount] = {
    "Easy", "Normal", "Expert"};
// Weather types: 0 RAIN, 1 SNOW.
inline constexpr int kProfileWeatherCount = 2;
inline constexpr const char* kProfileWeatherNames[kProfileWeatherCount] = {"RAIN", "SNOW"};
// Markers that end the text of a rejected boolean, as the two reader families
// write them.
inline constexpr const char* kUseTrueOrFalse = " <- USE \"TRUE\" OR \"FALSE\".";
inline constexpr const char* kMustUseTrueOrFalse = " <- MUST USE \"TRUE\" OR \"FALSE\" HERE";
inline constexpr const char* kUnknownVariable = " <- UNKNOWN VARIABLE";
