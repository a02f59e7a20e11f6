#pragma once
// The shell's two progress listeners, which show what the program is busy with
// while a long operation holds the main loop.
//
// The loading listener follows the loading of the text profiles and a level's
// terrain (data/LoadingListener.h): its begin shows the interface's loading
// screen, each progress keeps the fraction of its profile kind, sets the loading
// screen's bar and text and draws one frame of the interface, its end hides the
// loading screen. The program's settings object (CShellGameSettings) follows an
// application of the settings the same way, with four frames a step.
//
// A frame drawn here is a whole frame of the front-end (headless too): the
// screen cleared to black, the interface drawn and presented, and the debug line
//     [ui] loading screen frame: "Loading hunting areas..." at 40%
// written (the text and the share of the current phase's bar). The loading
// listener's frame also takes the frame's input: F10 pressed since the main
// loop's last frame saves a screenshot of it. Nothing is shown or drawn without
// an interface (a dedicated server): only the log lines are written.
#include <cstddef>
#include <string>

#include "common/GameSettings.h"
#include "data/LoadingListener.h"

class CGameLoadingListener : public CLoadingListener {
public:
    static constexpr int kKinds = 5;  // Hunters, Items, Animals, Levels, Globals

    // Clears the cancel flag and the progress state, shows the loading screen;
    // logs (debug) "Loading, please wait...".
    void OnLoadBegin() override;
    // Keeps the fraction of profile kind `kind` (0-4) and builds the text: the
    // localized "[interface_loading]" with the localized "[resource_desc_<kind name>]"
    // in the place of its "%s"; the loading screen shows both, and one frame is
    // drawn.
    void OnLoadProgress(int kind, float fraction) override;
    // Hides the loading screen; "Loading completed." (debug) or "Error while
    // loading!" (error).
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

// The program's settings object: the game settings whose apply-listener
// operations (the match's settings application calls them) show the loading
// screen while the settings are applied. Begin shows it, each step's progress
// sets its bar to the fraction and its text to the step's localized
// "[settings_desc_<step name>]" and draws four frames, so the change shows while
// the engine works (for step 0, "Reloading Textures", past its start the frames
// draw only the bar, control 1234, and show the screen: the textures the rest of
// the interface draws with are being replaced), and end hides it. The log lines
// are CGameSettings's.
class CShellGameSettings : public CGameSettings {
public:
    static constexpr int kFramesPerStep = 4;

    void OnApplyBegin() override;
    void OnApplyProgress(int step, float fraction) override;
    void OnApplyEnd(int ok) override;
};

// Names of the profile kinds 0-4 ("Hunters", "Items", "Animals", "Levels",
// "Globals"); null outside.
const char* GetLoadingKindName(int kind);

// Fills `pattern` into out (at most size - 1 characters): its first "%s" becomes
// `argument`, "%%" becomes "%", every other "%" stays as written. Texts from
// language files go through this, never through printf.
void FormatWithOneText(const char* pattern, const char* argument, char* out, size_t size);
