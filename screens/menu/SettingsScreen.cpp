/*
 * Builds and runs a settings page that shows one of three sets of rows: the controls, the video
 * settings or the audio settings. On the video and audio pages, each row is a label and a control,
 * spread over two lists. Values are held in a working copy (m_working) that is seeded from the
 * settings in use; the rows are read back into it after every frame, click, text change or
 * command. Live settings take effect at once, and the rest wait until ApplyCheck opens a question
 * box and the player applies or discards them, after which the stored continuation (m_pending)
 * runs. On the controls page, changes go straight into the selected profile's control words.
 */
#include "screens/menu/SettingsScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "common/ControlBinding.h"
#include "common/Localization.h"
#include "common/MachineSettings.h"
#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "gui/CheckBox.h"
#include "gui/ControlLine.h"
#include "gui/List.h"
#include "gui/ScreenIds.h"
#include "gui/ScriptProperty.h"
#include "gui/Slider.h"
#include "gui/Text.h"
#include "gui/VirtualKeys.h"
#include "match/PlayerView.h"
#include "profile/PlayerProfile.h"
#include "screens/InterfaceTrace.h"
#include "screens/MessageBox.h"
#include "screens/ScreenOps.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/menu/KeyBindControl.h"
#include "screens/menu/MainMenuScreen.h"

namespace {

// The kind of each setting's row, from the settings table's kinds (0 check box,
// 1 slider, 2 quality, 3 filtering, 4 unit, 5 and 6 the video mode, 7 bits):
// c check box, s slider, q quality list, f filtering list, u unit list, b bits
// list, m covered by the video-mode row.
char SettingsRowKind(int index) {
    // Kinds outside 0..7, or an index with no info, map to 'm', so BuildSettingsRows skips them;
    // for example kind 2 gives 'q' and kind 5 gives 'm'.
    const SettingInfo* info = GetSettingInfo(index);
    static constexpr char kKinds[] = "csqfummb";
    return info && info->kind >= 0 && info->kind < 8 ? kKinds[info->kind] : 'm';
}

// The order of these entries is the stored value: a choice row selects the line equal to the
// value, so "Low" is 0 and "Ultra" is 3.
constexpr const char* kSettingsQuality[] = {"Low", "Medium", "High", "Ultra"};
constexpr const char* kSettingsFiltering[] = {"Bilinear", "Trilinear", "Anisotropic"};
constexpr const char* kSettingsUnits[] = {"Foot", "Yard", "Meter"};

// The settings that ApplyLiveSettings puts into use as soon as their row changes; every other
// setting waits for ApplyWorking. The distance unit has no apply call and is only written into the
// values in use.
constexpr int kSettingsLive[] = {SettingGamma, SettingMasterVol, SettingMusicVol,
                                 SettingInterfaceVol, SettingDistanceUnit};

// Seconds the apply question box takes to fade in.
constexpr float kSettingsBoxFade = 0.1f;
// Played after a click on the master volume row on the audio page.
constexpr const char* kSettingsSoundTest = "Data\\Interface\\Sounds\\SoundTest.wav";

// Counts the whole lines that fit in the list's height. The small epsilon keeps a rounding result
// such as 0.3 / 0.1 = 2.9999 at 3 lines. A zero line height gives 0, which sends every row to the
// second list.
int SettingsRowsRoom(const List& list) {
    const UiRectF r = list.GetRect();
    const float height = std::fabs(r.bottom - r.top);
    return list.GetLineHeight() > 0.0f ? static_cast<int>(height / list.GetLineHeight() + 1e-4f)
                                       : 0;
}

// The width comes from the template control's rectangle, or the fallback when the script has no
// such template.
float SettingsWidth(const BaseControl* look, float fallback) {
    if (!look)
        return fallback;
    const UiRectF r = look->GetRect();
    return std::fabs(r.right - r.left);
}

// Makes a cell with id 0, initialises it before copying the template's properties so the copy is
// not overwritten, and shows it.
template <class T>
std::unique_ptr<T> MakeSettingsCell(UIManagerBase& owner, const BaseControl* look) {
    auto cell = std::make_unique<T>(&owner, 0);
    cell->Init();
    if (look)
        cell->CopyProperties(*look);
    cell->SetVisible(1, 1);
    return cell;
}

}  // namespace

