#include "engine/Zelvo.h"

#include <string>

#include "engine/EngineInterface.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "engine/gfx/Input.h"
#include "engine/gfx/RenderContext.h"
#include "engine/gfx/Sndfx.h"
#include "engine/gfx/WindowFrontEnd.h"
#include "engine/render/SceneRenderer.h"
#include "engine/world/Resources.h"
#include "engine/world/SceneObject.h"

CZelvo::CZelvo(const char* title, const char* rootFolder, MessageCallback pump, bool dedicated,
               const tagSetupData* setup)
    : CEngineContext(title, rootFolder, pump, dedicated, setup) {}

CZelvo::~CZelvo() {
    // Reverse order of creation: the services built last may use the earlier ones
    // while they shut down. The window goes first: it hands the sound device back.
    CloseWindow();
    m_services.engine = nullptr;
    m_owned.engine.reset();
    if (m_owned.grfx)
        m_owned.grfx->SetModeListener(nullptr);
    m_services.input = nullptr;
    m_owned.input.reset();
    m_services.sndfx = nullptr;
    m_owned.sndfx.reset();
    m_services.grfx = nullptr;
    m_owned.grfx.reset();
    m_services.disk = nullptr;
    m_services.log = nullptr;
    CloseLogAndDisk();
}

bool CZelvo::Init() {
    if (GetLog())
        return true;  // already built
    OpenLogAndDisk();
    m_services.log = GetLog();
    m_services.disk = GetDisk();
    m_owned.grfx = std::make_unique<CGrfx>(*this);
    m_services.grfx = m_owned.grfx.get();
    m_owned.sndfx = std::make_unique<CSndfx>(*this);
    m_services.sndfx = m_owned.sndfx.get();
    m_owned.input = std::make_unique<CInput>(*this);
    m_services.input = m_owned.input.get();
    m_owned.engine = std::make_unique<CEngineInterface>(*this);
    m_services.engine = m_owned.engine.get();
    // Texture resources get their blit index from the graphics service.
    CGrfx* grfx = m_services.grfx;
    m_services.engine->Resources().SetTextureLookup(
        [grfx](const char* name) { return grfx->LoadTexture(name); });
    // Sounds on an object's channel are heard from the object's place.
    CEngineInterface* world = m_services.engine;
    m_services.sndfx->SetObjectLocator([world](int object, vec3* at) {
        const C3DObject* o = world->GetObject(object);
        if (o)
            *at = o->GetWorldPosition();
        return o != nullptr;
    });
    // The mouse keeps its place on the picture through a change of video mode.
    CInput* input = m_services.input;
    grfx->SetModeListener([input](int oldWidth, int oldHeight, int width, int height) {
        input->OnVideoModeChanged(oldWidth, oldHeight, width, height);
    });
    OpenFrontEnd();
    OpenRenderer();
    return true;
}

void CZelvo::OpenRenderer() {
    // A player's copy with a window draws its 3D view in the window's context;
    // one asked to draw its 3D scenes headless ("-Render") in the headless
    // context, offscreen. Without a renderer the scenes are kept in books only.
    if (IsDedicated() || (!m_window && !GetRenderOptions().headless))
        return;
    std::string what, why;
    bool drawn = false;
    if (m_window) {
        std::unique_ptr<CRenderContext> context = m_window->MakeRenderContext(&why);
        drawn = context && EnableRendering(*this, std::move(context), &what, &why);
        m_windowDrawer = drawn;
    } else {
        drawn = EnableHeadlessRendering(*this, &why, &what);
    }
    if (drawn)
        ReportFrontEnd("*** 3D view: %s.", what.c_str());
    else if (m_window)
        ReportFrontEnd("*** 3D view: none (%s): the window shows the interface only.", why.c_str());
    else
        ReportFrontEnd("*** 3D view: none (%s): the scenes are kept in books only.", why.c_str());
}

void CZelvo::CloseWindow() {
    // The renderer drawing in the window's context goes first.
    if (m_windowDrawer && m_services.engine)
        m_services.engine->SetSceneDrawer(nullptr);
    m_windowDrawer = false;
    AttachWindow(nullptr);
    m_window.reset();
}

void CZelvo::AttachWindow(CWindowFrontEnd* window) {
    if (m_services.grfx)
        m_services.grfx->AttachWindow(window);
    if (m_services.input)
        m_services.input->AttachWindow(window);
}

void CZelvo::OpenFrontEnd() {
    // A dedicated server has neither window nor sound, and nothing to say of them.
    if (IsDedicated())
        return;
    const tagFrontEndOptions options = GetFrontEndOptions();
    const char* why = !options.window ? "headless" : !IsDisplayNamed() ? "no display" : nullptr;
    if (why == nullptr) {
        m_window = CWindowFrontEnd::Open(*this, *m_services.grfx, *m_services.sndfx,
                                         *m_services.input, options);
        if (m_window) {
            AttachWindow(m_window.get());
            m_services.mainWindow = m_window->GetWindow();
            return;
        }
        why = "no window";
    }
    ReportFrontEnd("*** No sound device (%s): nothing is heard.", why);
}

void CZelvo::ReleaseWindow() {
    if (!m_window)
        return;
    if (m_services.mainWindow == m_window->GetWindow())
        m_services.mainWindow = nullptr;
    CloseWindow();
}

void CZelvo::UpdateInput() {
    // Per-frame input step, called once per frame after drawing: the front-end
    // posts what is due, the program's pump handles the window messages.
    if (m_services.input) m_services.input->Update();
}

CZelvo* CreateZelvo(const char* title, const char* rootFolder, void* /*instance*/, void* mainWindow,
                    MessageCallback pump, int dedicated, const tagSetupData* setup) {
    auto engine = std::make_unique<CZelvo>(title, rootFolder, pump, dedicated != 0, setup);
    engine->GetServices()->mainWindow = mainWindow;
    if (!engine->Init())
        return nullptr;
    return engine.release();
}

void DestroyZelvo(CZelvo* engine) {
    delete engine;
}

bool EnableRendering(CZelvo& engine, std::unique_ptr<CRenderContext> context,
                     std::string* description, std::string* error) {
    CServices* services = engine.GetServices();
    std::string why = "no OpenGL context";
    std::unique_ptr<CSceneRenderer> renderer;
    if (engine.IsDedicated() || !services->engine)
        why = "a dedicated server draws nothing";
    else if (context)
        renderer = CSceneRenderer::Create(std::move(context), services->grfx, &why);
    if (!renderer) {
        if (error)
            *error = why;
        return false;
    }
    if (description)
        *description = renderer->Describe();
    services->engine->SetSceneDrawer(std::move(renderer));
    return true;
}

bool EnableHeadlessRendering(CZelvo& engine, std::string* error, std::string* description) {
    if (engine.IsDedicated()) {
        if (error)
            *error = "a dedicated server draws nothing";
        return false;
    }
    std::string why;
    std::unique_ptr<CRenderContext> context = CreateHeadlessRenderContext(&why);
    if (!context) {
        if (error)
            *error = why;
        return false;
    }
    return EnableRendering(engine, std::move(context), description, error);
}
