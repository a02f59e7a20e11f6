#pragma once
// The engine interface's presentation group: frames, scenes, screenshots, the
// display object and the version text. (The camera and the 3D scenes belong to
// the world group, engine/world/WorldServices.h.) It stands with the handle
// above the engine's groups: a frame spans the graphics, the sound, the input,
// the window and the world's camera.
//
// One frame as the main loop drives it: BeginFrame, BeginScene, drawing, EndScene
// (presents the framebuffer), the per-frame input call (CZelvo::UpdateInput), then
// the three post-frame calls UpdateSound, UpdateFrameStats and EndFrame.
class CZelvo;
class CGrfx;

class CScenePresenter {
public:
    // Part of the engine interface object (CEngineInterface).
    explicit CScenePresenter(CZelvo& engine) : m_zelvo(engine) {}
    virtual ~CScenePresenter() = default;

    // Begin frame: starts a frame lasting frameSeconds (a negative value: the
    // time since the last begin frame by the engine clock; not a number counts 0).
    // Non-zero when the frame can be drawn: always for a player's copy, 0 for a
    // dedicated server.
    int BeginFrame(float frameSeconds);
    // Begin scene: world is 1 when the 3D world will be drawn, 0 for 2D only.
    // Non-zero when there is something to draw into (a player's copy, headless
    // too), 0 for a dedicated server.
    int BeginScene(int world);
    // End scene: presents the framebuffer (through the gamma ramp). Nothing
    // without a begun scene.
    void EndScene();
    // Post-frame call one: the listener becomes the camera (of the active
    // scene), and the sound books move to the frame's time (what plays is mixed
    // into the sound device when there is one; sounds and streams that are over
    // leave the books).
    void UpdateSound();
    // Post-frame call two: the frame statistics (frame count, mean frame time).
    void UpdateFrameStats();
    // Post-frame call three: closes the frame; a scene left open is ended.
    void EndFrame();

    // Writes the framebuffer as a JPEG file (quality 90) at a path below the base
    // folder (the program's working folder), creating missing folders; in a
    // window the world view lies under the framebuffer, as the last frame showed
    // it. Non-zero on success; 0 without a framebuffer or when the file cannot
    // be written. A saved
    // screenshot's world camera goes to the log as a debug line, so where a world
    // point lands in the picture can be worked out.
    int SaveScreenshot(const char* path);
    // The quit request: posts the quit message (exit code) to the window queue.
    void RequestQuit(int exitCode);
    // The display object (the 2D graphics service) for mode changes.
    CGrfx* GetDisplay();
    // Readies the engine for running without its 3D window (a player's copy
    // turned dedicated server): the window and the sound device close for good.
    // Answers 1 (there is nothing that can fail).
    int ReleaseDisplay();
    // The engine's version text.
    const char* GetVersion() const { return "1.0.0"; }

    // The frame books: this frame's length, frames counted by UpdateFrameStats,
    // their mean length, and whether a frame (a scene) is open.
    float GetFrameSeconds() const { return m_frameSeconds; }
    int GetFrameCount() const { return m_frames; }
    float GetMeanFrameSeconds() const { return m_meanFrame; }
    bool InFrame() const { return m_inFrame; }
    bool InScene() const { return m_inScene; }

protected:
    CZelvo& m_zelvo;

private:
    void LogScreenshotView();

    double m_lastBegin = -1.0;
    float m_frameSeconds = 0.0f;
    float m_meanFrame = 0.0f;
    int m_frames = 0;
    bool m_inFrame = false;
    bool m_inScene = false;
};