CSettingsScreen::~CSettingsScreen() = default;

// Null when the shell has no settings object; callers then skip seeding or comparing.
int32_t* CSettingsScreen::Current() const {
    CGameSettings* settings = Shell().GetSettings();
    return settings ? settings->GetValues() : nullptr;
}

int CSettingsScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    // The page kind comes from the screen id: the controls id gives the controls page, the audio
    // id gives the audio category, and any other id counts as video.
    m_controlsPage = GetId() == IDC_SCREEN_QR_SETTINGS_CONTROLS ? 1 : 0;
    m_category =
        GetId() == IDC_SCREEN_QR_SETTINGS_AUDIO ? SettingsCategoryAudio : SettingsCategoryVideo;
    // The working copy is seeded before the rows are built, so FillRows shows the values in use;
    // with no settings it keeps what it held.
    if (const int32_t* current = Current())
        std::copy(current, current + SettingsCount, m_working.begin());
    if (m_controlsPage)
        BuildControlsRows();
    else
        BuildSettingsRows();
    // A choice's entries were made before the choice found its place in its row:
    // each entry takes the choice's rectangle now.
    for (const Row& row : m_rows)
        if (auto* choice = dynamic_cast<SingleList*>(row.control)) {
            const UiRectF r = choice->GetRect();
            for (int i = 0; i < choice->GetLineCount(); ++i) {
                choice->GetLine(i)->SetRect(r.left, r.top, r.right, r.bottom);
                choice->GetLine(i)->LayoutColumns();
            }
        }
    // Runs after the entry rectangles are set, so a selection change lays out entries that already
    // have their final place.
    FillRows();
    return 1;
}

// Fills the first list until SettingsRowsRoom says it is full, then puts every later row in the
// second; m_rowsInFirst counts the rows placed first. widen moves width from the label to the
// control: with a label template 0.3 wide and widen 0.05, the label gets 0.25 and the control its
// own width plus 0.05.
void CSettingsScreen::AddRow(List& first, List& second, const char* label,
                             std::unique_ptr<BaseControl> control, const BaseControl* controlLook,
                             std::unique_ptr<BaseControl> secondControl, float widen) {
    List& list = m_rowsInFirst < SettingsRowsRoom(first) ? first : second;
    if (&list == &first)
        ++m_rowsInFirst;
    const BaseControl* labelLook = FindControl(IDC_TEXT_QR_SETTINGS_LABEL, 1);
    auto text = MakeSettingsCell<Text>(Ui(), labelLook);
    text->SetText(label);
    // Index -1 makes a new line; the returned line index puts the row's control, and its second
    // control if any, on that same line, both with the same width.
    const int line = list.InsertLine(std::move(text), -1, SettingsWidth(labelLook, 0.15f) - widen);
    const float width = SettingsWidth(controlLook, 0.1f) + widen;
    list.InsertLine(std::move(control), line, width);
    if (secondControl)
        list.InsertLine(std::move(secondControl), line, width);
}

// Builds a single-choice list whose entry index is the value it stands for. Entries are centred
// and one font size smaller than the label template, but never below 8.
std::unique_ptr<BaseControl> CSettingsScreen::MakeChoice(const std::vector<std::string>& entries) {
    auto choice = MakeSettingsCell<SingleList>(Ui(), FindControl(IDC_SPIN_QR_SETTINGS_CHOICE, 1));
    const BaseControl* look = FindControl(IDC_TEXT_QR_SETTINGS_LABEL, 1);
    for (const std::string& entry : entries) {
        auto text = MakeSettingsCell<Text>(Ui(), look);
        text->SetText(entry.c_str());
        text->Properties().SetText(kPropHAlign, "C");
        text->SetFontSize(std::max(8, text->GetFontSize() - 1));
        choice->InsertLine(std::move(text), -1, 0.0f);
    }
    return choice;
}

