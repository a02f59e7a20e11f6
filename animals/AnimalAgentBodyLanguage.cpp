// The animal as its body language asks it (CAnimalBodyLanguage::Animal): the
// animal's own answers, handed to the body language instead of the animal.
#include "animals/AnimalAgent.h"
#include "world/LevelAgent.h"

// Returns a reference through the animal's resource pointer, so the body language may ask for it
// only while the animal has its resource.
const CAnimalResource& CAnimalAgent::CBodyLanguageAnimal::Profile() const {
    return *m_animal.GetResource();
}

int CAnimalAgent::CBodyLanguageAnimal::Gender() const {
    return m_animal.GetGender();
}

const SeasonBehavior& CAnimalAgent::CBodyLanguageAnimal::Behavior() const {
    return m_animal.Behavior();
}

C3DObject* CAnimalAgent::CBodyLanguageAnimal::Object() const {
    return m_animal.GetObject();
}

float CAnimalAgent::CBodyLanguageAnimal::ModelScale() const {
    return m_animal.GetModelScale();
}

float CAnimalAgent::CBodyLanguageAnimal::InvModelScale() const {
    return m_animal.GetInvModelScale();
}

// Channel values are read and written on the animal under the same channel index.
float CAnimalAgent::CBodyLanguageAnimal::Channel(int channel) const {
    return m_animal.GetChannel(channel);
}

void CAnimalAgent::CBodyLanguageAnimal::SetChannel(int channel, float value) {
    m_animal.SetChannel(channel, value);
}

// Animation and morph states are looked up on the animal by index, and the pointer is handed back
// as the animal gives it.
AnimState* CAnimalAgent::CBodyLanguageAnimal::Animation(int animation) const {
    return m_animal.AnimationState(animation);
}

AnimState* CAnimalAgent::CBodyLanguageAnimal::Morph(int morph) const {
    return m_animal.MorphState(morph);
}

vec3 CAnimalAgent::CBodyLanguageAnimal::BodyPosition() const {
    return m_animal.BodyPosition();
}

float CAnimalAgent::CBodyLanguageAnimal::BodyHeading() const {
    return m_animal.BodyHeading();
}

float CAnimalAgent::CBodyLanguageAnimal::BodySpeed() const {
    return m_animal.BodySpeed();
}

float CAnimalAgent::CBodyLanguageAnimal::SpeedFactor() const {
    return m_animal.GetSpeedFactor();
}

float CAnimalAgent::CBodyLanguageAnimal::SwimDepth() const {
    return m_animal.GetSwimDepth();
}

// The animal answers with an integer, and any nonzero value counts as true here, as in IsLocal and
// HoldsHead.
bool CAnimalAgent::CBodyLanguageAnimal::IsSwimming() const {
    return m_animal.IsSwimming() != 0;
}

bool CAnimalAgent::CBodyLanguageAnimal::IsLocal() const {
    return m_animal.IsLocal() != 0;
}

// An animal counts as shown while it is visible or was visible, so one that has just left view is
// still treated as shown.
bool CAnimalAgent::CBodyLanguageAnimal::IsShown() const {
    return m_animal.IsVisible() || m_animal.WasVisible();
}

bool CAnimalAgent::CBodyLanguageAnimal::HoldsHead() {
    return m_animal.SpeciesHoldsHead() != 0;
}

// The three pointers pass through unchanged, so the animal's filter may rewrite the angles in
// place.
void CAnimalAgent::CBodyLanguageAnimal::FilterHeadAngles(float* pitch, float* yaw, float* roll) {
    m_animal.FilterHeadAngles(pitch, yaw, roll);
}

int CAnimalAgent::CBodyLanguageAnimal::FindBone(int area) const {
    return m_animal.FindBone(area);
}

// The ground the body language asks for is the animal's level agent.
CLevelGround* CAnimalAgent::CBodyLanguageAnimal::Ground() const {
    return m_animal.LevelAgent();
}

// Draws animals of the same type and name toward this one's body position and logs how many
// answered; each counts once when its hotspot attraction starts.
void CAnimalAgent::CBodyLanguageAnimal::CallOwnKind() {
    const int attracted = m_animal.AttractSameKind();
    m_animal.LogSense("scrape has attracted %d animals", attracted);
}
