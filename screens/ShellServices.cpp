/*
 * Implements the non-virtual requests of CShellServices on top of its virtual getters. Each
 * request reaches the local hunter, the spectator's body or the level's weather through GetMatch,
 * and does nothing when any link of that chain is null. The selected profile is found by combining
 * GetProfiles with GetSelectedProfileIndex.
 */
#include "screens/ShellServices.h"

#include "agents/FPSBody.h"
#include "agents/HunterAgent.h"
#include "agents/HunterCamera.h"
#include "agents/HunterInventory.h"
#include "agents/MovableAgent.h"
#include "match/HunterEngine.h"
#include "profile/PlayerProfile.h"
#include "world/PlayableLevel.h"
#include "world/WeatherEffects.h"

CPlayerProfile* CShellServices::GetSelectedProfile() {
    std::vector<CPlayerProfile>& list = GetProfiles();
    const int index = GetSelectedProfileIndex();
    // Both -1 and an index past the end give null; the cast to size_t comes only after the sign
    // check.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    // The pointer points into the vector, so it is valid only until the profile list is resized.
    return &list[static_cast<size_t>(index)];
}

// ---- the local player's requests

CHunterAgent* CShellServices::RequestedHunter() {
    CHunterEngine* match = GetMatch();
    return match ? match->GetLocalHunterAgent() : nullptr;
}

void CShellServices::PlayTaunt(int index) {
    if (CHunterAgent* hunter = RequestedHunter())
        hunter->Taunts().PlayTaunt(index, 0);
}

void CShellServices::EndHuntIntro() {
    if (CHunterAgent* hunter = RequestedHunter())
        hunter->Camera().EndHuntIntro();
}

void CShellServices::SetHunterCameraMode(int mode) {
    if (CHunterAgent* hunter = RequestedHunter())
        hunter->Camera().SetMode(mode);
}

void CShellServices::ClearGestureRequest() {
    if (CHunterAgent* hunter = RequestedHunter())
        hunter->Inventory().ClearGestureRequest();
}

void CShellServices::SetHunterControls(int value) {
    if (CHunterAgent* hunter = RequestedHunter())
        hunter->SetAllControls(value);
}

CFPSBody* CShellServices::RequestedSpectatorBody() {
    CHunterEngine* match = GetMatch();
    // The spectator must exist and have a body; if either is missing, the request ends here.
    CMovableAgent* spectator = match ? match->GetLocalSpectatorAgent() : nullptr;
    return spectator ? spectator->GetBody() : nullptr;
}

void CShellServices::PlaceSpectator(const vec3& position) {
    if (CFPSBody* body = RequestedSpectatorBody())
        body->SetPosition(position);
}

void CShellServices::TurnSpectator(float pitch, float heading) {
    if (CFPSBody* body = RequestedSpectatorBody()) {
        body->SetPitch(pitch);
        body->SetHeading(heading);
    }
}

void CShellServices::SetWeatherLevelValue(float value) {
    CHunterEngine* match = GetMatch();
    CLevelResource* world = match ? match->GetWorld() : nullptr;
    // There are three links to follow: the match's world, its playable level, and that level's
    // weather.
    CPlayableLevel* level = world ? CPlayableLevel::Of(*world) : nullptr;
    if (CWeatherEffects* weather = level ? level->GetWeather() : nullptr)
        weather->SetLevelValue(value);
}

void CShellServices::UseSelectedControls() {
    CHunterEngine* match = GetMatch();
    const CPlayerProfile* profile = GetSelectedProfile();
    // Both a match and a selected profile are needed; the profile's controls are passed as a
    // pointer to their data.
    if (match && profile)
        match->UpdateControlBindings(profile->controls.data());
}