void CSettingsScreen::BuildSettingsRows() {
    List* first = dynamic_cast<List*>(FindControl(IDC_LIST_QR_SETTINGS_VALUES1, 1));
    List* second = dynamic_cast<List*>(FindControl(IDC_LIST_QR_SETTINGS_VALUES2, 1));
    // Without both lists no row is built, so the page stays empty and FillRows has nothing to
    // fill.
    if (!first || !second) {
        if (CLog* log = GetGameLog())
            log->Error(!first ? "Error in video/audio settings screen, missing controls list 1"
                              : "Error in video/audio settings screen, missing controls list 2");
        return;
    }
    // On the video page the mode row comes first. If no display mode is found, the method returns
    // before any other video row is made.
    if (m_category == SettingsCategoryVideo) {
        m_modes.clear();
        if (!ProbeVideoModes(GetGameGrfx(), &m_modes, 0, 60, 1.2f, 1.4f) || m_modes.empty()) {
            if (CLog* log = GetGameLog())
                log->Error("Could not get any display mode for the current hardware");
            return;
        }
        std::vector<std::string> entries;
        for (const DisplayMode& m : m_modes) {
            char text[48];
            std::snprintf(text, sizeof text, "%dx%dx%d", m.width, m.height, m.bits);
            entries.emplace_back(text);
        }
        auto choice = MakeChoice(entries);
        // The mode row is keyed by the horizontal-resolution index, but FillRows and ReadRows
        // treat it as width, height and bits together through m_modes.
        m_rows.push_back({choice.get(), SettingVideoHRes, 0, kRowVideoMode});
        const std::string label = Localize("[Video_Mode]");
        // The mode's text is the longest: its choice takes some of the label's room.
        AddRow(*first, *second, label.c_str(), std::move(choice),
               FindControl(IDC_SPIN_QR_SETTINGS_CHOICE, 1), nullptr, 0.05f);
    }
    // While a match runs, the view-distance and tree-density rows are built disabled.
    const bool matchRuns = Player().GetRunMode() != RunModeNone;
    for (int i = 0; i < SettingsCount; ++i) {
        const SettingInfo* info = GetSettingInfo(i);
        const char kind = SettingsRowKind(i);
        // Skips rows the video-mode row covers, unknown kinds and settings of the other category.
        if (!info || kind == 'm' || info->category != m_category)
            continue;
        std::unique_ptr<BaseControl> control;
        const BaseControl* look = nullptr;
        int rowKind = kRowChoice;
        std::vector<std::string> entries;
        if (kind == 'c') {
            look = FindControl(IDC_CHECKBOX_QR_SETTINGS_ROW, 1);
            control = MakeSettingsCell<CheckBox>(Ui(), look);
            rowKind = kRowCheck;
        } else if (kind == 's') {
            look = FindControl(IDC_SLIDER_QR_SETTINGS_ROW, 1);
            auto slider = MakeSettingsCell<Slider>(Ui(), look);
            slider->SetRange(info->minValue, info->maxValue);
            control = std::move(slider);
            rowKind = kRowSlider;
        } else {
            look = FindControl(IDC_SPIN_QR_SETTINGS_CHOICE, 1);
            if (kind == 'q')
                for (const char* q : kSettingsQuality)
                    entries.emplace_back(Localize("[Quality_desc_%s]", q));
            else if (kind == 'f')
                for (const char* f : kSettingsFiltering)
                    entries.emplace_back(Localize("[TextFilteringSettings_Desc_%s]", f));
            else if (kind == 'u')
                for (const char* u : kSettingsUnits)
                    entries.emplace_back(Localize("[TextDistanceUnit_Desc_%s]", u));
            else
                entries = {"16", "32"};
            control = MakeChoice(entries);
        }
        if ((i == SettingMaxViewDistance || i == SettingTreesDensity) && matchRuns)
            control->SetEnabled(0, 1);
        // The row keeps a plain pointer taken before AddRow moves ownership into the list, so it
        // stays valid only while the list holds the cell.
        m_rows.push_back({control.get(), i, 0, rowKind});
        const std::string label = Localize("[Settings_Desc_%s]", info->name);
        AddRow(*first, *second, label.c_str(), std::move(control), look);
    }
}

