#include "shell/MouseCapture.h"

#include "common/ProgramContext.h"
#include "engine/gfx/Input.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "screens/UIManager.h"
#include "screens/ingame/InGameScreen.h"
#include "shell/Application.h"
#include "shell/ShellContext.h"
#include "shell/UserConsole.h"

bool WantsMouseCapture() {
    const UIManager* ui = GetUIManager();
    const CInGameScreen* screen = ui ? ui->GetInGameScreen() : nullptr;
    // The interface shows its own pointer over the in-game screen whenever a box
    // is up or something blocks the game's view (a dialog, the start point, the
    // playback and wildlife panels): the mouse is the interface's then.
    if (screen == nullptr || ui->IsMenuMode() || ui->HasInputTakingOverlay() ||
        screen->GetBlockCount() > 0)
        return false;
    if (!Shell().gameKeysOn || !Shell().listenerEnabled)
        return false;
    if (const CUserConsole* console = GetUserConsole(); console && console->IsOpen())
        return false;
    const CHunterEngine* match = GetHunterEngine();
    const CLocalPeer* peer = match ? match->GetLocalPeer() : nullptr;
    return peer != nullptr && peer->GetLocalHunter() != nullptr;
}

void UpdateMouseCapture() {
    CInput* input = GetGameInput();
    if (input == nullptr || GetUIManager() == nullptr)
        return;
    const int wanted = WantsMouseCapture() ? 1 : 0;
    if (wanted != input->GetMouseCapture())
        input->SetMouseCapture(wanted);
}

void ReleaseMouseCapture() {
    if (CInput* input = GetGameInput(); input && input->GetMouseCapture())
        input->SetMouseCapture(0);
}
