#pragma once
// The progress object handed to the profile database while it loads and to the
// profiles' resource loading. The shell's loading screen implements it; every
// operation has a do-nothing default so a caller overrides only what it shows.
// Operations, in this order: begin, progress (profile kind, fraction 0..1), an
// operation the loaders do not call, end (ok), and the user's cancel request.
class CLoadingListener {
public:
    virtual ~CLoadingListener() = default;
    virtual void OnLoadBegin() {}
    virtual void OnLoadProgress(int kind, float fraction) {}
    virtual void OnLoadStep(int a, int b) {}
    virtual void OnLoadEnd(int ok) {}
    // Non-zero when the user cancelled the loading.
    virtual int IsCancelled() { return 0; }
};

// While the engine loads a level's terrain, the level profile keeps the loading
// listener it was given aside (null when none) and hands the engine
// ForwardLevelLoadProgress as its progress callback, which passes each fraction
// on as the listener's progress of profile kind 3 (levels); it does nothing while
// no listener is kept. The engine's callback takes no argument but the fraction,
// so the listener is kept in the program context.
void SetLevelLoadListener(CLoadingListener* listener);
void ForwardLevelLoadProgress(float fraction);