// Controls before kFirstFixedControl get two key cells, slots 0 and 1, which are bound to the
// control itself. The mouse speed gets a 0..100 slider and every other control gets a check box.
// Every row's index is the control's index into the profile's controls.
void CSettingsScreen::BuildControlsRows() {
    List* first = dynamic_cast<List*>(FindControl(IDC_LIST_QR_SETTINGS_CONTROLS1, 1));
    List* second = dynamic_cast<List*>(FindControl(IDC_LIST_QR_SETTINGS_CONTROLS2, 1));
    if (!first || !second) {
        if (CLog* log = GetGameLog())
            log->Error(!first ? "Error in control settings screen, missing controls list 1"
                              : "Error in control settings screen, missing controls list 2");
        return;
    }
    // A row a game control: its two keys, but a check box for the fixed
    // controls and a slider for the mouse speed.
    for (int a = 0; a < kGameControlCount; ++a) {
        const std::string label = Localize("[Control_Desc_%s]", kGameControls[a].name);
        if (a < kFirstFixedControl) {
            const BaseControl* look = FindControl(IDC_TEXT_QR_SETTINGS_ROW, 1);
            auto key0 = MakeSettingsCell<CKeyBindControl>(Ui(), look);
            auto key1 = MakeSettingsCell<CKeyBindControl>(Ui(), look);
            key0->Bind(a, 0);
            key1->Bind(a, 1);
            m_rows.push_back({key0.get(), a, 0, kRowKey});
            m_rows.push_back({key1.get(), a, 1, kRowKey});
            AddRow(*first, *second, label.c_str(), std::move(key0), look, std::move(key1));
        } else if (a == kControlMouseSpeed) {
            const BaseControl* look = FindControl(IDC_SLIDER_QR_SETTINGS_ROW, 1);
            auto slider = MakeSettingsCell<Slider>(Ui(), look);
            slider->SetRange(0, 100);
            m_rows.push_back({slider.get(), a, 0, kRowSlider});
            AddRow(*first, *second, label.c_str(), std::move(slider), look);
        } else {
            const BaseControl* look = FindControl(IDC_CHECKBOX_QR_SETTINGS_ROW, 1);
            auto check = MakeSettingsCell<CheckBox>(Ui(), look);
            m_rows.push_back({check.get(), a, 0, kRowCheck});
            AddRow(*first, *second, label.c_str(), std::move(check), look);
        }
    }
}

// Returns the first row with that setting index and slot, or null; the settings page uses slot 0
// throughout.
BaseControl* CSettingsScreen::FindRowControl(int index, int slot) const {
    for (const Row& row : m_rows)
        if (row.index == index && row.slot == slot)
            return row.control;
    return nullptr;
}

// A found apply box means a question is open; ApplyCheck, OnKeyDown and CloseQuestion all test
// this.
BaseControl* CSettingsScreen::GetQuestionBox() const {
    return FindControl(IDC_SCREEN_QR_SETTINGS_APPLY, 0);
}

