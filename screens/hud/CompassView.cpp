#include "screens/hud/CompassView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "engine/core/EngineInterface.h"
#include "engine/core/Log.h"
#include "gui/ScreenIds.h"
#include "gui/UiDrawInterface.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"

namespace {
constexpr const char* kCompassLabelKeys[8] = {"[Compass_N]",  "[Compass_NE]", "[Compass_E]",
                                              "[Compass_SE]", "[Compass_S]",  "[Compass_SW]",
                                              "[Compass_W]",  "[Compass_NW]"};
constexpr float kCompassFlat = 0.0001f;
}  // namespace

float CompassHeading(const mat3& camera) {
    float x = camera.n.x, z = camera.n.z;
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

bool CCompassView::HasViewer() const {
    UIManager* ui = static_cast<UIManager*>(GetOwner());
    CHunterEngine* match = ui ? ui->Services().GetMatch() : nullptr;
    if (!match)
        return false;
    const int mode = match->GetRunMode();
    if (mode == 4 || mode == 5)
        return true;
    return match->GetLocalPeer() && match->GetLocalPeer()->GetLocalHunter();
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
    // The strip fades with the HUD panel that holds its base.
    const float a = base->GetFadeAlpha() * hud->GetFadeAlpha() * fade;
    const UiRect r = base->GetPixelRect();
    const int cx = (r.left + r.right) >> 1;
    const int cy = (r.top + r.bottom) >> 1;
    const int half = cx - r.left;
    // A base under two pixels wide has no room to fade its marks in.
    if (half <= 0)
        return 1;
    const float heading = CompassHeading(engine->GetCameraOrientation());
    const int markLength = draw->RelToPixelY(0.008f);
    const int tick = draw->RelToPixelY(0.004f);
    for (int p = 0; p < 2; ++p) {
        CUiColor colour(255 * p, 0, 0, static_cast<int>(std::lround((p * 127 + 128) * a)));
        draw->DrawLine(cx + p, r.top + p, cx + p, r.top + markLength + p, colour);
        draw->DrawLine(cx + p, r.bottom - markLength + p, cx + p, r.bottom + p, colour);
        float angle = heading;
        for (int i = 0; i < 16; ++i) {
            const int shift = static_cast<int>(std::lround(angle * kPixelsPerDegree));
            int x = 0, f = 0, size = 0, w = 0;
            if (i % 2 == 0) {
                const int k = i / 2;
                size = k % 2 == 0 ? 16 : 12;
                int h = 0;
                draw->GetTextSize(labels[k].c_str(), size, &w, &h, 0);
                x = cx - w / 2 + shift + p;
                f = std::abs(cx - x - w / 2) * 512 / half;
            } else {
                x = cx + shift + p;
                f = std::abs(cx - x) * 256 / half;
            }
            f = std::clamp(f, 0, 255);
            const int strength = (255 - f) >> (1 - p);
            colour.a = static_cast<uint8_t>(std::clamp<long>(std::lround(strength * a), 0, 255));
            if (colour.a != 0) {
                if (i % 2 == 0)
                    draw->DrawText(labels[i / 2].c_str(), x, r.top, r.right, r.bottom, 0, 1, size,
                                   colour, 0);
                else
                    draw->DrawLine(x, cy + p - tick, x, cy + p + tick, colour);
            }
            angle += kDegreesPerMark;
            if (angle > 180.0f)
                angle -= 360.0f;
        }
    }
    return 1;
}
