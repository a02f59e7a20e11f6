#pragma once
// The trophy room's 3D side: the room model and the nine stands on which the
// trophies of the selected player profile stand, three species by three classes.
//
//   stand = row x 3 + column; row: 0 Whitetail, 1 Blacktail, 2 Mule deer;
//   column: 0 typical (and spike), 1 non-typical, 2 antlerless (special, no
//   antler, general); a row or column of 3 gives stand 9, "no stand".
//
// The room file "Data\Interface\3D\Common\trophyroom.j3d" carries a helper point
// per stand ("Base WTD typical" .. "Base MD antlerless": where the trophy stands)
// and one per camera place ("Camera WTD typical" ..: the camera's position, its
// direction as the helper's N axis and its up vector as V).
//
// The UI manager keeps one scene for the run; the switch to the trophy room
// loads the room and fills the stands behind its loading screen, the trophy room
// screen then reads and changes the current stand, and its cleanup releases the
// room. The stands keep the indices of their trophies in the profile's list,
// which only DeleteSelected changes while the room is open.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class C3DObject;
class CAnimalResource;
class CAntler;
class CDatabase;
class CLoadingListener;
class CWorldServices;
struct TrophyRecord;

inline constexpr int kTrophyStandCount = 9;
inline constexpr int kNoTrophyStand = 9;
inline constexpr float kTrophyStandYaw = 200.0f;
inline constexpr const char* kTrophyRoomFile = "Data\\Interface\\3D\\Common\\trophyroom.j3d";

// The stand's helper names, by stand index 0..8 (null outside).
const char* TrophyStandBaseNode(int stand);
const char* TrophyStandCameraNode(int stand);
// The stand column of an antler type: 0 for typical and spike, 1 non-typical,
// 2 special, no antler and general; 3 (no stand) for any other number.
int TrophyStandColumn(int antlerType);
// The stand row of a species (without regard to case): 0 "Whitetail",
// 1 "Blacktail", 2 "MuleDeer"; 3 for any other name.
int TrophyStandRow(const char* species);
// row x 3 + column, 9 when either is outside 0..2.
int TrophyStandIndex(int row, int column);

struct TrophyStand {
    TrophyStand();
    ~TrophyStand();
    TrophyStand(TrophyStand&&) noexcept;
    TrophyStand& operator=(TrophyStand&&) noexcept;

    // The profile indices of the stand's trophies, in placing order.
    std::vector<int> trophies;
    int selection = -1;     // the shown entry of trophies, -1 none
    int placedObject = -1;  // engine object of the shown trophy, -1 none
    int builtSelection = -1;
    int nodeHelper = -1;  // the base helper's index in the room model, -1 none
    vec3 nodePosition;
    mat3 nodeOrientation;
    CAnimalResource* animal = nullptr;
    std::unique_ptr<CAntler> antler;
    float yaw = kTrophyStandYaw;
};

class CTrophyRoomScene {
public:
    // The scene works on these trophies (normally the selected profile's list)
    // and the world services of the engine; the database gives the species.
    CTrophyRoomScene();
    virtual ~CTrophyRoomScene();
    CTrophyRoomScene(const CTrophyRoomScene&) = delete;
    CTrophyRoomScene& operator=(const CTrophyRoomScene&) = delete;

    // Loads the room model into scene 0 and finds the stands' base helpers; the
    // camera goes to the origin. Without the file the room has no object, the
    // stands no nodes and no models (logged), and the screen still works.
    void LoadRoom(CWorldServices* world);
    // Places the trophies on the stands (the last listed trophy's stand becomes
    // current), loads the resources of the species that have trophies with the
    // listener's progress (begin, phase 2 fractions up to 1.0, end) and the hit
    // marks' texture, and builds the shown trophy of every stand (dressed by
    // DressTrophy, with the database's item profiles naming the hits' weapons).
    void Populate(std::vector<TrophyRecord>* trophies, CDatabase* database,
                  CLoadingListener* progress);
    // Frees the room and every stand's trophy; the stands are reset.
    virtual void Release();

    // Builds the shown trophy of one stand (-1: every stand): rebuilt when its
    // selection changed or force is set; a stand without a placed object is
    // always looked at.
    void BuildStandModels(int stand, int force);
    // Turns the shown trophy of a stand by the given degrees.
    void TurnStand(int stand, float degrees);
    // Removes the selected trophy of the current stand from the profile's list
    // and renumbers every stand's entries; rebuilds the current stand. False
    // when the current stand shows no trophy.
    bool DeleteSelected();

    // The current stand's row and column follow the index (0..8) and back.
    void SetStandIndex(int stand);
    void SetRowColumn(int row, int column);
    int GetStandIndex() const { return m_current; }
    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    TrophyStand& Stand(int i) { return m_stands[static_cast<size_t>(i)]; }
    const TrophyStand& Stand(int i) const { return m_stands[static_cast<size_t>(i)]; }
    // The shown trophy of a stand 0..8, null when it shows none.
    const TrophyRecord* SelectedTrophy(int stand) const;
    // The profile index of the shown trophy, -1 none.
    int SelectedProfileIndex(int stand) const;

    int GetRoomObject() const { return m_roomObject; }
    int IsLoaded() const { return m_loaded; }
    CWorldServices* World() const { return m_world; }
    std::vector<TrophyRecord>* Trophies() const { return m_trophies; }
    // The room's helper by name: position and frame in the world; false when the
    // room or the helper is missing.
    bool FindRoomNode(const char* name, vec3* position, mat3* orientation) const;

private:
    void ResetStand(TrophyStand& stand);
    void ReleaseStandObject(TrophyStand& stand);
    void BuildStand(int index, int force);
    void PoseStand(int index);

    CWorldServices* m_world = nullptr;
    std::vector<TrophyRecord>* m_trophies = nullptr;
    CDatabase* m_database = nullptr;  // the species and items, set by Populate
    int m_roomObject = -1;
    int m_roomResource = -1;
    int m_markTexture = -1;  // the hit marks' texture, loaded by Populate
    int m_current = 0;
    int m_row = 0;
    int m_column = 0;
    int m_loaded = 0;
    std::vector<TrophyStand> m_stands;
};
