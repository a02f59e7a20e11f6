#pragma once
// The engine handle and its services block: the one door through which the game
// reaches the engine. It stands above the engine's groups (core, world, gfx,
// render, net) and makes their services. Its ground, which those services are
// handed, is the engine context (engine/core/EngineContext.h): what the engine
// was made with, the log and the disk, the close request and the quit code, the
// message pump and the front-ends' report lines.
#include <memory>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/core/SetupData.h"

class CLog;
class CDisk;
class CGrfx;
class CSndfx;
class CInput;
class CEngineInterface;
class CRenderContext;
class CWindowFrontEnd;

// The services block: main window, engine interface object, log, disk, graphics,
// sound, input.
struct CServices {
    void* mainWindow = nullptr;
    CEngineInterface* engine = nullptr;
    CLog* log = nullptr;
    CDisk* disk = nullptr;
    CGrfx* grfx = nullptr;
    CSndfx* sndfx = nullptr;
    CInput* input = nullptr;
};

class CZelvo : public CEngineContext {
public:
    // Made by CreateZelvo, which builds the services with Init.
    CZelvo(const char* title, const char* rootFolder, MessageCallback pump, bool dedicated,
           const tagSetupData* setup);
    // Destroys the services, the last made first.
    ~CZelvo();
    CZelvo(const CZelvo&) = delete;
    CZelvo& operator=(const CZelvo&) = delete;

    // Builds the services; false when one could not be created.
    bool Init();

    // The services block (never null; its services are null before Init).
    CServices* GetServices() { return &m_services; }
    // Per-frame input call: refreshes input state after the frame was drawn.
    void UpdateInput();
    // End-of-loop call: 0 when all went well (an engine that was made always has
    // its services).
    int EndLoop() { return 0; }
    // The windowed front-end, null while the engine runs headless (see
    // engine/gfx/WindowFrontEnd.h for when Init opens it).
    CWindowFrontEnd* GetWindowFrontEnd() const { return m_window.get(); }
    // Closes the window and the sound device for good: the engine runs headless
    // from now on (the main window of the services block becomes null), and the
    // 3D renderer that drew in the window's context goes with it.
    void ReleaseWindow();

private:
    // The window of a player's copy when the options ask for one, and the log
    // line of the sound device when there is none.
    void OpenFrontEnd();
    // The 3D renderer of a player's copy with a window or "-Render", and the
    // front-end line that names it or says why there is none ("*** 3D view: ...").
    void OpenRenderer();
    // Closes the window, the renderer drawing in its context first.
    void CloseWindow();
    // Tells the graphics and input services the window they show in and read
    // from (null: none).
    void AttachWindow(CWindowFrontEnd* window);

    // The services the block points at, owned here (the log and the disk by the
    // engine's ground); the destructor ends them the last made first.
    struct OwnedServices {
        std::unique_ptr<CGrfx> grfx;
        std::unique_ptr<CSndfx> sndfx;
        std::unique_ptr<CInput> input;
        std::unique_ptr<CEngineInterface> engine;
    };

    CServices m_services;
    OwnedServices m_owned;
    std::unique_ptr<CWindowFrontEnd> m_window;
    bool m_windowDrawer = false;  // the world's scene drawer draws in the window's context
};

// Creates the engine and its services: the window title, the root data folder
// ("Game"), the program instance and main window (null while there is none; kept
// in the services block), the program's message pump (may be null), the
// dedicated-server flag and the setup record (null: all zero).
CZelvo* CreateZelvo(const char* title, const char* rootFolder, void* instance, void* mainWindow,
                    MessageCallback pump, int dedicated, const tagSetupData* setup);
// Destroys the engine and its services (null is allowed).
void DestroyZelvo(CZelvo* engine);

// Gives an engine a renderer on the context as its world's scene drawer, unless
// it is a dedicated server; *description (may be null) then says what draws.
// False with the reason when there is no context or the renderer cannot be
// made on it; the engine then keeps its books only.
bool EnableRendering(CZelvo& engine, std::unique_ptr<CRenderContext> context,
                     std::string* description, std::string* error);
// The same with the headless context (an EGL context on the software driver).
bool EnableHeadlessRendering(CZelvo& engine, std::string* error,
                             std::string* description = nullptr);
