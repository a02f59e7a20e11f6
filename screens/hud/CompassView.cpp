/*
 * Draws the in-game compass strip: a heading taken from the camera's orientation, then sixteen
 * marks, alternating the eight localized direction labels and ticks, slid across the HUD's compass
 * base and faded toward its edges. Render draws only in the matching explicit pass while there is
 * a viewer. Draw gathers the strip's geometry once and runs DrawPass twice, first the shadow and
 * then the marks.
 */
#include "screens/hud/CompassView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "engine/EngineInterface.h"
#include "engine/core/Log.h"
#include "gui/ScreenIds.h"
#include "gui/UiDrawInterface.h"
#include "match/PlayerView.h"
#include "screens/Screen.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"

namespace {
constexpr const char* kCompassLabelKeys[8] = {"[Compass_N]",  "[Compass_NE]", "[Compass_E]",
                                              "[Compass_SE]", "[Compass_S]",  "[Compass_SW]",
                                              "[Compass_W]",  "[Compass_NW]"};
// Below this on both x and z, the forward vector counts as pointing straight up or down.
constexpr float kCompassFlat = 0.0001f;
}  // namespace

// The camera's yaw in degrees, -180..180: acos of the normalised forward z, negated when x is
// positive; x 1, z 0 gives -90.
float CompassHeading(const mat3& camera) {
    float x = camera.n.x, z = camera.n.z;
    // Looking straight up or down leaves no horizontal forward, so the v axis stands in for it.
    if (!(std::fabs(x) > kCompassFlat || std::fabs(z) > kCompassFlat)) {
        x = camera.v.x;
        z = camera.v.z;
    }
    const float length = std::sqrt(x * x + z * z);
    if (length > 0.0f && std::isfinite(length)) {
        x /= length;
        z /= length;
    } else {
        x = 0.0f;
        z = 1.0f;
    }
    const float heading = std::acos(std::clamp(z, -1.0f, 1.0f)) * 57.29578f;
    return x > 0.0f ? -heading : heading;
}

namespace {
// Scales a 0..255 strength by the fade alpha, rounded and clamped into a byte.
uint8_t CompassAlpha(int strength, float alpha) {
    return static_cast<uint8_t>(std::clamp<long>(std::lround(strength * alpha), 0, 255));
}
}  // namespace

bool CCompassView::HasViewer() const {
    const UIManager* ui = UiOf(*this);
    return ui && ui->Player().HasViewer();
}

void CCompassView::Render(float fade, int withChildren, int explicitPass) {
    if (explicitPass == GetExplicitRender() && HasViewer())
        Draw(fade);
}

int CCompassView::Draw(float fade) {
    UiDrawInterface* draw = BaseControl::Draw();
    std::string labels[8];
    for (int k = 0; k < 8; ++k) labels[k] = Localize("%s", kCompassLabelKeys[k]);
    BaseControl* parent = GetParent();
    BaseControl* hud = parent ? parent->FindControl(IDC_SCREEN_QR_INGAME_HUD, 1) : nullptr;
    // A hidden or missing HUD draws nothing but still answers 1; only a missing base answers 0.
    if (!hud || !hud->IsShown())
        return 1;
    BaseControl* base = parent->FindControl(IDC_RECT_QR_INGAME_COMPASS_BASE, 1);
    if (!base) {
        if (CLog* log = GetGameLog())
            log->Error("Missing control \"%s\" base for compass", "IDC_RECT_QR_INGAME_COMPASS_BASE");
        return 0;
    }
    CEngineInterface* engine = GetEngineInterface();
    if (!draw || !engine)
        return 1;
    CompassStrip strip;
    // The base's own opacity and the screen's fade: the HUD panel's alpha is 0
    // without a local hunter (a wildlife observation, a playback), which must
    // still show the compass.
    strip.alpha = base->GetFadeAlpha() * fade;
    // The base's laid-out rectangle: the strip slides with the HUD panel.
    strip.box = base->GetPixelRect();
    // A base spanning 100..300 gives cx 200 and half 100.
    strip.cx = (strip.box.left + strip.box.right) >> 1;
    strip.cy = (strip.box.top + strip.box.bottom) >> 1;
    strip.half = strip.cx - strip.box.left;
    // A base under two pixels wide has no room to fade its marks in.
    if (strip.half <= 0)
        return 1;
    strip.heading = CompassHeading(engine->GetCameraOrientation());
    strip.markLength = draw->RelToPixelY(0.008f);
    strip.tick = draw->RelToPixelY(0.004f);
    for (int pass = 0; pass < 2; ++pass) DrawPass(*draw, strip, labels, pass);
    return 1;
}

// Pass 0 is the black shadow, pass 1 the red marks one pixel right of and below
// it; every shadow is drawn at half the strength of its mark.
void CCompassView::DrawPass(UiDrawInterface& draw, const CompassStrip& s, const std::string* labels,
                            int p) const {
    const UiRect& r = s.box;
    // Pass 0 starts at alpha 128 times the fade, pass 1 at 255 times it.
    CUiColor colour(255 * p, 0, 0, static_cast<int>(std::lround((p * 127 + 128) * s.alpha)));
    draw.DrawLine(s.cx + p, r.top + p, s.cx + p, r.top + s.markLength + p, colour);
    draw.DrawLine(s.cx + p, r.bottom - s.markLength + p, s.cx + p, r.bottom + p, colour);
    float angle = s.heading;
    for (int i = 0; i < 16; ++i) {
        // The shift uses the angle before the step, so mark 0 sits at the heading itself; the wrap
        // brings angles past 180 back to the other side.
        const int shift = static_cast<int>(std::lround(angle * kPixelsPerDegree));
        angle += kDegreesPerMark;
        if (angle > 180.0f)
            angle -= 360.0f;
        if (i % 2 == 1) {
            const int x = s.cx + shift + p;
            // Ticks fade linearly from full at the centre to none at the edge; with half 100, a
            // tick 50 pixels out gets f 128, strength 127 in pass 1 and 63 in pass 0.
            const int f = std::clamp(std::abs(s.cx - x) * 256 / s.half, 0, 255);
            colour.a = CompassAlpha((255 - f) >> (1 - p), s.alpha);
            if (colour.a != 0)
                draw.DrawLine(x, s.cy + p - s.tick, x, s.cy + p + s.tick, colour);
            continue;
        }
        const std::string& label = labels[i / 2];
        // Even label indexes (N, E, S, W) use size 16, the diagonals size 12.
        const int size = (i / 2) % 2 == 0 ? 16 : 12;
        int w = 0, h = 0;
        draw.GetTextSize(label.c_str(), size, &w, &h, 0);
        const int x = s.cx - w / 2 + shift + p;
        // Labels are measured at their centre and fade twice as fast as ticks, gone at half the
        // half-width.
        const int f = std::clamp(std::abs(s.cx - x - w / 2) * 512 / s.half, 0, 255);
        colour.a = CompassAlpha((255 - f) >> (1 - p), s.alpha);
        if (colour.a != 0)
            draw.DrawText(label.c_str(), x, r.top + p, r.right + p, r.bottom + p, 0, 1, size,
                          colour, 0);
    }
}
