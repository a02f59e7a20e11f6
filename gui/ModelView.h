#pragma once
// A small 3D scene inside a control: a hunter, an item, a trophy or the wind
// arrow. The view owns its engine scene, holding three fixed entries (0 lights, 1
// render effects, 2 fog) and its models (3 on). Each frame it poses its models from
// its angles, places the camera at its distance, advances its animations and
// draws the scene into its rectangle. The left button turns the model, the right
// button moves it and the wheel zooms, each unless locked.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "gui/BaseControl.h"

struct ModelViewEntry {
    int resource = -1;  // the loaded file
    int object = -1;    // its instance in the view's scene
    std::string file;
    mat3 orientation;
    vec3 offset;  // the named point the model is centred on
    float scale = 1.0f;
    bool onPoint = false;  // the named point was found
};

class ModelView : public BaseControl {
public:
    ModelView(UIManagerBase* owner, int id);
    ~ModelView() override;
    int GetType() const override { return kControlModelView; }
    void Render(float alpha, int drawChildren, int explicitPass) override;
    // The view lets its scene go in this slot; its children stay.
    void DeleteChildren() override { Release(); }
    void OnMouseMove(int x, int y) override;
    void OnChildMouseWheel(BaseControl* control, int forward) override;

    // index 0..2 replaces a fixed entry, -1 appends a model. 1 on success.
    int LoadObject(const char* file, int index, const char* pointName, float scale);
    // An animation of the first entry whose file is modelFile (any case); -1 on failure.
    int AddAnimation(const char* animationFile, const char* modelFile);
    // The object of the first entry whose file contains the text (any case), or -1.
    int FindEntryByName(const char* text) const;
    int SetEntryTexture(int object, const char* namePart, int texture);
    void SetEntryOrientation(int object, const mat3& orientation);
    void SetCameraPosition(const vec3& position);
    void SetCameraOrientation(const mat3& orientation);
    void SetEntryColor(int object, const CUiColor& colour);
    void SetManualPose(int flag) { m_manualPose = flag; }
    void SetModelOffset(const vec3* offset);
    void SetAnimationsTime(float seconds);
    // The time of the first animation, 0 without one.
    float GetAnimationsTime() const;
    // Framing a model entry (index into GetEntries): centring it on the middle
    // of its model's bounds box (for a model without the point it was to be
    // centred on), and the camera distance at which it is seen whole, with a
    // little room, whichever way the yaw turns it at the view's pitch and roll
    // (0 when the entry shows no model).
    void CentreEntryOnBounds(size_t index);
    float DistanceToShowWhole(size_t index) const;
    void ClearEntries();
    void ClearAnimations();
    void Release();

    int GetScene() const { return m_scene; }
    const std::vector<ModelViewEntry>& GetEntries() const { return m_entries; }
    float GetFov() const { return m_fov; }  // degrees across the view's width
    float GetDistance() const { return m_distance; }
    float GetYaw() const { return m_yaw; }
    float GetPitch() const { return m_pitch; }
    const vec3& GetModelOffset() const { return m_modelOffset; }
    const vec3& GetCameraPosition() const { return m_cameraPosition; }

private:
    struct Animation {
        int handle = -1;
        std::string file;
    };
    void ReleaseEntry(ModelViewEntry& entry);
    void Pose();

    int32_t m_scene = -1;
    int32_t m_manualPose = 0;
    std::vector<ModelViewEntry> m_entries;
    std::vector<Animation> m_animations;
    float m_fov = 30.0f, m_distance = 10.0f, m_pitch = 0.0f, m_yaw = 0.0f, m_roll = 0.0f;
    int32_t m_lockPitch = 1, m_lockYaw = 0, m_lockZoom = 0;
    vec3 m_cameraPosition;
    vec3 m_modelOffset;
};
