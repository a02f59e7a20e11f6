#pragma once
// CCompassView: the HUD's compass strip. Inside the HUD's compass base
// ("IDC_RECT_QR_INGAME_COMPASS_BASE") the eight compass letters and the eight
// ticks between them slide left and right as the camera turns, 1.2 pixels a
// degree, under a fixed red centre mark; letters fade out half-way to the
// strip's ends, ticks at the ends. Each mark is drawn twice: a black shadow at
// half strength, then red one pixel right of it and below it. The strip lies in
// the base's laid-out rectangle, so it slides with the HUD panel, at the base's
// own opacity. It draws only while the HUD panel is shown, and only in a
// playback, a wildlife observation or once the local peer has a hunter.
#include <string>

#include "engine/core/Math.h"
#include "gui/BaseControl.h"

class UiDrawInterface;

// The compass heading (degrees, -180..180) of a camera frame: 0 looking along
// +z, -90 along +x, +90 along -x. Looking straight up or down the V row gives
// the heading, so it does not jump.
float CompassHeading(const mat3& camera);

class CCompassView : public BaseControl {
public:
    static constexpr float kPixelsPerDegree = 1.2f;
    static constexpr float kDegreesPerMark = 22.5f;

    using BaseControl::BaseControl;

    void Render(float fade, int withChildren, int explicitPass) override;
    // The drawing; 0 when the compass base is missing, else 1.
    int Draw(float fade);

private:
    // The strip of one frame: its box (pixels), centre and half width, the
    // camera's heading, the lengths of the centre mark and of a tick's half, and
    // its opacity.
    struct CompassStrip {
        UiRect box;
        int cx = 0, cy = 0, half = 0;
        float heading = 0.0f;
        int markLength = 0, tick = 0;
        float alpha = 0.0f;
    };
    // Whether the match shows a compass: playback, wildlife, or a local hunter.
    bool HasViewer() const;
    // One pass of the marks: 0 the black shadow, 1 the red marks.
    void DrawPass(UiDrawInterface& draw, const CompassStrip& strip, const std::string* labels,
                  int pass) const;
};
