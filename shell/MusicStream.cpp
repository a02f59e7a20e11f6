/*
 * Play, called each frame, does the work: it opens the current file when audible, sets its volume
 * from the setting times the fade factor, and lets the fade swap in the next file; SetNextFile and
 * Stop only set state that the next Play acts on.
 */
#include "shell/MusicStream.h"

#include <algorithm>
#include <cmath>

#include "common/Rounding.h"
#include "engine/core/Disk.h"
#include "engine/gfx/Sndfx.h"

namespace {
constexpr const char* kKeepAliveSound = "Data\\Interface\\Sounds\\Void.wav";
}  // namespace

// 2000·log10(volume) hundredths of a decibel, floored at -10000; zero, negative or NaN volumes
// give -10000. Example: 0.5 gives about -602.
int AttenuationFromVolume(float volume) {
    if (!(volume > 0.0f))
        return -10000;
    if (volume >= 1.0f)
        return 0;
    const double db100 = 2000.0 * std::log10(static_cast<double>(volume));
    return FloatToInt(std::max(-10000.0, db100));
}

void CMusicStream::Reset() {
    m_file.clear();
    m_nextFile.clear();
    m_fade = 1.0f;
    m_stopRequested = 0;
    m_silence = 0.0f;
    m_keepAliveSound = -1;
    m_keepAliveTimer = 0.0f;
}

int CMusicStream::IsPlaying(CSndfx* sndfx) const {
    return sndfx && m_stream >= 0 && sndfx->IsStreamPlaying(m_stream) ? 1 : 0;
}

void CMusicStream::StopNow(CSndfx* sndfx) {
    if (sndfx && m_stream >= 0)
        sndfx->StopStream(m_stream);
    m_stream = -1;
}

void CMusicStream::StartCurrentFile(CSndfx& sndfx, int volume) {
    bool playing = IsPlaying(&sndfx) != 0;
    if (!m_file.empty() && !playing && volume != 0) {
        m_stream = sndfx.OpenStream(m_file.c_str(), 1);
        // A file that fails to open is forgotten, so it is not retried every frame.
        if (m_stream < 0)
            m_file.clear();
        playing = IsPlaying(&sndfx) != 0;
    }
    // Setting 80 at fade 0.5 gives 0.4, about -796.
    if (!m_file.empty() && playing)
        sndfx.SetStreamVolume(m_stream,
                              AttenuationFromVolume(static_cast<float>(volume) * m_fade * 0.01f));
}

// Cross-fade to the next file, or fade out after a stop request.
void CMusicStream::Fade(CSndfx& sndfx, float dt) {
    if (m_nextFile.empty() && !m_stopRequested)
        return;
    // At 0.3 per second a full fade takes about 3.3 s; after a stop request the next file is
    // empty, so the swap leaves no music.
    m_fade -= dt * 0.3f;
    if (m_fade <= 0.0f || m_file.empty()) {
        StopNow(&sndfx);
        m_file = m_nextFile;
        m_nextFile.clear();
        m_fade = 1.0f;
        m_stopRequested = 0;
    }
}

void CMusicStream::KeepOutputBusy(CSndfx& sndfx, float dt) {
    if (!IsPlaying(&sndfx))
        return;
    // The first call only looks the sound up and waits 3 s before the first play.
    if (m_keepAliveSound < 0) {
        m_keepAliveSound = sndfx.GetSoundId(kKeepAliveSound);
        m_keepAliveTimer = 3.0f;
        return;
    }
    m_keepAliveTimer -= dt;
    if (m_keepAliveTimer < 0.0f) {
        m_keepAliveTimer = 2.0f;
        sndfx.Playback(m_keepAliveSound, nullptr, -1);
    }
}

void CMusicStream::Play(CSndfx* sndfx, float dt, int volume) {
    if (sndfx == nullptr)
        return;
    // Negative or NaN steps count as zero.
    if (!(dt > 0.0f))
        dt = 0.0f;
    StartCurrentFile(*sndfx, volume);
    Fade(*sndfx, dt);
    // A stream muted for five seconds is stopped; it starts again once audible.
    if (volume == 0) {
        m_silence += dt;
        if (m_silence >= 5.0f)
            StopNow(sndfx);
    } else {
        m_silence = 0.0f;
    }
    KeepOutputBusy(*sndfx, dt);
}

int CMusicStream::SetNextFile(CDisk* disk, const char* file) {
    // Null or empty names and missing files leave the next file unchanged and answer 0.
    const int exists = disk && file && *file ? disk->Exist(file) : 0;
    if (exists)
        m_nextFile = file;
    return exists;
}

void CMusicStream::Stop(CSndfx* sndfx, int fade) {
    if (fade) {
        m_stopRequested = 1;
        m_nextFile.clear();
        return;
    }
    m_file.clear();
    m_nextFile.clear();
    StopNow(sndfx);
}
