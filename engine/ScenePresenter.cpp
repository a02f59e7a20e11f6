/*
 * Runs the presentation side of a frame: BeginFrame stamps the engine clock and settles the frame
 * length, EndScene shows the framebuffer, and the post-frame calls move the sound listener and
 * fold the frame length into a running mean. Services are looked up in the engine's services block
 * on each call. SaveScreenshot encodes the framebuffer, or the window's composed picture, as JPEG
 * and writes it through a disk object.
 */
#include "engine/ScenePresenter.h"

#include <cmath>

#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/Input.h"
#include "engine/gfx/Sndfx.h"
#include "engine/gfx/WindowFrontEnd.h"
#include "engine/gfx/detail/Image.h"

int CScenePresenter::BeginFrame(float frameSeconds) {
    m_zelvo.FlushFrontEndReport();
    const double now = GetTimeDouble();
    // NaN fails every comparison, so it is set to 0 here rather than reaching the negative test.
    if (std::isnan(frameSeconds))
        frameSeconds = 0.0f;
    // A negative length is measured: the first frame, with m_lastBegin still -1, gets 0; begins at
    // 10.00 s and 10.02 s give 0.02.
    if (frameSeconds < 0.0f)
        frameSeconds = m_lastBegin < 0.0 ? 0.0f : static_cast<float>(now - m_lastBegin);
    // The clock is stamped even when the caller gives its own length, so a later negative request
    // measures from this begin.
    m_lastBegin = now;
    m_frameSeconds = std::isfinite(frameSeconds) ? frameSeconds : 0.0f;
    m_inFrame = true;
    // A dedicated server still opens the frame; it only answers 0.
    return m_zelvo.IsDedicated() ? 0 : 1;
}

int CScenePresenter::BeginScene(int /*world*/) {
    if (m_zelvo.IsDedicated())
        return 0;
    m_inScene = true;
    return 1;
}

void CScenePresenter::EndScene() {
    // Guards against presenting twice, which EndFrame relies on when it ends a scene left open.
    if (!m_inScene)
        return;
    m_inScene = false;
    if (CGrfx* grfx = m_zelvo.GetServices()->grfx)
        grfx->ShowVirtualScreen();
}

void CScenePresenter::UpdateSound() {
    CSndfx* sndfx = m_zelvo.GetServices()->sndfx;
    if (!sndfx)
        return;
    if (CEngineInterface* world = m_zelvo.GetServices()->engine)
        sndfx->SetListener(world->GetCameraPosition(), world->GetCameraOrientation());
    sndfx->Update();
}

void CScenePresenter::UpdateFrameStats() {
    // The first frame seeds the mean; later ones move it 1/32 of the gap, so a mean of 0.016 and a
    // frame of 0.048 give 0.017.
    ++m_frames;
    // Running mean over roughly the last 32 frames.
    m_meanFrame =
        m_frames == 1 ? m_frameSeconds : m_meanFrame + (m_frameSeconds - m_meanFrame) / 32.0f;
}

void CScenePresenter::EndFrame() {
    if (m_inScene)
        EndScene();
    m_inFrame = false;
}

int CScenePresenter::SaveScreenshot(const char* path) {
    CGrfx* grfx = m_zelvo.GetServices()->grfx;
    int w = 0, h = 0;
    if (!grfx || !path || !*path || !grfx->GetVideoMode(&w, &h, nullptr))
        return 0;
    // In a window the world view is not in the framebuffer: it lies under it in
    // the window, and is read back for the picture.
    const std::vector<uint8_t>* pixels = &grfx->GetFramebuffer();
    // composed must live until the encode, since pixels may point into it.
    std::vector<uint8_t> composed;
    if (CWindowFrontEnd* window = m_zelvo.GetWindowFrontEnd())
        if (window->ComposeShownFrame(*pixels, w, h, &composed))
            pixels = &composed;
    const std::vector<uint8_t> jpeg = EncodeJpeg(w, h, pixels->data(), 90);
    if (jpeg.empty())
        return 0;
    CDisk base("");
    const int handle = base.Open(path, CDisk::kWrite);
    if (handle < 0)
        return 0;
    const int ok = base.Write(handle, jpeg.data(), static_cast<int>(jpeg.size()));
    base.Close(handle);
    // A failed write deletes the partial file, and the camera is logged only for a saved picture.
    if (!ok)
        base.Delete(path);
    else
        LogScreenshotView();
    return ok ? 1 : 0;
}

void CScenePresenter::LogScreenshotView() {
    CServices* services = m_zelvo.GetServices();
    CScene* scene = services->engine ? services->engine->GetScene(0) : nullptr;
    if (!scene || !services->log)
        return;
    const CCamera& c = scene->GetCamera();
    const vec3 &p = c.GetPosition(), &n = c.GetOrientation().n, &v = c.GetOrientation().v;
    services->log->Debug(
        "Screenshot view: camera at %.2f %.2f %.2f, forward %.4f %.4f %.4f, up %.4f %.4f %.4f, "
        "field of view %.2f",
        p.x, p.y, p.z, n.x, n.y, n.z, v.x, v.y, v.z, c.GetFOV());
}

void CScenePresenter::RequestQuit(int exitCode) {
    if (CInput* input = m_zelvo.GetServices()->input)
        input->PostQuitMessage(exitCode);
}

CGrfx* CScenePresenter::GetDisplay() {
    return m_zelvo.GetServices()->grfx;
}

int CScenePresenter::ReleaseDisplay() {
    m_zelvo.ReleaseWindow();
    return 1;
}