void CSettingsScreen::FillRows() {
    const CPlayerProfile* profile = Shell().GetSelectedProfile();
    for (const Row& row : m_rows) {
        int value = 0;
        if (m_controlsPage) {
            // Key rows show their bindings themselves, and without a selected profile no control
            // row is filled.
            if (row.kind == kRowKey || !profile)
                continue;
            // Only the low 16 bits of the control word are shown as the value.
            value = profile->controls[static_cast<size_t>(row.index)].primary & 0xFFFF;
        } else {
            value = m_working[static_cast<size_t>(row.index)];
        }
        if (auto* check = dynamic_cast<CheckBox*>(row.control)) {
            check->SetChecked(value);
        } else if (auto* slider = dynamic_cast<Slider*>(row.control)) {
            slider->SetValue(value);
        } else if (auto* list = dynamic_cast<List*>(row.control)) {
            int line = value;
            // The mode row selects the mode that matches the working width, height and bits; with
            // duplicates the last match wins. With no match the line stays -1 and the selection is
            // left unchanged.
            if (row.kind == kRowVideoMode) {
                line = -1;
                for (size_t m = 0; m < m_modes.size(); ++m)
                    if (m_modes[m].width == m_working[SettingVideoHRes] &&
                        m_modes[m].height == m_working[SettingVideoVRes] &&
                        m_modes[m].bits == m_working[SettingVideoBits])
                        line = static_cast<int>(m);
            } else if (SettingsRowKind(row.index) == 'b') {
                line = value == 32 ? 1 : 0;
            }
            // Selecting only on a real change avoids moving the focus and re-selecting a line that
            // is already shown.
            if (line >= 0 && line != list->GetSelectedLine()) {
                // Selecting moves the focus to the row: keep it where it was.
                BaseControl* focused = Ui().GetFocusedControl();
                list->SelectLine(line);
                if (focused)
                    Ui().SetFocus(focused);
            }
        }
    }
}

// Reads every row into a copy of the working values and stores the copy only when something
// differs. The return value tells the caller whether live settings need applying.
bool CSettingsScreen::ReadRows() {
    std::array<int32_t, SettingsCount> read = m_working;
    for (const Row& row : m_rows) {
        if (auto* check = dynamic_cast<CheckBox*>(row.control)) {
            read[static_cast<size_t>(row.index)] = check->IsChecked();
        } else if (auto* slider = dynamic_cast<Slider*>(row.control)) {
            read[static_cast<size_t>(row.index)] = slider->GetValue();
        } else if (auto* list = dynamic_cast<List*>(row.control)) {
            const int line = list->GetSelectedLine();
            // A choice with no selection leaves the value as it was.
            if (line < 0)
                continue;
            if (row.kind == kRowVideoMode) {
                // A mode line beyond the probed modes leaves the resolution and bits unchanged.
                if (line < static_cast<int>(m_modes.size())) {
                    read[SettingVideoHRes] = m_modes[static_cast<size_t>(line)].width;
                    read[SettingVideoVRes] = m_modes[static_cast<size_t>(line)].height;
                    read[SettingVideoBits] = m_modes[static_cast<size_t>(line)].bits;
                }
            } else if (SettingsRowKind(row.index) == 'b') {
                read[static_cast<size_t>(row.index)] = line == 1 ? 32 : 16;
            } else {
                read[static_cast<size_t>(row.index)] = line;
            }
        }
    }
    if (read == m_working)
        return false;
    m_working = read;
    return true;
}

void CSettingsScreen::ShowSettingsError() {
    const std::string text = Localize("[error_applying_settings]");
    ShowMessageBox("QR_MessageBox.sss", text.c_str(), Localize("[error_title]"), 0, 0.0f);
}

