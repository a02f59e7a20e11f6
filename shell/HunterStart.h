#pragma once
// How a player's hunter enters a game: its creation record from the selected
// profile (model, skin, items, skills), the items the match allows, and its start
// position: the point picked on the level map, moved to the nearest place that is
// inside the level, clear of dense trees and clear of tree obstacles.
//
// The start-position test at (X, Z) with radius R (its argument x 10):
//   refused outside -HX + R .. HX - R and -HZ + R .. HZ - R (HX, HZ: the level's
//   half-extents); then at P = (X, ground + 0.01, Z) refused when any tree-density
//   cell of value 2 or 3 lies in the square of R around P, or a tree obstacle lies
//   within R of P.
// The search clamps the point into the level; when the test refuses it, rings of
// growing size d = 1, 2, ... 4999 around it are tried, each from its lowest row
// (dz) and lowest column (dx) up, in steps of d (1000 from d = 1000 on); the
// first point the test accepts is taken, else the clamped point stays (a debug
// line says so).
#include <functional>
#include <vector>

#include "engine/core/Math.h"

class CDatabase;
class CHunterInitData;
class CPlayableLevel;
class CPlayerProfile;
class CProfile;
struct CHunterItemName;

// What the start-position search asks of the level.
class CStartGround {
public:
    virtual ~CStartGround() = default;
    // The level spans -HalfX..HalfX and -HalfZ..HalfZ.
    virtual float GetHalfX() const = 0;
    virtual float GetHalfZ() const = 0;
    virtual float GetGroundHeight(float x, float z) const = 0;
    // The share (0..1) of tree-density cells of `value` in the square of `radius`
    // around p.
    virtual float GetDensityShare(const vec3& p, float radius, int value) const = 0;
    // Non-zero when a tree obstacle lies within radius of p.
    virtual int HasTreeObstacle(const vec3& p, float radius) const = 0;
};

// A playable level as the search sees it.
class CLevelStartGround : public CStartGround {
public:
    explicit CLevelStartGround(CPlayableLevel& level) : m_level(level) {}
    float GetHalfX() const override;
    float GetHalfZ() const override;
    float GetGroundHeight(float x, float z) const override;
    float GetDensityShare(const vec3& p, float radius, int value) const override;
    int HasTreeObstacle(const vec3& p, float radius) const override;

private:
    CPlayableLevel& m_level;
};

// The search's radius argument and the factor the test applies to it.
constexpr float kStartRadiusArgument = 10.0f;
constexpr float kStartRadiusFactor = 10.0f;
constexpr float kStartRingLimit = 5000.0f;
constexpr float kStartRingWideStep = 1000.0f;

// 1 when (x, z) is a good start with radius argument a (see above).
int IsGoodStartPosition(const CStartGround& ground, float x, float z, float a);
// Moves the record's X and Z to a good start (see above); always 1.
int FindStartPosition(const CStartGround& ground, CHunterInitData& record);

// A point picked on the level map (fractions U and V of its width and height; Z
// falls as V grows) in world units.
float MapPointToWorldX(const CPlayableLevel& level, float u);
float MapPointToWorldZ(const CPlayableLevel& level, float v);

// Erases every item that has no item profile in the database or that `allowed`
// refuses, keeping the order of the rest.
void RemoveDisallowedItems(std::vector<CHunterItemName>& items, const CDatabase& database,
                           const std::function<int(const CProfile& item)>& allowed);

// The profile's hunter as a creation record: model, skin, items with their
// values, skills; start at (0, 0). The caller names the player agent.
void FillHunterInitData(const CPlayerProfile& profile, CHunterInitData& record);
