#pragma once
// CAnimalSenses: what an animal perceives, a part of CAnimalAgent that owns that
// state: the agents it senses (the peer tells of them), its attention, the sense
// factors at the least and the most attention, the look and sniff clocks, the
// blackout of each sense after a stimulus, the sounds heard and still on their
// way, and the attraction it follows with the attractants it refused for good.
//
// Each frame of the authority Update looks, sniffs and listens (each sense unless
// its blackout runs, or always while the animal flees) and hands what it met to
// the animal's reactions: OnSeen, OnSmelled, OnHeard, OnSmellAttract and
// OnCallAttract, which a species may override. The reactions write back the
// stimulus, the blackouts and the attraction through the setters below. While the
// match's "No Fear Animals" cheat is on, no hunter is handed to the fright
// reactions (OnSeen, OnSmelled, OnHeard); his attractants and calls still draw.
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "animals/HeardSounds.h"
#include "engine/core/Math.h"

class CAgent;
class CAnimalAgent;
class CAnimalAttractant;
class CAnimalHunter;
class CMovableAgent;

class CAnimalSenses {
public:
    enum Sense : int { kVision = 0, kSmelling = 1, kHearing = 2 };

    explicit CAnimalSenses(CAnimalAgent& animal) : m_animal(animal) {}
    CAnimalSenses(const CAnimalSenses&) = delete;
    CAnimalSenses& operator=(const CAnimalSenses&) = delete;

    // ---- start
    // The sense factors at the least and the most attention from the globals, the
    // profile's senses, the level's view and the animal's value, with their lines
    // in the senses log.
    void ComputeFactors(float animalValue);
    // The first look and sniff at a random moment within their periods (two draws
    // of the global random numbers, the look first).
    void StartClocks();

    // ---- the agents sensed
    // A movable agent to sense (once), with the hunter whose calls and attractants
    // reach the animal (null for other agents).
    void AddTarget(CMovableAgent* agent, CAnimalHunter* hunter);
    void RemoveTarget(const CAgent* agent);
    const std::vector<CMovableAgent*>& GetTargets() const { return m_targets; }
    // Forgets the agents and the sounds on their way (the animal's Done).
    void Clear();

    // ---- each frame of the authority
    void Update();

    // ---- what the reactions write
    // A stimulus at a position: full attention.
    void MarkStimulus(const vec3& position);
    // The match time of the latest fright, or of the latest calming down (fleeing
    // to alert, alert to unaware).
    void StampStimulusTime(float now) { m_lastStimulusTime = now; }
    void SetAttention(float attention) { m_attention = attention; }
    // The position the animal looks at (a copy takes it from the status).
    void SetStimulusPosition(const vec3& position) { m_stimulusPosition = position; }
    void SetBlackout(int sense, float seconds) { m_blackout[sense] = seconds; }
    // Follows an attraction for `duration` seconds (source -1: a hotspot).
    void StartAttraction(const vec3& position, float duration, int32_t source);
    void StopAttraction() { m_attractionTimer = -1.0f; }
    // The sounds on their way are forgotten (a dead animal hears nothing).
    void ClearHeard() { m_heard.Clear(); }
    bool Rejected(int32_t id) const { return m_rejected.count(id) != 0; }
    // Whether the scent of a hotspot at a position reaches the animal: within the
    // scent distance, and within it times the wind factor (with its senses line).
    bool SmellsHotspot(const vec3& position) const;

    // ---- what it answers
    float GetAttention() const { return m_attention; }
    float GetLastStimulusTime() const { return m_lastStimulusTime; }
    const vec3& GetStimulusPosition() const { return m_stimulusPosition; }
    float GetAttractionTimer() const { return m_attractionTimer; }
    const vec3& GetAttractionPosition() const { return m_attractionPosition; }
    int32_t GetAttractionSource() const { return m_attractionSource; }
    float GetBlackout(int sense) const { return m_blackout[sense]; }
    const CHeardSoundQueue& GetHeardSounds() const { return m_heard; }
    // The factors at the animal's attention now.
    float GetSightFactor() const { return Lerp(m_sightFactor); }
    float GetSmellDistance() const { return Lerp(m_smellDistance); }
    float GetHearFactor() const { return Lerp(m_hearFactor); }
    float GetScentDistance() const { return Lerp(m_scentDistance); }
    // 1 - (1 - w) x SmellRadiusWindInfluence, w the share of the wind blowing
    // from the direction of the target.
    float WindFactor(const vec3& toTarget) const;

private:
    float Lerp(const float pair[2]) const { return pair[0] + m_attention * (pair[1] - pair[0]); }
    // Whether what the animal perceives of the target at an index may frighten it.
    bool Frightens(size_t target) const;
    void SenseVision();
    int LineOfSight(const vec3& from, const vec3& to) const;
    void SenseSmell();
    void SenseSmellAttract();
    void SenseHearing();
    void SenseCallAttract();
    void SenseCallsOf(CMovableAgent& agent, CAnimalHunter& hunter, float hearFactor,
                      float* heardUpTo);
    void HandleHeardSounds();
    // An attraction running while the animal flees: its source is rejected for
    // good.
    void RejectAttractionOnFright();
    // Only an unaware animal is drawn by an attractant; any other stops the one
    // drawing it (and rejects it for good when fleeing).
    bool OpenToAttraction();
    // Whether an attractant draws the animal: not refused, it attracts the animal
    // (at *position), and a draw of one in two wins (one in four against another
    // attraction running).
    bool DrawnBy(CAnimalAttractant* item, vec3* position);
    void LogFactor(const char* format, ...) const;

    CAnimalAgent& m_animal;
    float m_attention = 0.0f;
    vec3 m_stimulusPosition;
    float m_lastStimulusTime = 0.0f;
    float m_attractionTimer = -1.0f;
    vec3 m_attractionPosition;
    int32_t m_attractionSource = -1;
    std::set<int32_t> m_rejected;
    float m_sightFactor[2] = {};
    float m_smellDistance[2] = {};
    float m_scentDistance[2] = {};
    float m_hearFactor[2] = {};
    float m_lastVision = 0.0f, m_visionPeriod = 1.0f;
    float m_lastSmell = 0.0f, m_smellPeriod = 1.0f;
    float m_blackout[3] = {};  // vision, smell, hearing
    CHeardSoundQueue m_heard;
    std::vector<CMovableAgent*> m_targets;
    // For each sensed agent: the time of the latest sound and call taken from it
    // (a sound is heard once, however long its maker keeps it in its list), and
    // the agent as a hunter whose calls and attractants reach the animal (null
    // for others), cast once when it became a target rather than every frame.
    struct HeardUpTo {
        float sounds = -3.4e38f;
        float calls = -3.4e38f;
        CAnimalHunter* hunter = nullptr;
    };
    std::vector<HeardUpTo> m_heardUpTo;
    // The agents within sight of the last look (kept to spare an allocation).
    struct Sighting {
        CMovableAgent* agent = nullptr;
        vec3 position;
        float distance = 0.0f;
        float radius = 0.0f;
        float margin = 0.0f;
    };
    std::vector<Sighting> m_seen;
};