// Applies only the live settings that differ from the values in use. Each one is written into use
// first and then passed to its apply call.
void CSettingsScreen::ApplyLiveSettings() {
    CShellServices& shell = Shell();
    CGameSettings* settings = shell.GetSettings();
    if (!settings)
        return;
    int32_t* current = settings->GetValues();
    bool reverted = false;
    for (int index : kSettingsLive) {
        if (m_working[static_cast<size_t>(index)] == current[index])
            continue;
        const int32_t before = current[index];
        current[index] = m_working[static_cast<size_t>(index)];
        int ok = 1;
        if (index == SettingGamma)
            ok = shell.ApplyGamma(*settings);
        else if (index == SettingMasterVol)
            ok = shell.ApplyVolume(*settings);
        else if (index == SettingMusicVol)
            ok = shell.ApplyMusicVolume(*settings);
        else if (index == SettingInterfaceVol)
            Ui().SetUIVolume(static_cast<float>(current[index]) / 100.0f);
        // On failure the value in use goes back to what it was and an error is shown; the next
        // line then copies that value back into the working copy.
        if (!ok) {
            current[index] = before;
            reverted = true;
            ShowSettingsError();
        }
        m_working[static_cast<size_t>(index)] = current[index];
    }
    // Only a revert needs the rows redrawn, since the rows already show every accepted value.
    if (reverted)
        FillRows();
}

// Writes check box and slider rows into the selected profile's control words, skipping rows of any
// other control type. Only low 16 bits are compared, but a changed value replaces the whole word.
void CSettingsScreen::StoreControlRows() {
    CPlayerProfile* profile = Shell().GetSelectedProfile();
    if (!profile)
        return;
    bool changed = false;
    for (const Row& row : m_rows) {
        int value = -1;
        if (const auto* check = dynamic_cast<const CheckBox*>(row.control))
            value = check->IsChecked();
        else if (const auto* slider = dynamic_cast<const Slider*>(row.control))
            value = slider->GetValue();
        else
            continue;
        // Only a changed value is written: the word keeps what it held else.
        int32_t& word = profile->controls[static_cast<size_t>(row.index)].primary;
        if ((word & 0xFFFF) != value) {
            word = value;
            changed = true;
        }
    }
    // The profile's controls are put into use once, and only if at least one word changed.
    if (changed)
        Shell().UseSelectedControls();
}

// Polling every frame catches row changes that come without a notification.
void CSettingsScreen::Update(float seconds) {
    BaseControl::Update(seconds);
    // Every change a row took since the last frame (a click, a drag, a key).
    if (m_controlsPage)
        StoreControlRows();
    else if (ReadRows())
        ApplyLiveSettings();
}

void CSettingsScreen::OnChildTextChanged(BaseControl* control) {
    BaseControl::OnChildTextChanged(control);
    if (!m_controlsPage && ReadRows())
        ApplyLiveSettings();
}

void CSettingsScreen::OnChildMouseUp(BaseControl* control) {
    BaseControl::OnChildMouseUp(control);
    // A click on a choice row shows its next entry. (Only the choice itself
    // counts: its hidden entries lie over the rows below it.)
    for (const Row& row : m_rows) {
        auto* list = dynamic_cast<SingleList*>(row.control);
        if (!list || control != list)
            continue;
        if (!list->IsInactive() && list->IsShown() && list->GetLineCount() > 0) {
            BaseControl* focused = Ui().GetFocusedControl();
            list->SelectLine((list->GetSelectedLine() + 1) % list->GetLineCount());
            if (focused)
                Ui().SetFocus(focused);
        }
        break;
    }
    if (m_controlsPage) {
        StoreControlRows();
        return;
    }
    if (ReadRows())
        ApplyLiveSettings();
    // The test sound plays after the new volume has been applied, so it is heard at that level.
    if (m_category == SettingsCategoryAudio && control &&
        control == FindRowControl(SettingMasterVol))
        PlayUiWave(kSettingsSoundTest);
}

