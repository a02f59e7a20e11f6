#pragma once
// The interface's sounds: one small object between the UI manager's sound slots
// and the engine. A sound loads as an engine resource (its handle is the sound's
// number here) and plays through the sound service at the interface volume.
class CSndfx;
class CEngineInterface;

class UiSoundInterface {
public:
    virtual ~UiSoundInterface() = default;
    // The sound's handle (0 or more), or a negative value when it does not load.
    virtual int LoadSound(const char* name) = 0;
    // Nothing for a negative handle.
    virtual void ReleaseSound(int handle) = 0;
    // volume 0..1; 1 when it played or there was nothing to play, 0 on failure.
    virtual int Play(int handle, float volume) = 0;
};

class UiSoundSink : public UiSoundInterface {
public:
    UiSoundSink(CSndfx* sound, CEngineInterface* resources);
    int LoadSound(const char* name) override;
    void ReleaseSound(int handle) override;
    int Play(int handle, float volume) override;

    // The attenuation (hundredths of a decibel, 0 loud .. -10000 silent) a volume
    // 0..1 plays at: the fourth root of the volume, on a linear scale.
    static int AttenuationOf(float volume);

private:
    CSndfx* m_sound;
    CEngineInterface* m_resources;
};
