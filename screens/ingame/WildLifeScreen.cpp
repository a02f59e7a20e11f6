/*
 * Runs the wildlife remote control over the shell's observation camera. While shown, Update
 * mirrors the camera's roam and slow-motion flags into the check boxes, enables the six camera
 * buttons only while roaming is off, writes two lines about the camera's target and sends each
 * held camera button's action every frame. Commands and the left and right keys send single
 * actions through Act, which does nothing without both a camera and a match.
 * DescribeWildLifeAnimal builds the two lines from plain values.
 */
#include "screens/ingame/WildLifeScreen.h"

#include <cmath>

#include "agents/AgentInitData.h"
#include "agents/AgentKind.h"
#include "animals/AnimalAgent.h"
#include "animals/Antler.h"
#include "common/CheckedFormat.h"
#include "common/Localization.h"
#include "data/AnimalResource.h"
#include "gui/CheckBox.h"
#include "gui/ScreenIds.h"
#include "gui/TextControl.h"
#include "gui/VirtualKeys.h"
#include "match/HunterEngine.h"
#include "match/ObservationCamera.h"
#include "match/PlayerView.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"

namespace {

constexpr const char* const kWildLifeGenders[3] = {"Male", "Female", "Fawn"};
constexpr const char* const kWildLifeAntlerTypes[4] = {"Typical", "Non-Typical", "Spike", "Special"};

}  // namespace

// Example: "Buck", a deer, gender 0, weight 183.6, antler type 0, 4 points and 9 in all give "Buck
// <gender>, 184 lb" and "<type> 4-points (9 total)". A non-deer gets only its name, a negative
// weight is left out, and the second line appears only for gender 0 with an antler type below 4.
WildLifeDescription DescribeWildLifeAnimal(const char* name, bool isDeer, int gender, float weight,
                                           int antlerType, int points, int totalPoints) {
    WildLifeDescription text;
    text.line1 = name ? name : "";
    if (!isDeer)
        return text;
    if (gender >= 0 && gender < 3)
        text.line1 += std::string(" ") + Localize("[Gender_Deer_%s]", kWildLifeGenders[gender]);
    if (weight >= 0.0f)
        text.line1 += ", " + std::to_string(static_cast<int>(std::lround(weight))) + " lb";
    if (gender == 0 && antlerType >= 0 && antlerType < 4) {
        const std::string type = Localize("[antler_type_%s]", kWildLifeAntlerTypes[antlerType]);
        text.line2 = points <= 0 ? type
                                 : FormatChecked("%s %d-points (%d total)", type.c_str(), points,
                                                 totalPoints);
    }
    return text;
}

CObservationCamera* CWildLifeScreen::Camera() const {
    return Shell().GetObservationCamera();
}

void CWildLifeScreen::Act(int action) {
    CObservationCamera* camera = Camera();
    CHunterEngine* match = Shell().GetMatch();
    if (camera && match)
        camera->Action(action, *match);
}

int CWildLifeScreen::Init() {
    BaseControl::Init();
    return 1;
}

