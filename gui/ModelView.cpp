/*
 * Wraps an engine scene for a control. The constructor binds the view's angles, distance and locks
 * to script properties and creates the scene; LoadObject fills the entries, and AddAnimation ties
 * animations to a loaded entry's object. Each Render advances the animations, lets Pose turn,
 * scale and place every object and the camera from those angles (unless the pose is manual), sets
 * the objects' alpha and draws the scene into the control's pixel rectangle. Mouse moves and the
 * wheel change the angles, the model offset and the distance that the next Pose reads. Release,
 * also run by the destructor and DeleteChildren, frees the animations, then the entries, then the
 * scene.
 */
#include "gui/ModelView.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "engine/core/Util.h"
#include "gui/UIManagerBase.h"
#include "gui/UiDrawInterface.h"

namespace {
// Slots 0..2 exist after construction and after ClearEntries; models are appended after them.
constexpr int kFixedEntries = 3;
}

// The properties point at the fields themselves, so a script set changes what the next Pose and
// Render read. Without a draw interface m_scene stays -1, and Render then draws no scene.
ModelView::ModelView(UIManagerBase* owner, int id) : BaseControl(owner, id) {
    m_entries.resize(kFixedEntries);
    m_properties.RegisterFloat(kPropPitch, &m_pitch);
    m_properties.RegisterFloat(kPropYaw, &m_yaw);
    m_properties.RegisterFloat(kPropRoll, &m_roll);
    m_properties.RegisterFloat(kPropFOV, &m_fov);
    m_properties.RegisterFloat(kPropDistance, &m_distance);
    m_properties.RegisterBool(kPropLockPitch, &m_lockPitch);
    m_properties.RegisterBool(kPropLockYaw, &m_lockYaw);
    m_properties.RegisterBool(kPropLockZoom, &m_lockZoom);
    if (UiDrawInterface* draw = Draw())
        m_scene = draw->CreateScene();
}

ModelView::~ModelView() {
    Release();
}

// The scene instance is removed before the file it was made from is released. Both handles end at
// -1, so releasing the same entry again does nothing; the file name is kept.
void ModelView::ReleaseEntry(ModelViewEntry& e) {
    UiDrawInterface* draw = Draw();
    if (draw && e.object >= 0)
        draw->RemoveSceneObject(m_scene, e.object);
    if (draw && e.resource >= 0)
        draw->ReleaseResource(e.resource);
    e.object = e.resource = -1;
}

// index must lie in -1..size-1, or the call answers 0 and touches nothing. A slot's old handles
// are released before the new file is tried, so a failed load leaves that slot with no object.
int ModelView::LoadObject(const char* file, int index, const char* pointName, float scale) {
    if (index >= static_cast<int>(m_entries.size()) || index < -1)
        return 0;
    if (index >= 0)
        ReleaseEntry(m_entries[static_cast<size_t>(index)]);
    UiDrawInterface* draw = Draw();
    if (!file || !*file || !draw)
        return 0;
    ModelViewEntry entry;
    entry.resource = draw->GetTextureHandle(file);
    if (entry.resource < 0)
        return 0;
    entry.object = draw->AddSceneObject(m_scene, entry.resource, m_modelOffset, entry.orientation);
    // The render effects (1) and the fog (2) are settings of the scene, not
    // objects in it: their entries hold the loaded file alone.
    if (entry.object < 0 && index != 1 && index != 2) {
        draw->ReleaseResource(entry.resource);
        return 0;
    }
    entry.scale = scale;
    draw->SetObjectScale(m_scene, entry.object, scale);
    // A found point fills offset and orientation, which Pose uses to put that point at the model
    // offset; otherwise both keep their defaults, and CentreEntryOnBounds can stand in.
    if (pointName && *pointName)
        entry.onPoint = draw->GetObjectPoint(m_scene, entry.object, pointName, &entry.offset,
                                             &entry.orientation) != 0;
    entry.file = file;
    if (index >= 0)
        m_entries[static_cast<size_t>(index)] = entry;
    else
        m_entries.push_back(entry);
    return 1;
}

// Resets the orientation to identity and sets the offset to the box centre times the scale. For lo
// (-1,0,-1), hi (1,4,1) and scale 2 the offset is (0,4,0); Pose subtracts it, so the box centre
// sits at the model offset.
void ModelView::CentreEntryOnBounds(size_t index) {
    UiDrawInterface* draw = Draw();
    vec3 lo, hi;
    if (!draw || index >= m_entries.size() || m_entries[index].object < 0 ||
        !draw->GetObjectBounds(m_scene, m_entries[index].object, &lo, &hi))
        return;
    ModelViewEntry& e = m_entries[index];
    e.orientation = Mat3Identity();
    e.offset = (lo + hi) * (0.5f * e.scale);  // the object's scale reaches its points
}

