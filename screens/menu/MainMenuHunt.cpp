// The main menu's starts: the hunt button (the checks, then the start that fits
// the phase), the single, wildlife and hosted hunts, and the quit path.

#include <memory>
#include <string>

#include "common/GameSettings.h"
#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/ItemResource.h"
#include "data/LevelResource.h"
#include "data/Profile.h"
#include "engine/core/Log.h"
#include "match/MatchParameters.h"
#include "match/PlayerView.h"
#include "profile/PlayerProfile.h"
#include "screens/InterfaceTrace.h"
#include "screens/LevelCatalog.h"
#include "screens/MessageBox.h"
#include "screens/ScreenHooks.h"
#include "screens/ScreenOps.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/menu/MainMenuScreen.h"

namespace {

// ShowQuitBox fades the box in over kQuitBoxFade. QuitProgram fades the whole menu out over
// kQuitFade, and the program ends when that hidden fade reaches OnChildFadeEnd while quitting.
constexpr float kQuitBoxFade = 0.1f;
constexpr float kQuitFade = 0.2f;

// CheckEquipment counts an item of any of these three types as arming the hunter.
bool IsWeaponType(int type) {
    return type == 0 || type == 4 || type == 5;
}

// The level of a block's Location; when none is found, the first level of the
// database, which becomes the Location.
CLevelResource* LevelOfBlock(const CPlayerView& player, CParameterBlock& block) {
    // Without a database no level can be found, so the start routines send the player to the
    // location page instead.
    CDatabase* database = player.GetDatabase();
    if (database == nullptr)
        return nullptr;
    if (CLevelResource* level = FindLevelExactly(*database, block.Text(kParamLocation)))
        return level;
    // The Location text named no level (for example it was empty or stale). The first level of
    // kProfileLevels stands in and is written back, so the next start finds it directly. With no
    // levels at all the result is null and Location is left as it was.
    auto* first = dynamic_cast<CLevelResource*>(database->GetFirstOfKind(kProfileLevels));
    if (first != nullptr)
        block.SetText(kParamLocation, first->GetFilePath());
    return first;
}

// A null settings object leaves the block's earlier view distance and tree density in place.
void CopyViewSettings(const CGameSettings* settings, CParameterBlock& block) {
    if (settings == nullptr)
        return;
    // The settings values are cast to the block's unsigned 32-bit values.
    block.SetValue(kParamViewDistance,
                   static_cast<uint32_t>(settings->GetValues()[SettingMaxViewDistance]));
    block.SetValue(kParamTreeDensity,
                   static_cast<uint32_t>(settings->GetValues()[SettingTreesDensity]));
}

// Host and dedicated runs share one quit script. Any mode not listed, RunModeNone included, gets
// the generic "qr_quit.sss".
const char* QuitScriptOf(int runMode) {
    switch (runMode) {
        case RunModeSinglePlayer:
            return "QR_QuitSingle.sss";
        case RunModeHost:
        case RunModeDedicated:
            return "QR_QuitHost.sss";
        case RunModeClient:
            return "QR_QuitClient.sss";
        case RunModeWildlife:
            return "QR_QuitWildLife.sss";
        default:
            return "qr_quit.sss";
    }
}

}  // namespace

// Without a database or a profile the check passes and the start goes on. An equipment name that
// resolves to no item is skipped, so it neither blocks the start nor arms the hunter.
bool CMainMenuScreen::CheckEquipment(int checkWeapon, int checkItems) {
    CDatabase* database = Player().GetDatabase();
    const CPlayerProfile* profile = Shell().GetSelectedProfile();
    if (database == nullptr || profile == nullptr)
        return true;
    bool armed = false;
    for (const EquipmentEntry& entry : profile->hunter.equipment) {
        auto* item = dynamic_cast<CItemResource*>(database->Find(kProfileItems, entry.name.c_str()));
        if (item == nullptr)
            continue;
        // The item rule is tested per entry and stops at the first disallowed item. For example, a
        // rifle followed by a disallowed item shows the item message, and the weapon check is
        // never reached.
        if (checkItems && !IsItemAllowedOnCurrentLevel(item)) {
            ShowMessageBox("QR_NotAllowedItem.sss", nullptr, nullptr, 0, 0.0f);
            return false;
        }
        armed = armed || IsWeaponType(item->GetItemType());
    }
    // The weapon test runs only after every entry has been looked at, because any entry may be the
    // one that arms the hunter.
    if (checkWeapon && !armed) {
        ShowMessageBox("QR_PlayerWithoutWeapon.sss", nullptr, nullptr, 0, 0.0f);
        return false;
    }
    return true;
}

