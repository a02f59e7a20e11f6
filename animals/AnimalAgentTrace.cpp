// The animal's movement trace for the debug log: its place, its antler and its
// model scale, the first time and after every 2 m it moved, where it died, and
// where it breathed out a cloud, on every peer and in a playback alike.
#include <cmath>
#include <cstdio>

#include "animals/AnimalAgent.h"
#include "animals/Antler.h"
#include "common/ProgramContext.h"
#include "data/AnimalVocabulary.h"
#include "engine/core/Log.h"

namespace {

constexpr float kAnimalTraceStep = 20.0f;  // world units between two lines of the trace

// The log to write an event of the animal's trace to and where the animal
// stands: null while debug lines are left out or the animal has no body at a
// finite place.
CLog* AnimalEventTraceLog(const CAnimalAgent& animal, vec3* at) {
    CLog* log = GetGameLog();
    if (!log || !animal.Body() || !(log->GetOutputMode() & CLog::kOutDebug))
        return nullptr;
    *at = animal.BodyPosition();
    return std::isfinite(at->x) && std::isfinite(at->z) ? log : nullptr;
}

}  // namespace

void CAnimalAgent::TraceMovement() {
    CLog* log = GetGameLog();
    if (!log || !Body())
        return;
    const vec3 at = BodyPosition();
    const float dx = at.x - m_tracedPlace.x, dz = at.z - m_tracedPlace.z;
    if (m_traced && !(dx * dx + dz * dz >= kAnimalTraceStep * kAnimalTraceStep))
        return;
    if (!std::isfinite(at.x) || !std::isfinite(at.z))
        return;
    m_traced = 1;
    m_tracedPlace = at;
    // The line is written only while debug lines are on: nothing is formatted for
    // a log that drops it (the place is kept either way).
    if (!(log->GetOutputMode() & CLog::kOutDebug))
        return;
    char antler[96] = "no antler";
    if (m_antler) {
        const AntlerDescription& d = m_antler->GetDescription();
        const char* type = d.type < uint32_t(kAntlerTypeCount) ? kAntlerTypeNames[d.type] : "?";
        std::snprintf(antler, sizeof antler, "antler %s, %d points, score %.2f", type,
                      d.totalPoints, double(d.score));
    }
    // Metres over the ground plane (world units are tenths of a metre); the
    // model scale, which the deer's gaits grow with, ends the line.
    log->Debug("[trace] %s_%s(%d) at %.1f, %.1f m, %s, scale %.3f", GetName(),
               kAnimalGenderNames[m_gender], GetRef().index, double(at.x * 0.1f),
               double(at.z * 0.1f), antler, double(m_modelScale));
}

void CAnimalAgent::TraceDeath() {
    vec3 at;
    CLog* log = AnimalEventTraceLog(*this, &at);
    if (!log)
        return;
    log->Debug("[trace] %s_%s(%d) died at %.1f, %.1f m", GetName(), kAnimalGenderNames[m_gender],
               GetRef().index, double(at.x * 0.1f), double(at.z * 0.1f));
}

void CAnimalAgent::TraceBreath(int velocityType) const {
    vec3 at;
    CLog* log = AnimalEventTraceLog(*this, &at);
    if (!log)
        return;
    const char* gait = velocityType >= 0 && velocityType < kVelocityTypeCount
                           ? kVelocityTypeNames[velocityType]
                           : "?";
    log->Debug("[trace] %s_%s(%d) breathes out at %.1f, %.1f m, gait %s", GetName(),
               kAnimalGenderNames[m_gender], GetRef().index, double(at.x * 0.1f),
               double(at.z * 0.1f), gait);
}
