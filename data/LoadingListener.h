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
