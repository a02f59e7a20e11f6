#pragma once
// CGPSBehavior: the screen of a GPS model. It rides on one of the GPS item's two
// models and, once a frame, shows a marker for every hunter of the match the GPS
// shows, and for the animals while markers of animals are shown, at their map
// points on the model's screen.
//
// The screen: the model's "horizontal" helper point is its top-left corner (the
// map's north-west) and the model's "vertical" helper point its bottom-right
// corner (the south-east); the screen's across axis is the "horizontal" point's
// right-hand axis, its down axis the rest of the diagonal. A map point (U, V) lies
// at top-left + across x U + down x V.
//
// Which markers show: the GPS's own hunter always (blinking, once a second), the
// other hunters when the match shows hunters on the GPS ("Show Hunters in GPS"),
// the animals while the "Super GPS" cheat is on (or the level's globals switch the
// "ShowSuperGPS" tweak on). A hunter in a set-up blind shows
// where the blind stands. A marker is the GPS profile's Model2 when it names one.
// A dedicated server draws nothing and shows no markers.
#include <vector>

#include "common/Serializable.h"
#include "engine/core/Math.h"
#include "world/ObjectBehavior.h"

class CAgent;
class CItem;

class CGPSBehavior : public CObjectBehavior {
public:
    // The behaviour type the GPS screens answer (after the world's own).
    static constexpr int kBehaviorGPS = 4;
    static constexpr float kMarkerOpacity = 1.0f;

    struct Marker {
        CObjectRef agent;
        int object = -1;  // the marker's model in the world, -1 when none
        int shown = 0;
        int blinking = 0;
        float u = 0.0f, v = 0.0f;  // the agent's map point
        vec3 position;             // on the screen
        float opacity = 0.0f;
    };

    CGPSBehavior() = default;
    // Releases the markers' models.
    ~CGPSBehavior() override;

    // Finds the screen's two helper points on the model it rides on and takes the
    // level's extent; false (the missing point logged) when it cannot work.
    bool Init(CItem* owner);
    int Update(float frameSeconds) override;
    int GetBehaviorType() const override { return kBehaviorGPS; }

    // Lets the markers' models go (the GPS is put away for good).
    void ReleaseMarkers();
    const std::vector<Marker>& GetMarkers() const { return m_markers; }
    // The point of the screen of a map point, on the model as it stands now.
    vec3 ScreenPoint(float u, float v) const;

private:
    // Whether the GPS shows this agent, and where (a hunter in a blind: the blind).
    bool IsShown(CAgent& agent) const;
    vec3 PlaceOf(CAgent& agent) const;
    void Place(Marker& marker, const vec3& position, float opacity, float blink);
    void AddNewMarkers(const std::vector<CAgent*>& agents);

    int m_horizontal = -1;
    int m_vertical = -1;
    CItem* m_owner = nullptr;
    std::vector<Marker> m_markers;
};