// Answers 0 when there is nothing to measure: no entry, no bounds, no video mode, an empty
// rectangle, or a field of view outside (0,180).
float ModelView::DistanceToShowWhole(size_t index) const {
    UiDrawInterface* draw = Draw();
    vec3 lo, hi;
    int width = 0, height = 0;
    if (!draw || index >= m_entries.size() || m_entries[index].object < 0 ||
        !draw->GetObjectBounds(m_scene, m_entries[index].object, &lo, &hi) ||
        !draw->GetVideoMode(&width, &height, nullptr))
        return 0.0f;
    // The control's relative size times the screen size gives its pixel size, and the ratio of its
    // sides scales the vertical half-angle.
    const float w = (m_right - m_left) * float(width), h = (m_bottom - m_top) * float(height);
    if (!(w > 0.0f) || !(h > 0.0f) || !(m_fov > 0.0f) || !(m_fov < 180.0f))
        return 0.0f;
    // The field of view spans the width; a tenth of each half is left as room.
    const float room = 0.9f;
    const float tanX = std::tan(m_fov * 0.5f * 0.017453292f) * room;
    // For fov 90, tanX is 0.9; a view 400 by 200 pixels then gives tanY 0.45.
    const float tanY = tanX * h / w;
    const ModelViewEntry& e = m_entries[index];
    float need = 0.0f;
    // The yaw turns the model all the way round: every corner of its box at every
    // 15 degrees, placed as Pose places it, must lie within the view's sides.
    for (int step = 0; step < 24; ++step) {
        mat3 r;
        AnglesDegToUVN(m_pitch, float(step) * 15.0f, m_roll, &r);
        const mat3 m = MatrixMul(r, Mat3Transpose(e.orientation));
        for (int k = 0; k < 8; ++k) {
            const vec3 corner(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z);
            const vec3 at = m_modelOffset + Mat3Apply(m, corner * e.scale - e.offset);
            const float x = at.x - m_cameraPosition.x, y = at.y - m_cameraPosition.y;
            // Pose puts the camera at z = -distance, so a point at depth at.z is within a side
            // when |x| ≤ tan·(at.z + distance). Solved for distance, that is |x|/tan - at.z; with
            // tanX 0.9, a corner at x 1.8, z 0 needs 2.
            need = std::max({need, std::fabs(x) / tanX - at.z, std::fabs(y) / tanY - at.z});
        }
    }
    return need;
}

// Only the first entry whose file equals modelFile is tried, even if its animation fails. Only a
// handle of 0 or more is kept for Render and the time calls.
int ModelView::AddAnimation(const char* animationFile, const char* modelFile) {
    UiDrawInterface* draw = Draw();
    if (!draw || !modelFile || !animationFile)
        return -1;
    for (const ModelViewEntry& e : m_entries) {
        if (strcasecmp(e.file.c_str(), modelFile) != 0)
            continue;
        const int handle = draw->CreateAnimation(animationFile, m_scene, e.object);
        if (handle >= 0)
            m_animations.push_back({handle, animationFile});
        return handle;
    }
    return -1;
}

// The match's object may be -1, for an entry that holds a file but no scene object, as the fixed
// entries 1 and 2 can.
int ModelView::FindEntryByName(const char* text) const {
    for (const ModelViewEntry& e : m_entries) {
        if (text && stristr(e.file.c_str(), text))
            return e.object;
    }
    return -1;
}

int ModelView::SetEntryTexture(int object, const char* namePart, int texture) {
    UiDrawInterface* draw = Draw();
    return draw ? draw->ReplaceObjectTexture(m_scene, object, namePart, texture) : 0;
}

void ModelView::SetEntryOrientation(int object, const mat3& orientation) {
    if (UiDrawInterface* draw = Draw())
        draw->SetObjectOrientation(m_scene, object, orientation);
}

void ModelView::SetCameraPosition(const vec3& position) {
    if (UiDrawInterface* draw = Draw())
        draw->SetCameraPosition(m_scene, position);
}

void ModelView::SetCameraOrientation(const mat3& orientation) {
    if (UiDrawInterface* draw = Draw())
        draw->SetCameraOrientation(m_scene, orientation);
}

void ModelView::SetEntryColor(int object, const CUiColor& colour) {
    if (UiDrawInterface* draw = Draw())
        draw->SetObjectColor(m_scene, object, colour);
}

void ModelView::SetModelOffset(const vec3* offset) {
    m_modelOffset = offset ? *offset : vec3();
}

// Every animation is set to the same time; advancing by zero after the set moves none of them on.
void ModelView::SetAnimationsTime(float seconds) {
    UiDrawInterface* draw = Draw();
    for (const Animation& a : m_animations) {
        if (!draw)
            break;
        draw->SetAnimationTime(a.handle, seconds);
        draw->AdvanceAnimation(a.handle, 0.0f);
    }
}

// Only the first kept animation is asked, the one AddAnimation stored earliest.
float ModelView::GetAnimationsTime() const {
    UiDrawInterface* draw = Draw();
    return draw && !m_animations.empty() ? draw->GetAnimationTime(m_animations.front().handle)
                                         : 0.0f;
}