// Fills a copy from the preset for this page's category. On the video page, a mode that fails
// validation shows an error and leaves everything unchanged. Otherwise the rows show the preset,
// its live values take effect at once, and the rest wait for ApplyWorking.
void CSettingsScreen::ApplyPreset(int level) {
    std::array<int32_t, SettingsCount> values = m_working;
    FillSettingsFromPreset(level, values.data(), 1, m_category);
    if (m_category == SettingsCategoryVideo &&
        !ValidateVideoMode(&values[SettingVideoHRes], &values[SettingVideoVRes],
                           &values[SettingVideoBits])) {
        ShowSettingsError();
        return;
    }
    m_working = values;
    FillRows();
    ApplyLiveSettings();
}

// Applies the full working copy through a separate settings object first. The values in use are
// overwritten only when that succeeds; on failure the error box is shown and both copies stay as
// they were.
bool CSettingsScreen::ApplyWorking() {
    CShellServices& shell = Shell();
    CGameSettings* settings = shell.GetSettings();
    if (!settings)
        return false;
    CGameSettings applied;
    std::copy(m_working.begin(), m_working.end(), applied.GetValues());
    if (!shell.ApplySettings(applied)) {
        ShowSettingsError();
        return false;
    }
    std::copy(m_working.begin(), m_working.end(), settings->GetValues());
    return true;
}

// Returns 1 to let the caller go on and 0 to hold it. An open box holds. A continuation still
// recorded without a box is cleared and lets the caller through once. Unchanged values, or no
// settings object, also let it through. Otherwise the box opens, the continuation is recorded and
// the method returns 0. A box that fails to load lets the caller through without asking.
int CSettingsScreen::ApplyCheck(int continuation) {
    if (GetQuestionBox())
        return 0;  // already asking: no second box
    if (m_pending >= 0) {
        m_pending = -1;
        return 1;
    }
    ReadRows();
    const int32_t* current = Current();
    if (!current || std::equal(m_working.begin(), m_working.end(), current))
        return 1;
    auto box = std::make_unique<BaseControl>(&Ui(), 0);
    if (!box->BuildScreen(GetScreenScriptPath("QR_SettingsApply.sss")) || !box->Init()) {
        if (CLog* log = GetGameLog())
            log->Error("Loading/initiating screen \"QR_SettingsApply.sss\"");
        return 1;
    }
    // The active screen is disabled while the box is open; CloseQuestion enables it again.
    if (BaseControl* root = Ui().GetActiveScreen())
        root->Disable();
    box->Fade(kFadeIn, kSettingsBoxFade);
    BaseControl* shown = box.get();
    AddBox(std::move(box));
    // The focus starts on the button that applies the changes and continues.
    if (BaseControl* go = shown->FindControl(IDC_BUTTON_QR_SETTINGS_ASK_USE_GO, 1))
        Ui().SetFocus(go);
    TraceInterface("opened", "box", shown->GetName().c_str());
    m_pending = continuation;
    return 0;
}

void CSettingsScreen::OnKeyDown(int key) {
    BaseControl::OnKeyDown(key);
    // A box still fading in was opened by this very key (the menu's Escape asks
    // before it leaves the page): only a box already shown takes it.
    BaseControl* box = key == kVkEscape ? GetQuestionBox() : nullptr;
    // Escape on a fully shown box acts as the box's edit button: the box closes and the page
    // stays.
    if (box && box->GetFadeMode() == kFadeShown)
        if (BaseControl* stay = box->FindControl(IDC_BUTTON_QR_SETTINGS_ASK_EDIT, 1))
            OnCommand(stay);
}

// Closes the open box, if any, and enables the active screen that ApplyCheck disabled.
void CSettingsScreen::CloseQuestion() {
    if (BaseControl* box = GetQuestionBox()) {
        box->Close();
        TraceInterface("closed", "box", box->GetName().c_str());
        if (BaseControl* root = Ui().GetActiveScreen())
            root->Enable();
    }
}

