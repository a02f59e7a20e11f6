#pragma once
// The shell's loading listener: follows the loading of the text profiles (and a
// level's terrain) and keeps what the loading screen shows, a fraction per profile
// kind and the localized progress text.
#include <cstddef>
#include <string>

#include "data/LoadingListener.h"

class CGameLoadingListener : public CLoadingListener {
public:
    static constexpr int kKinds = 5;  // Hunters, Items, Animals, Levels, Globals

    // Clears the cancel flag and the progress state; logs (debug) "Loading, please wait...".
    void OnLoadBegin() override;
    // Keeps the fraction of profile kind `kind` (0-4) and builds the text: the
    // localized "[interface_loading]" with the localized "[resource_desc_<kind name>]"
    // in the place of its "%s".
    void OnLoadProgress(int kind, float fraction) override;
    // "Loading completed." (debug) or "Error while loading!" (error).
    void OnLoadEnd(int ok) override;
    // Non-zero when loading is to stop; 0 after begin.
    int IsCancelled() override { return m_cancelled; }

    void Cancel() { m_cancelled = 1; }
    int IsLoading() const { return m_loading; }
    // 0 for a kind outside 0-4.
    float GetFraction(int kind) const;
    const std::string& GetText() const { return m_text; }

private:
    int m_cancelled = 0;
    int m_loading = 0;
    float m_fractions[kKinds] = {};
    std::string m_text;
};

// Names of the profile kinds 0-4 ("Hunters", "Items", "Animals", "Levels",
// "Globals"); null outside.
const char* GetLoadingKindName(int kind);

// Fills `pattern` into out (at most size - 1 characters): its first "%s" becomes
// `argument`, "%%" becomes "%", every other "%" stays as written. Texts from
// language files go through this, never through printf.
void FormatWithOneText(const char* pattern, const char* argument, char* out, size_t size);

// While the engine loads a level's terrain, the level loader keeps the current
// loading listener aside (null when none) and hands the engine
// ForwardLevelLoadProgress, which passes each fraction on as progress of kind 3.
void SetLevelLoadListener(CLoadingListener* listener);
void ForwardLevelLoadProgress(float fraction);
