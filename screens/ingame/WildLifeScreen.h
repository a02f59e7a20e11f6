#pragma once
// CWildLifeScreen: the remote control of the wildlife observation camera
// ("QR_InGameWildLife.sss"): next and previous animal, wander and slow motion on
// and off, the camera buttons held while wander is off, and two lines that
// describe the observed animal.
#include <string>

#include "screens/Screen.h"

class CObservationCamera;

// The two description lines of an animal: line 1 name, gender and weight, line 2
// (a male deer with antlers) its antler type and points.
struct WildLifeDescription {
    std::string line1, line2;
};
// gender 0 male, 1 female, 2 fawn; antlerType 0..3 (4: none); weight in lb (below
// 0: none shown); isDeer adds the gender, weight and antler parts.
WildLifeDescription DescribeWildLifeAnimal(const char* name, bool isDeer, int gender, float weight,
                                           int antlerType, int points, int totalPoints);

class CWildLifeScreen : public CScreen {
public:
    CWildLifeScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {}

    int Init() override;
    void Update(float seconds) override;
    void OnCommand(BaseControl* control) override;
    void OnKeyDown(int key) override;

private:
    CObservationCamera* Camera() const;
    void Act(int action);
};
