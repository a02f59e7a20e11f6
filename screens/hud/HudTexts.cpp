/*
 * Turns match, playback and settings numbers into HUD strings and small layouts, with no control
 * state: each function maps its inputs to a value, and non-finite floats fall back to zero or an
 * empty result.
 */
#include "screens/hud/HudTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "screens/ScreenOps.h"

namespace {
constexpr int kHudMaxBulletMarks = 20;
}

std::string FormatTimeLeft(int limitMinutes, float elapsedSeconds, bool* warning) {
    if (warning)
        *warning = false;
    if (limitMinutes <= 0)
        return std::string();
    // Limit 10 and elapsed 125.5 leave 474.5 s, which shows "07:54". A non-finite elapsed time
    // counts as 0.
    double left = static_cast<double>(limitMinutes) * 60.0 -
                  (std::isfinite(elapsedSeconds) ? elapsedSeconds : 0.0);
    left = std::max(left, 0.0);
    if (warning)
        *warning = left < 30.0;
    char text[32];
    if (left >= 3600.0) {
        // 3725 s splits into 1 hour and a remainder of 125 s, giving "01:02:05".
        const double rest = std::fmod(left, 3600.0);
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(left / 3600.0),
                      static_cast<int>(rest / 60.0), static_cast<int>(rest) % 60);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(left / 60.0),
                      static_cast<int>(left) % 60);
    }
    return text;
}

std::string FormatPlaybackClock(float seconds) {
    // A clock beyond 99999 hours is no clock a recording reaches.
    const double s = std::isfinite(seconds) ? std::clamp<double>(seconds, 0.0, 3.6e8) : 0.0;
    const long hours = static_cast<long>(std::floor(s / 3600.0));
    // Minutes are total whole minutes minus 60 per hour, so they stay in 0..59: 3725 s gives 62 -
    // 60 = 2.
    const long minutes = static_cast<long>(std::floor(s / 60.0)) - 60 * hours;
    const long secs = static_cast<long>(std::floor(s)) % 60;
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", hours, minutes, secs);
    return text;
}

const char* DistanceUnitName(int unit) {
    static const char* const kHudUnitNames[3] = {"Foot", "Yard", "Meter"};
    // An out-of-range unit falls back to "Meter".
    return unit >= 0 && unit < 3 ? kHudUnitNames[unit] : kHudUnitNames[2];
}

std::string FormatRangeText(int metres, int unit, const char* unitNick) {
    if (metres < 0)
        return std::string();
    const char* nick = unitNick ? unitNick : "";
    char text[96];
    if (metres == 0)
        std::snprintf(text, sizeof text, "--- %s", nick);
    else
        std::snprintf(text, sizeof text, "%3d %s",
                      static_cast<int>(std::lround(ConvertDistance(static_cast<float>(metres), unit))),
                      nick);
    return text;
}

HudBulletRow LayOutBulletRow(int maxLoad, int loaded) {
    HudBulletRow row;
    row.marks = std::clamp(maxLoad, 0, kHudMaxBulletMarks);
    // "+N" appears only when the row is full and more than 20 rounds are loaded: maxLoad 30 and
    // loaded 25 give 20 marks and "+5".
    if (row.marks == kHudMaxBulletMarks && loaded > kHudMaxBulletMarks)
        row.extra = "+" + std::to_string(loaded - kHudMaxBulletMarks);
    return row;
}

float PlaybackFillRight(float left, float right, float t, float length) {
    if (!(length > 0.0f) || !std::isfinite(length) || !std::isfinite(t))
        return left;
    const float share = std::clamp(t / length, 0.0f, 1.0f);
    return left + (right - left) * share;
}

std::string FormatFrameRate(float meanFrameSeconds) {
    const float rate = meanFrameSeconds > 0.0f ? 1.0f / meanFrameSeconds : 0.0f;
    // A mean of 0.016 s is a rate of 62.5, which rounds to "63 f/s". A rate of a million or more,
    // or a non-finite rate, shows 0.
    const long shown = std::isfinite(rate) && rate < 1.0e6f ? std::lround(rate) : 0;
    return std::to_string(shown) + " f/s";
}