// Unlike Release, this keeps the scene and the animations and leaves three empty fixed slots, so
// LoadObject with 0..2 works again.
void ModelView::ClearEntries() {
    for (ModelViewEntry& e : m_entries) ReleaseEntry(e);
    m_entries.assign(kFixedEntries, ModelViewEntry());
}

void ModelView::ClearAnimations() {
    UiDrawInterface* draw = Draw();
    for (const Animation& a : m_animations) {
        if (draw && a.handle >= 0)
            draw->ReleaseAnimation(a.handle);
    }
    m_animations.clear();
}

// The entries are emptied to none, so afterwards LoadObject accepts only -1. The scene ends at -1,
// and Render then draws no scene.
void ModelView::Release() {
    ClearAnimations();
    for (ModelViewEntry& e : m_entries) ReleaseEntry(e);
    m_entries.clear();
    UiDrawInterface* draw = Draw();
    if (m_scene >= 0 && draw)
        draw->ReleaseScene(m_scene);
    m_scene = -1;
}

// Each object gets the view rotation times the transpose of its own orientation, so an orientation
// read from a point is undone first. Subtracting the rotated offset then places that point at
// m_modelOffset. The camera's z comes from m_distance, so this overwrites any camera position or
// entry orientation set through the Set calls.
void ModelView::Pose() {
    UiDrawInterface* draw = Draw();
    mat3 r;
    AnglesDegToUVN(m_pitch, m_yaw, m_roll, &r);
    for (const ModelViewEntry& e : m_entries) {
        if (e.object < 0)
            continue;
        const mat3 m = MatrixMul(r, Mat3Transpose(e.orientation));
        draw->SetObjectOrientation(m_scene, e.object, m);
        draw->SetObjectScale(m_scene, e.object, e.scale);
        draw->SetObjectPosition(m_scene, e.object, m_modelOffset - Mat3Apply(m, e.offset));
    }
    m_cameraPosition.z = -m_distance;
    draw->SetCameraPosition(m_scene, m_cameraPosition);
}

void ModelView::Render(float alpha, int drawChildren, int explicitPass) {
    UiDrawInterface* draw = DrawInThisPass(alpha, drawChildren, explicitPass);
    if (!draw)
        return;
    // Children are rendered with this product too, so the view's own alpha fades them along with
    // the scene.
    const float opacity = m_alpha * alpha;
    if (!IsInactive() && m_owner) {
        // Animations move on by the owner's frame time only while the view is active.
        for (const Animation& a : m_animations)
            draw->AdvanceAnimation(a.handle, m_owner->GetFrameTime());
    }
    // The scene is drawn with or without a model in it (its lights and the world
    // behind the view); only a view whose scene is gone has nothing to draw.
    if (m_scene >= 0) {
        // With the manual pose set, orientations, positions and the camera come only from the Set
        // calls.
        if (!m_manualPose)
            Pose();
        for (const ModelViewEntry& e : m_entries) {
            if (e.object >= 0)
                draw->SetObjectAlpha(m_scene, e.object, opacity);
        }
        // A view faded out draws no scene; one that is shown draws where it is
        // laid out (a panel that slides takes it along).
        if (opacity > 0.0f) {
            const UiRect r = GetPixelRect();
            draw->RenderScene(m_scene, draw->PixelToRelX(r.left), draw->PixelToRelY(r.top),
                              draw->PixelToRelX(r.right), draw->PixelToRelY(r.bottom), m_fov);
        }
    }
    BaseControl::Render(opacity, drawChildren, explicitPass);
}

void ModelView::OnMouseMove(int x, int y) {
    BaseControl::OnMouseMove(x, y);
    if (IsInactive() || !IsEnabledAndOpen() || !m_cursorOver || !m_owner)
        return;
    const int px = m_owner->GetPrevCursorX(), py = m_owner->GetPrevCursorY();
    // A negative previous x means there is no earlier cursor place to measure from.
    if (px < 0)
        return;
    const float dx = static_cast<float>(x - px), dy = static_cast<float>(y - py);
    // One degree per pixel: dragging 10 pixels right from yaw 5 gives -5, as fmod keeps the sign.
    // Pitch starts locked.
    if (m_owner->IsLeftButtonDown()) {
        if (!m_lockYaw)
            m_yaw = std::fmod(m_yaw - dx / 1.0f, 360.0f);
        if (!m_lockPitch)
            m_pitch = std::fmod(m_pitch - dy / 1.0f, 360.0f);
    }
    // A twentieth of a unit per pixel: 40 pixels right adds 2 to x, and moving up raises y.
    if (m_owner->IsRightButtonDown()) {
        m_cameraPosition.z = -m_distance;
        m_modelOffset.y -= dy / 20.0f;
        m_modelOffset.x += dx / 20.0f;
    }
}

void ModelView::OnChildMouseWheel(BaseControl* control, int forward) {
    BaseControl::OnChildMouseWheel(control, forward);
    if (m_lockZoom)
        return;
    // Forward brings the camera one unit nearer. The result is kept in 15..100, so from the
    // starting 10 either direction gives 15.
    m_distance = std::clamp(m_distance + (forward ? -1.0f : 1.0f), 15.0f, 100.0f);
}
