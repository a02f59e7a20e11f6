/*
 * Carries out the screens' requests by forwarding them to the shell's free functions and to
 * Shell() fields. Music and settings calls go to Shell().settingsAndMusic and answer 0 when it
 * does not exist. The key and listener switches set the shell flag, then tell the listener when it
 * is the interface listener, then update the mouse capture. A pending connect request is handed
 * out once.
 */
#include "shell/ShellScreenServices.h"

#include "screens/GameEventListener.h"

#include "common/GameSettings.h"
#include "common/ProgramContext.h"
#include "match/HunterEngine.h"
#include "shell/Application.h"
#include "shell/GameCommands.h"
#include "shell/GameLoadingListener.h"
#include "shell/GamePause.h"
#include "shell/MouseCapture.h"
#include "shell/PlaybackControls.h"
#include "shell/PlayerProfile.h"
#include "shell/SettingsAndMusic.h"
#include "shell/ShellContext.h"
#include "shell/TrophyExport.h"

int CShellScreenServices::ExecuteCommand(GameCommand command, const char* argument) {
    // The commands cut their argument where they split it: they get a copy.
    if (argument == nullptr)
        return ::ExecuteCommand(command, nullptr);
    // The copy lives until the command returns, so the command may write into it without changing
    // the caller's text.
    std::string copy = argument;
    return ::ExecuteCommand(command, copy.data());
}

CHunterEngine* CShellScreenServices::GetMatch() {
    return GetHunterEngine();
}

int CShellScreenServices::IsMatchActive() {
    const CHunterEngine* match = GetHunterEngine();
    // Active in any run mode other than RunModeNone.
    return match && match->GetRunMode() != RunModeNone ? 1 : 0;
}

const char* CShellScreenServices::GetVersionText() {
    const CHunterEngine* match = GetHunterEngine();
    // Empty text when there is no match controller.
    return match ? match->GetVersion().c_str() : "";
}

std::vector<CPlayerProfile>& CShellScreenServices::GetProfiles() {
    return GetPlayerProfiles();
}

int CShellScreenServices::GetSelectedProfileIndex() {
    return ::GetSelectedProfileIndex();
}

void CShellScreenServices::SelectProfile(int index) {
    std::vector<CPlayerProfile>& list = GetPlayerProfiles();
    // An out-of-range index changes nothing; otherwise exactly one profile ends up marked selected
    // and its index is stored.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return;
    for (CPlayerProfile& profile : list) profile.SetSelected(false);
    list[static_cast<size_t>(index)].SetSelected(true);
    SetSelectedProfileIndex(index);
}

CGameSettings* CShellScreenServices::GetSettings() {
    return GetGameSettings();
}

int CShellScreenServices::ApplySettings(CGameSettings& settings) {
    // The program's settings object follows the application on the loading
    // screen.
    CSettingsAndMusic* media = Shell().settingsAndMusic.get();
    return media ? media->ApplySettings(settings, GetGameSettings()) : 0;
}

int CShellScreenServices::ApplyGamma(const CGameSettings& settings) {
    CSettingsAndMusic* media = Shell().settingsAndMusic.get();
    return media ? media->ApplyGammaSetting(settings) : 0;
}

int CShellScreenServices::ApplyVolume(const CGameSettings& settings) {
    CSettingsAndMusic* media = Shell().settingsAndMusic.get();
    return media ? media->ApplyVolumeSetting(settings) : 0;
}

int CShellScreenServices::ApplyMusicVolume(const CGameSettings& settings) {
    CSettingsAndMusic* media = Shell().settingsAndMusic.get();
    // The music volume goes through the stored-setting path.
    return media ? media->ApplyStoredSetting(settings) : 0;
}

CLoadingListener* CShellScreenServices::GetLoadingListener() {
    return Shell().loadingListener.get();
}

int CShellScreenServices::SetMusicStreamFile(const char* file) {
    CSettingsAndMusic* media = Shell().settingsAndMusic.get();
    return media ? media->SetMusicStreamFile(file) : 0;
}

void CShellScreenServices::StopMusicStream() {
    // Does nothing when there is no settings-and-music object.
    if (CSettingsAndMusic* media = Shell().settingsAndMusic.get())
        media->StopMusicStream(1);
}

int CShellScreenServices::IsGamePaused() {
    return ::IsGamePaused();
}

int CShellScreenServices::SetGamePaused(int on) {
    return ::SetGamePaused(on);
}

int CShellScreenServices::GetPlaybackView() {
    return GetPlaybackViewMode();
}

void CShellScreenServices::SetPlaybackView(int view) {
    SetPlaybackViewMode(view);
}

int CShellScreenServices::GetPlaybackSpeed() {
    return ::GetPlaybackSpeed();
}

void CShellScreenServices::SetPlaybackSpeed(int speed) {
    ::SetPlaybackSpeed(speed);
}

int CShellScreenServices::ExportTrophy(const std::string& playerName, const TrophyRecord& trophy,
                                       const char* path) {
    return ExportTrophyFile(playerName, trophy, path);
}

void CShellScreenServices::RequestHosting() {
    // Only raises the request; the main loop runs it.
    SetHostRequest(1);
}

// Answers true once per pending connect and clears the flag, so a second call answers false; a
// null address just consumes the request.
bool CShellScreenServices::TakeConnectRequest(std::string* address) {
    ShellContext& shell = Shell();
    if (!shell.connectPending)
        return false;
    shell.connectPending = false;
    if (address)
        *address = shell.options.connectAddress;
    return true;
}

void CShellScreenServices::SetGameKeys(int on) {
    // The flag is stored as 0 or 1 whatever nonzero value comes in.
    Shell().gameKeysOn = on ? 1 : 0;
    // Only the interface listener is told directly; the shell listener reads the flag itself in
    // IsKeyDown.
    if (auto* listener = dynamic_cast<CGameEventListener*>(Shell().eventListener.get()))
        listener->SetGameKeys(on);
    // A dialog that takes the keys takes the pointer too; closed, the hunter
    // looks around with the mouse again.
    UpdateMouseCapture();
}

void CShellScreenServices::SetListenerEnabled(int on) {
    Shell().listenerEnabled = on ? 1 : 0;
    if (auto* listener = dynamic_cast<CGameEventListener*>(Shell().eventListener.get()))
        listener->SetKeysEnabled(on);
    UpdateMouseCapture();
}

CObservationCamera* CShellScreenServices::GetObservationCamera() {
    // The address of the camera inside the static shell context, so it stays valid until program
    // exit.
    return &Shell().observationCamera;
}
