#pragma once
// CChairItem (item type 13, "Tripod"): a tripod chair, set up and taken down as a
// blind is. The hunter climbs up and sits on its seat, high over the ground: the
// structure's "@chair" helper point, else HunterHeight above the ground. Up there
// he neither walks nor falls, he looks around within the profile's look limits
// (MinYawLook..MaxYawLook around the tripod's facing, MinPitchLook..MaxPitchLook),
// and he climbs down where he stood before he climbed up.
#include "items/BlindItem.h"

class CChairItem : public CItemKind<CBlindItem, kItemTripod, 3> {
public:
    using CItemKind::CItemKind;

    void Update() override;
    // "@hunter" ("@hunter_Hands" for the hands) of the structure, else its place.
    vec3 GetHunterHelper(int hands) override;
    int Enter() override;
    void Leave(const vec3& near) override;
};
