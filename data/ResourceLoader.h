#pragma once
// How profiles load the engine resources they name (models, sounds, effects)
// when their LoadResources runs: load by file name, answering a handle that is
// negative on failure, and release a handle. In the game the engine interface's
// resource operations stand behind it (CEngineResourceLoader); tests hand in a
// recorder.
#include "engine/world/Resources.h"

class CWorldServices;

class CResourceLoader {
public:
    virtual ~CResourceLoader() = default;
    virtual int LoadResource(const char* fileName) = 0;
    // The same, with a callback the engine calls with the fraction loaded as the
    // file loads (a level's terrain); a loader that reports nothing loads plainly.
    virtual int LoadResourceWithProgress(const char* fileName, ResourceProgressFn progress) {
        (void)progress;
        return LoadResource(fileName);
    }
    virtual void ReleaseResource(int handle) = 0;
    // The engine interface object behind the loader, for the model sets
    // (C3DModel) of the hunter and item profiles; null when there is none.
    virtual CWorldServices* GetWorld() { return nullptr; }
};

// The engine interface's resource loading (CEngineInterface is a CWorldServices).
class CEngineResourceLoader : public CResourceLoader {
public:
    explicit CEngineResourceLoader(CWorldServices& world) : m_world(world) {}
    int LoadResource(const char* fileName) override;
    int LoadResourceWithProgress(const char* fileName, ResourceProgressFn progress) override;
    void ReleaseResource(int handle) override;
    CWorldServices* GetWorld() override { return &m_world; }

private:
    CWorldServices& m_world;
};
