#pragma once
// CWindDirectionView: the HUD's wind arrow. An invisible control that drives the
// HUD's wind model view (IDC_MODELVIEW_QR_INGAME_WIND): it loads a fixed scene
// into it once (render effects, the arrow's light, no fog, the arrow) and every
// frame turns the arrow to show where the wind blows relative to where the camera
// looks, tinting its light from light blue at calm to red at full strength.
#include "engine/core/Math.h"
#include "gui/BaseControl.h"
#include "gui/UiColor.h"

class ModelView;

// The light's colour at wind strength s (0..1): (s, (1 - s) / 2, 1 - s) x 255,
// rounded to the nearest; s outside 0..1 (or not a number) is held to it.
CUiColor WindLightColour(float strength);
// The camera's yaw frame (turned about world up only): the yaw of the camera's
// N row, or, looking more than 89 degrees up or down, of its V row (plus 180
// looking up), so the frame does not spin over the top.
mat3 WindCameraYawFrame(const mat3& camera);
// The arrow's frame: the frame of the wind's negated direction, seen from the
// camera's yaw frame. The arrow model's head lies at -z, so it points where the
// wind blows: away from the viewer when the wind blows the way the camera looks.
mat3 WindArrowOrientation(const mat3& yawFrame, const vec3& windDirection);

class CWindDirectionView : public BaseControl {
public:
    static constexpr const char* kRenderFxFile = "Data\\World\\RenderFX\\Demo_Level.rfx";
    static constexpr const char* kLightFile = "Data\\Interface\\3D\\Common\\WindDir.lit";
    static constexpr const char* kFogFile = "Data\\Interface\\3D\\Common\\Null.fog";
    static constexpr const char* kArrowFile = "Data\\Interface\\3D\\Common\\WindDir.j3d";

    using BaseControl::BaseControl;

    // Takes the model view (null: nothing to drive, 1) and fills its scene; 0
    // after logging the first file that does not load.
    int AttachView(ModelView* view);
    void Update(float seconds) override;
    // Reads the wind and the camera of the running match and turns the arrow;
    // nothing without a match agent or a view.
    void UpdateArrow();
    // Turns the arrow for this wind (unit direction, strength 0..1) and camera
    // frame (null: no camera yaw, the arrow turns with the wind only).
    void ApplyWind(const vec3& windDirection, float strength, const mat3* camera);
    ModelView* GetView() const { return m_view; }

private:
    ModelView* m_view = nullptr;
};
