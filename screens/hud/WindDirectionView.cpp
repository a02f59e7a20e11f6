/*
 * Aims and colours the HUD's wind arrow in a model view. AttachView loads the view's scene objects
 * once, and every Update then re-reads the player's wind and, when there is a viewer, the engine
 * camera. The free functions work out the colour and orientation from plain values. The arrow is
 * turned into the camera's yaw-only frame, so it shows the wind relative to the direction the
 * viewer faces, and a fixed camera looks at it.
 */
#include "screens/hud/WindDirectionView.h"

#include <algorithm>
#include <cmath>

#include "common/ProgramContext.h"
#include "engine/EngineInterface.h"
#include "engine/core/Log.h"
#include "gui/ModelView.h"
#include "match/PlayerView.h"
#include "screens/Screen.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"

namespace {
// Past ±89° of pitch the forward vector is nearly vertical, so its yaw is unreliable and the up
// vector's yaw is used instead.
constexpr float kWindPitchLimit = 89.0f;
const vec3 kWindCameraPosition{0.0f, 50.0f, -50.0f};
}  // namespace

CUiColor WindLightColour(float strength) {
    // Strength is clamped to 0..1 (non-finite counts as 0): 0 gives (0, 128, 255), 1 gives (255,
    // 0, 0), and 0.5 gives (128, 64, 128).
    const float s = std::isfinite(strength) ? std::clamp(strength, 0.0f, 1.0f) : 0.0f;
    return CUiColor(static_cast<int>(std::lround(s * 255.0f)),
                    static_cast<int>(std::lround((1.0f - s) * 128.0f)),
                    static_cast<int>(std::lround((1.0f - s) * 255.0f)), 255);
}

mat3 WindCameraYawFrame(const mat3& camera) {
    float pitch = 0.0f, yaw = 0.0f;
    VectorToAngles(camera.n, &pitch, &yaw);
    pitch = std::fmod(pitch, 360.0f);
    if (pitch > kWindPitchLimit) {
        VectorToAngles(camera.v, &pitch, &yaw);
        // Only the pitch-above-limit case turns the up vector's yaw by 180°.
        yaw += 180.0f;
    } else if (pitch < -kWindPitchLimit) {
        VectorToAngles(camera.v, &pitch, &yaw);
    }
    yaw = std::fmod(yaw, 360.0f);
    // Normalizes yaw to [0, 360).
    if (yaw < 0.0f)
        yaw += 360.0f;
    mat3 frame;
    // The frame carries yaw only, with pitch and roll zero, so the arrow turns only about the
    // vertical axis.
    AnglesDegToUVN(0.0f, yaw, 0.0f, &frame);
    return frame;
}

mat3 WindArrowOrientation(const mat3& yawFrame, const vec3& windDirection) {
    mat3 wind;
    // The arrow frame is built from the negated wind direction.
    CreateUVNFromVector(&wind, -windDirection);
    // The wind's frame taken into the camera's yaw frame (its transpose undoes
    // the yaw): the arrow shows the wind as the viewer faces it.
    return MatrixMul(Mat3Transpose(yawFrame), wind);
}

int CWindDirectionView::AttachView(ModelView* view) {
    m_view = view;
    // A null view attaches nothing but still reports success.
    if (!view)
        return 1;
    view->SetManualPose(1);
    struct SceneFile {
        const char* file;
        int index;
        const char* failure;
    };
    const SceneFile files[4] = {
        {kRenderFxFile, 1, "Could not load the RenderFX object \"%s\"."},
        {kLightFile, 0, "Could not load the lights object \"%s\"."},
        {kFogFile, 2, "Could not load the fog object \"%s\"."},
        {kArrowFile, -1, "Could not load the wind dir model \"%s\"."},
    };
    // Objects load in this order; the first failure logs and returns 0, leaving the earlier
    // objects loaded.
    for (const SceneFile& f : files) {
        if (!view->LoadObject(f.file, f.index, nullptr, 1.0f)) {
            LogGameErrorFormat(f.failure, f.file);
            return 0;
        }
    }
    UpdateArrow();
    return 1;
}

void CWindDirectionView::Update(float seconds) {
    BaseControl::Update(seconds);
    UpdateArrow();
}

void CWindDirectionView::UpdateArrow() {
    const UIManager* ui = UiOf(*this);
    if (!ui || !m_view)
        return;
    const CPlayerView player = ui->Player();
    vec3 direction;
    float strength = 0.0f;
    // Without wind data the arrow keeps its previous orientation.
    if (!player.GetWind(&direction, &strength))
        return;
    const bool viewer = player.HasViewer();
    CEngineInterface* engine = GetEngineInterface();
    mat3 camera;
    if (viewer && engine)
        camera = engine->GetCameraOrientation();
    // Without a viewer or an engine the yaw frame is the identity, so the arrow shows the wind's
    // world direction.
    ApplyWind(direction, strength, viewer && engine ? &camera : nullptr);
}

void CWindDirectionView::ApplyWind(const vec3& windDirection, float strength, const mat3* camera) {
    if (!m_view)
        return;
    const int arrow = m_view->FindEntryByName("winddir.j3d");
    // Entries are looked up by name on every call; without the arrow, neither the camera nor the
    // light is updated.
    if (arrow < 0)
        return;
    const mat3 yaw = camera ? WindCameraYawFrame(*camera) : Mat3Identity();
    m_view->SetEntryOrientation(arrow, WindArrowOrientation(yaw, windDirection));
    mat3 look;
    // A fixed camera at (0, 50, -50) looks at the origin, 45° downward.
    CreateUVNFromVector(&look, Vec3Normalize(-kWindCameraPosition));
    m_view->SetCameraPosition(kWindCameraPosition);
    m_view->SetCameraOrientation(look);
    const int light = m_view->FindEntryByName("winddir.lit");
    if (light >= 0) {
        // The light's colour follows strength, and its orientation matches the camera's look.
        m_view->SetEntryColor(light, WindLightColour(strength));
        m_view->SetEntryOrientation(light, look);
    }
}
