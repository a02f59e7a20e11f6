#pragma once
// A scene: the set of objects drawn together, with its own camera and the level
// created in it (if any). Scene 0 is the world and always exists; other scenes
// (model views, the trophy room) are made and released by the interface.
//
// Drawing a scene always keeps books of what is drawn (which objects, into which
// rectangle, with which field of view), which tests read. When the world services
// have a scene drawer (the 3D renderer, engine/render/SceneRenderer.h, made for
// "-Render" or a window), every draw also reaches it and the scene's pixels go
// into the graphics service's framebuffer under whatever the interface draws
// next; without one (a dedicated server, a headless run) nothing is rasterised.
#include <vector>

#include "engine/world/Camera.h"

class CWorldServices;

struct CDrawRecord {
    int scene = 0;
    int frame = 0;                                   // counts the draw calls of the engine
    float left = 0, top = 0, right = 1, bottom = 1;  // relative screen rectangle
    float fov = 0;
    vec3 cameraPosition;
    std::vector<int> objects;  // ids of the objects drawn, ascending
};

// What draws scenes for real. The world services own it and call it for every
// booked draw, after the booking.
class CSceneDrawer {
public:
    virtual ~CSceneDrawer() = default;
    // Draws the scene of the record into its rectangle (relative to the
    // framebuffer) with its field of view and the scene's camera.
    virtual void DrawScene(CWorldServices& world, const CDrawRecord& record) = 0;
    // A level was released (its handle names none from now on): what the drawer
    // made of it may go.
    virtual void OnLevelReleased(CWorldServices& world, int levelHandle) {
        (void)world;
        (void)levelHandle;
    }
};

class CScene {
public:
    // Made by the world services (CWorldServices::CreateScene).
    explicit CScene(int id) : m_id(id) {}
    int GetId() const { return m_id; }
    // The scene's own camera.
    CCamera& GetCamera() { return m_camera; }
    const CCamera& GetCamera() const { return m_camera; }
    // The level created in this scene, -1 when none.
    int GetLevel() const { return m_level; }
    void SetLevel(int levelHandle) { m_level = levelHandle; }  // -1: none

private:
    int m_id;
    int m_level = -1;
    CCamera m_camera;
};
