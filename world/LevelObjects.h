#pragma once
// The records of a created level's named objects, which other agents take over:
// train cars and cars (their objects leave the level; the train and car agents
// make their own), bottles (the bottle agents), hotspots (the level agent), and
// the wind that turns the windmills.
#include <string>
#include <vector>

#include "engine/core/Math.h"

class C3DObject;

// A train part found on the level: "@locomotive_engine" or "@locomotive_cargo".
struct CTrainCarPlacement {
    int objectId = 0;  // the level data's id of the object's kind
    vec3 position;
    mat3 orientation;
    int cargo = 0;      // 1 for a cargo car, 0 for an engine
    std::string model;  // the object's model file
};

// A car found on the level ("@car").
struct CCarPlacement {
    int objectId = 0;
    vec3 position;
    mat3 orientation;
    std::string model;
};

// One kind of bottle: the whole and the broken model (resource handles held by the
// level until it is destroyed).
struct CBottleType {
    int objectId = 0;
    int firstModel = -1;
    int secondModel = -1;
};

// Where a bottle stands ("@bottle").
struct CBottlePlacement {
    vec3 position;
    mat3 orientation;
};

// An object that draws animals ("@hotspot"): the animal names of its helper's
// custom text and the seconds until it next calls them.
struct CHotspot {
    C3DObject* object = nullptr;
    float attractionTimer = 0.0f;
    std::vector<std::string> animals;
};

// The match's wind as the windmills see it; absent while no match agent gives one.
struct CLevelWind {
    int present = 0;
    float angle = 0.0f;     // degrees, the wind's heading
    float strength = 0.0f;  // 0..1
};
