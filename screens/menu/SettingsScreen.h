#pragma once
// CSettingsScreen: the three settings pages of the main menu, told apart by the
// screen's own id: controls (1285, "QR_SettingsControls.sss", index 6), video
// (1286, "QR_SettingsVideo.sss", index 7) and sound (1284, "QR_SettingsAudio.sss",
// index 8). The rows are not in the scripts: Init builds them from tables into the
// page's two lists, copying the look of the script's row templates.
//
// The video and sound pages edit a working copy of the 31 game settings. Five of
// them act at once (gamma, master, music and interface volume, the distance
// unit); the others only through the apply question, which leaving the page with
// changed values asks ("QR_SettingsApply.sss"): apply and go on, apply and stay,
// go on without applying, or stay. A failed apply shows the error box and never
// goes on. The controls page edits the selected profile's controls directly.
#include <array>
#include <vector>

#include "common/GameSettings.h"
#include "platform/DisplayModes.h"
#include "screens/Screen.h"
#include "screens/ScreenHooks.h"

class List;
class UIManager;

class CSettingsScreen : public CScreen, public CSettingsApplyCheck {
public:
    // How a row edits its value.
    enum RowKind : int { kRowCheck, kRowSlider, kRowChoice, kRowKey, kRowVideoMode };

    CSettingsScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {}
    ~CSettingsScreen() override;

    int Init() override;
    void Update(float seconds) override;
    void OnCommand(BaseControl* control) override;
    void OnChildMouseUp(BaseControl* control) override;
    void OnChildTextChanged(BaseControl* control) override;
    // Escape answers the apply question with "stay", as its button does.
    void OnKeyDown(int key) override;

    int ApplyCheck(int continuation) override;

    int IsControlsPage() const { return m_controlsPage; }
    int GetCategory() const { return m_category; }
    const std::array<int32_t, SettingsCount>& GetWorkingSettings() const { return m_working; }
    int GetPendingContinuation() const { return m_pending; }
    const std::vector<DisplayMode>& GetDisplayModes() const { return m_modes; }
    // The row control of a setting (video and sound pages) or of a control's
    // first slot (controls page), null when it has none.
    BaseControl* FindRowControl(int index, int slot = 0) const;
    // The apply question box while it is open.
    BaseControl* GetQuestionBox() const;

private:
    struct Row {
        BaseControl* control;
        int index;  // setting, or game control
        int slot;   // key slot on the controls page
        int kind;
    };
    void BuildSettingsRows();
    void BuildControlsRows();
    // Puts a label and a row control (and a second one) into the first list while
    // it has room, then into the second; `widen` moves room from the label to the
    // control.
    void AddRow(List& first, List& second, const char* label, std::unique_ptr<BaseControl> control,
                const BaseControl* controlLook,
                std::unique_ptr<BaseControl> secondControl = nullptr, float widen = 0.0f);
    std::unique_ptr<BaseControl> MakeChoice(const std::vector<std::string>& entries);
    // The rows shown from the working settings (or the profile's controls).
    void FillRows();
    // The working settings from the rows; true when one changed.
    bool ReadRows();
    // The live settings that differ from the current ones, each applied at once.
    void ApplyLiveSettings();
    // The controls page's check boxes and sliders into the profile.
    void StoreControlRows();
    void ApplyPreset(int level);
    // Applies the working settings; the settings object takes them on success.
    bool ApplyWorking();
    void CloseQuestion();
    void RunContinuation(int code);
    void ShowSettingsError();
    int32_t* Current() const;

    std::vector<DisplayMode> m_modes;
    int m_controlsPage = 0;
    int m_category = SettingsCategoryAll;
    std::array<int32_t, SettingsCount> m_working{};
    int m_pending = -1;
    std::vector<Row> m_rows;
    int m_rowsInFirst = 0;
};