void CWildLifeScreen::Update(float seconds) {
    BaseControl::Update(seconds);
    CObservationCamera* camera = Camera();
    if (!IsShown() || camera == nullptr)
        return;
    if (auto* box = dynamic_cast<CheckBox*>(FindControl(IDC_CHECKBOX_QR_WILDLIFE_ROAM, 1)))
        box->SetChecked(camera->GetWander());
    if (auto* box = dynamic_cast<CheckBox*>(FindControl(IDC_CHECKBOX_QR_WILDLIFE_SLOWMO, 1)))
        box->SetChecked(camera->GetSlowMotion());
    // Pairs each camera button with the action it sends for every frame it shows pressed.
    const struct {
        int id, action;
    } buttons[] = {{IDC_BUTTON_QR_WILDLIFE_CAM_UP, 8},     {IDC_BUTTON_QR_WILDLIFE_CAM_DOWN, 9},
                   {IDC_BUTTON_QR_WILDLIFE_CAM_LEFT, 6},   {IDC_BUTTON_QR_WILDLIFE_CAM_RIGHT, 7},
                   {IDC_BUTTON_QR_WILDLIFE_CAM_ZOOM_IN, 10}, {IDC_BUTTON_QR_WILDLIFE_CAM_ZOOM_OUT, 11}};
    for (const auto& b : buttons)
        if (BaseControl* button = FindControl(b.id, 1))
            button->SetEnabled(!camera->GetWander(), 0);
    WildLifeDescription text;
    // An invalid target, or one the player's view cannot find, leaves both lines empty.
    const CAgent* agent =
        camera->GetTarget().IsValid() ? Player().FindAgent(camera->GetTarget()) : nullptr;
    if (agent) {
        const auto* animal = dynamic_cast<const CAnimalAgent*>(agent);
        // A deer is an animal agent whose GetType(3) is kAgentDeer; any other agent shows only its
        // name.
        const bool deer = animal && agent->GetType(3) == kAgentDeer;
        float weight = -1.0f;
        // An antler type of 4 is out of range, so a deer without antlers gets no second line;
        // weight stays -1 and is left out without a resource.
        int antlerType = 4, points = 0, total = 0;
        if (deer) {
            const int gender = animal->GetGender();
            const CAnimalInitData* data = animal->GetAnimalData();
            // A non-finite Value4 counts as 0; the size then sets the weight between the gender's
            // bounds, e.g. min 100, max 200 and size 0.3 give 130 lb.
            const float size = data && std::isfinite(data->Value4) ? std::clamp(data->Value4, 0.0f, 1.0f) : 0.0f;
            if (const CAnimalResource* profile = animal->GetResource()) {
                const AnimalSize& bounds = profile->Size();
                weight = bounds.MinWeight[gender] + size * (bounds.MaxWeight[gender] - bounds.MinWeight[gender]);
            }
            if (const CAntler* antler = animal->GetAntler()) {
                antlerType = static_cast<int>(antler->GetDescription().type);
                points = antler->GetDescription().typicalPoints;
                total = antler->GetDescription().totalPoints;
            }
        }
        text = DescribeWildLifeAnimal(agent->GetName(), deer, animal ? animal->GetGender() : -1,
                                      weight, antlerType, points, total);
    }
    if (auto* line = dynamic_cast<TextControl*>(FindControl(IDC_TEXT_QR_WILDLIFE_LINE1, 1)))
        line->SetText(text.line1.c_str());
    if (auto* line = dynamic_cast<TextControl*>(FindControl(IDC_TEXT_QR_WILDLIFE_LINE2, 1)))
        line->SetText(text.line2.c_str());
    // While roaming, held buttons send nothing; the lines are still written first.
    if (camera->GetWander())
        return;
    for (const auto& b : buttons)
        if (BaseControl* button = FindControl(b.id, 1); button && button->IsShownPressed())
            Act(b.action);
}

void CWildLifeScreen::OnCommand(BaseControl* control) {
    BaseControl::OnCommand(control);
    CObservationCamera* camera = Camera();
    if (control == nullptr || camera == nullptr)
        return;
    // The roam box and its off text both send 1 while roaming and 0 otherwise; slow motion sends 3
    // when on, 2 when off.
    switch (control->GetId()) {
        case IDC_BUTTON_QR_WILDLIFE_ANIMAL_NEXT: Act(4); break;
        case IDC_BUTTON_QR_WILDLIFE_ANIMAL_PREV: Act(5); break;
        case IDC_CHECKBOX_QR_WILDLIFE_ROAM:
        case IDC_TEXT_QR_WILDLIFE_ROAM_OFF: Act(camera->GetWander() ? 1 : 0); break;
        case IDC_CHECKBOX_QR_WILDLIFE_SLOWMO:
        case IDC_TEXT_QR_WILDLIFE_SLOWMO_OFF: Act(camera->GetSlowMotion() ? 3 : 2); break;
        default: break;
    }
}

// Left sends the previous-animal button's action and Right the next one's, even while the screen
// is hidden.
void CWildLifeScreen::OnKeyDown(int key) {
    BaseControl::OnKeyDown(key);
    if (key == kVkLeft)
        Act(5);
    else if (key == kVkRight)
        Act(4);
}
