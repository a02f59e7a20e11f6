#pragma once
// CMusicStream: the streamed background music. One file plays at a time; a new
// file cross-fades in (the old one fades out first), a stop request fades out,
// a stream muted for five seconds is stopped, and while a stream plays a silent
// sound is played every two seconds to keep the sound output busy.
#include <string>

class CSndfx;
class CDisk;

class CMusicStream {
public:
    // Once per frame: starts, fades, cross-fades and stops as described above.
    // `volume` is the music volume setting (0..100). Nothing without a sound service.
    void Play(CSndfx* sndfx, float dt, int volume);
    // The next file to cross-fade to; answers whether the file exists on `disk`.
    int SetNextFile(CDisk* disk, const char* file);
    // Stops with a fade-out (fade non-zero) or at once.
    void Stop(CSndfx* sndfx, int fade);
    // Stops the stream at once and forgets the keep-alive sound; the file names stay.
    void StopNow(CSndfx* sndfx);
    // Back to no music: files, fade and timers cleared (the stream itself is
    // stopped by StopNow).
    void Reset();

    const std::string& GetFile() const { return m_file; }
    int IsPlaying(CSndfx* sndfx) const;

private:
    void StartCurrentFile(CSndfx& sndfx, int volume);
    void Fade(CSndfx& sndfx, float dt);
    void KeepOutputBusy(CSndfx& sndfx, float dt);

    std::string m_file;
    std::string m_nextFile;
    float m_fade = 1.0f;
    int m_stopRequested = 0;
    float m_silence = 0.0f;
    int m_stream = -1;
    int m_keepAliveSound = -1;
    float m_keepAliveTimer = 0.0f;
};

// A volume 0..1 as the sound service's attenuation (hundredths of a decibel).
int AttenuationFromVolume(float volume);