void CMainMenuScreen::StartHunt(int checkWeapon, int checkItems) {
    // RunSettingsCheck can hold the start back. It takes kContinueStartHunt so the start can be
    // resumed afterwards.
    if (!RunSettingsCheck(m_subScreen, kContinueStartHunt))
        return;
    const GamePhase phase = Phase();
    const bool wildlife = RulesWildlifeOpen();
    // The equipment checks apply only to waiting clients, waiting hosts and a no-match hunt. A
    // wildlife start (rules page showing its wildlife part) and a start from the single-player
    // menu skip them.
    const bool checks = phase == kPhaseClientWaiting || phase == kPhaseHostWaiting ||
                        (phase == kPhaseNoMatch && !wildlife);
    if (checks && !CheckEquipment(checkWeapon, checkItems))
        return;
    TraceInterface("started", "hunt from the menu", "");
    if (phase == kPhaseNoMatch && wildlife)
        StartWildlife();
    else if (phase == kPhaseNoMatch || phase == kPhaseSingleMenu)
        StartSingleHunt();
    else if (phase == kPhaseClientWaiting)
        Command(CmdSpectate);
    else if (phase == kPhaseHostWaiting)
        StartHostedHunt();
    // This runs for every phase that got past the checks, even when no branch above matched or the
    // start went to the location page.
    Ui().SetMenuMode(0);
}

void CMainMenuScreen::StartSingleHunt() {
    // The player view reads the match afresh after each command.
    const CPlayerView player = Player();
    CPlayerProfile* profile = Shell().GetSelectedProfile();
    // LevelOfBlock may rewrite huntRules' Location to the first level. Only when no level exists
    // at all is the player sent to choose one.
    if (profile == nullptr || !LevelOfBlock(player, profile->huntRules)) {
        GoToScreen(kPageLocation);
        return;
    }
    // The menu stays disabled while the commands run. Every return below re-enables it.
    Disable();
    if (player.GetHunter() && player.GetSpectator()) {
        Enable();
        return;
    }
    CopyViewSettings(Shell().GetSettings(), profile->huntRules);
    // Each step is taken only if it has not happened yet, so a repeated start resumes where an
    // earlier one stopped. With no run mode the single match is created, then the game is
    // initialised, then the player spectates.
    if (player.GetRunMode() == RunModeNone)
        Command(CmdMatchSingle);
    if (!player.IsGameStarted())
        Command(CmdInitGame);
    if (!player.HasHunterOrSpectator())
        Command(CmdSpectate);
    Enable();
}

void CMainMenuScreen::StartWildlife() {
    const CPlayerView player = Player();
    CPlayerProfile* profile = Shell().GetSelectedProfile();
    if (profile == nullptr || !LevelOfBlock(player, profile->observationRules)) {
        GoToScreen(kPageLocation);
        return;
    }
    Disable();
    // The wildlife command is skipped only when a match already runs with neither hunter nor
    // spectator. In every other case the view settings are copied and wildlife mode is requested.
    if (!(player.IsMatchRunning() && !player.HasHunterOrSpectator())) {
        CopyViewSettings(Shell().GetSettings(), profile->observationRules);
        Command(CmdWildlifeMode);
    }
    Enable();
}

void CMainMenuScreen::StartHostedHunt() {
    const CPlayerView player = Player();
    CPlayerProfile* profile = Shell().GetSelectedProfile();
    if (profile == nullptr || !player.IsMatchRunning())
        return;
    // An empty hosted Location takes the single hunt's Location.
    if (profile->matchParameters.Text(kParamLocation).empty())
        profile->matchParameters.SetText(kParamLocation, profile->huntRules.Text(kParamLocation));
    CDatabase* database = player.GetDatabase();
    const bool level =
        database && FindLevelExactly(*database, profile->matchParameters.Text(kParamLocation));
    // The commands short-circuit: spectate is sent only after a successful init. A missing level
    // or any failed command ends on the location page.
    if (level && Command(CmdInitGame) && Command(CmdSpectate))
        return;
    GoToScreen(kPageLocation);
}

void CMainMenuScreen::ShowQuitBox() {
    if (!RunSettingsCheck(m_subScreen, kContinueQuitBox))
        return;
    Disable();
    // An older box is closed first, so at most one quit box exists.
    if (m_quitBox) {
        m_quitBox->Close();
        m_quitBox = nullptr;
    }
    const char* script = QuitScriptOf(Player().GetRunMode());
    auto box = std::make_unique<BaseControl>(&Ui(), 0);
    // If the box script cannot be built, the program quits without asking.
    if (!box->BuildScreen(GetScreenScriptPath(script))) {
        QuitProgram();
        return;
    }
    box->Fade(kFadeIn, kQuitBoxFade);
    // The raw pointer is taken before ownership moves into AddBox.
    m_quitBox = box.get();
    AddBox(std::move(box));
    // Added after the menu was disabled, the box stays usable.
    m_quitBox->Init();
    Ui().SetFocus(m_quitBox);
    TraceInterface("opened", "quit box", m_quitBox->GetName().c_str());
}

void CMainMenuScreen::QuitProgram() {
    // kQuitting is set before the fade. OnChildFadeEnd then ends the program instead of treating
    // the hidden fade as a quit-box close or a page switch.
    m_state = kQuitting;
    Fade(kFadeOut, kQuitFade);
    TraceInterface("closed", "screen", GetName().c_str());
}
