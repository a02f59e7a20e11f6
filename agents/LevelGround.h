#pragma once
// CLevelGround: the running level's ground as the feet of hunters and horses use
// it: the ground type under a point and the marks they leave. The level agent
// (world/LevelAgent.h) implements it; the hunter's host hands it out.
#include "engine/core/Math.h"

class CLevelGround {
public:
    virtual ~CLevelGround() = default;

    // Whether a playable level stands; without one there is no ground to ask.
    virtual bool HasPlayableLevel() const = 0;
    // The scene id of the playable level's engine level, -1 without one.
    virtual int GetGroundSceneId() const = 0;
    // The level's ground type under a position (the level profile's types, 7 for
    // none); 7 without a playable level.
    virtual int GetGroundTypeAt(const vec3& position) const = 0;
    // Keeps a ground mark (footprint, track) near the camera and on the ground; the
    // layer is a ".lay" file's handle from GetMarkLayer.
    virtual void AddGroundMark(const vec3& position, const vec3& direction, float size,
                               float angle, int layer) = 0;
    // The layer of a ground mark's ".lay" file, loaded the first time; -1 when it
    // cannot be loaded.
    virtual int GetMarkLayer(const char* layerFile) = 0;
};