// Codes 0..kMenuPageCount-1 go to that menu page, and the named codes leave the menu, start a hunt
// or show the quit box. Codes from kContinueTopLevel up request a screen by offset, so
// kContinueTopLevel+3 requests screen 3; a code matching none of these does nothing.
void CSettingsScreen::RunContinuation(int code) {
    CMainMenuScreen* menu = Ui().GetMainMenu();
    if (code >= 0 && code < kMenuPageCount) {
        if (menu)
            menu->GoToScreen(code);
    } else if (code == kContinueToGame) {
        Ui().SetMenuMode(0);
    } else if (code == kContinueStartHunt) {
        if (menu)
            menu->StartHunt(1, 1);
    } else if (code == kContinueQuitBox) {
        if (menu)
            menu->ShowQuitBox();
    } else if (code >= kContinueTopLevel) {
        Ui().RequestScreen(code - kContinueTopLevel);
    }
}

void CSettingsScreen::OnCommand(BaseControl* control) {
    const int id = control ? control->GetId() : 0;
    CMainMenuScreen* menu = Ui().GetMainMenu();
    switch (id) {
        case IDC_BUTTON_QR_SETTINGS_CONTROLS:
        case IDC_BUTTON_QR_SETTINGS_VIDEO:
        case IDC_BUTTON_QR_SETTINGS_AUDIO:
            if (menu)
                menu->GoToScreen(id == IDC_BUTTON_QR_SETTINGS_CONTROLS ? kPageSettingsControls
                                 : id == IDC_BUTTON_QR_SETTINGS_VIDEO  ? kPageSettingsVideo
                                                                       : kPageSettingsAudio);
            break;
        case IDC_BUTTON_QR_SETTINGS_DEFAULTS:
            if (CPlayerProfile* profile = Shell().GetSelectedProfile()) {
                // Restores the profile's default controls, puts them into use and redraws the rows
                // from them.
                profile->controls = CPlayerProfile::kDefaultControls;
                Shell().UseSelectedControls();
                FillRows();
            }
            break;
        case IDC_BUTTON_QR_SETTINGS_PRESET_LOW:
            ApplyPreset(PresetLow);
            break;
        case IDC_BUTTON_QR_SETTINGS_PRESET_MEDIUM:
            ApplyPreset(PresetMedium);
            break;
        case IDC_BUTTON_QR_SETTINGS_PRESET_HIGH:
            ApplyPreset(PresetHigh);
            break;
        case IDC_BUTTON_QR_SETTINGS_PRESET_ULTRA:
            ApplyPreset(PresetUltra);
            break;
        // Closes the box and drops the continuation, so the player stays on the page with the
        // edits kept.
        case IDC_BUTTON_QR_SETTINGS_ASK_EDIT:
            CloseQuestion();
            m_pending = -1;
            break;
        case IDC_BUTTON_QR_SETTINGS_ASK_DISCARD: {
            // Going on without applying: the working copy goes back to what is in
            // use, so the page lets the continuation through.
            if (const int32_t* current = Current())
                std::copy(current, current + SettingsCount, m_working.begin());
            FillRows();
            CloseQuestion();
            const int code = m_pending;
            m_pending = -1;
            RunContinuation(code);
            break;
        }
        case IDC_BUTTON_QR_SETTINGS_ASK_USE:
        case IDC_BUTTON_QR_SETTINGS_ASK_USE_GO: {
            const bool applied = ApplyWorking();
            CloseQuestion();
            const int code = m_pending;
            m_pending = -1;
            // The apply-only button stays on the page. The apply-and-go button continues only when
            // applying succeeded, and on failure the continuation is dropped.
            if (applied && id == IDC_BUTTON_QR_SETTINGS_ASK_USE_GO)
                RunContinuation(code);
            break;
        }
        // Any other command may have changed a row, so it is read like a click.
        default:
            if (m_controlsPage)
                StoreControlRows();
            else if (ReadRows())
                ApplyLiveSettings();
            break;
    }
    // The base class handles every command after this screen has acted on it, whichever case ran.
    BaseControl::OnCommand(control);
}
