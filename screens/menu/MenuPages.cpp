/*
 * Turns a menu index into a page object. A fixed table gives each index its script and a maker,
 * and MakeMenuPage looks the entry up, constructs the page through the maker and then builds it
 * from the script. A join page asked for during a match is swapped for a plain control that
 * carries only the join layout. An index outside the table, a null maker or a script that fails to
 * build all end in no page and one error in the game log.
 */
#include "screens/menu/MenuPages.h"

#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "gui/BaseControl.h"
#include "screens/GamePhase.h"
#include "screens/UIManager.h"
#include "screens/menu/CreditsScreen.h"
#include "screens/menu/EquipScreen.h"
#include "screens/menu/HostScreen.h"
#include "screens/menu/HunterScreen.h"
#include "screens/menu/JoinScreen.h"
#include "screens/menu/LocationScreen.h"
#include "screens/menu/PlaybackListScreen.h"
#include "screens/menu/RulesScreen.h"
#include "screens/menu/SettingsScreen.h"
#include "screens/trophy/ChatInfoScreen.h"

namespace {

std::unique_ptr<BaseControl> MakeBlankPage(UIManager& ui) {
    // The blank page is the only one made with a nonzero id, and since it has no script it is
    // never built.
    return std::make_unique<BaseControl>(&ui, kBlankPageId);
}

template <class Page>
std::unique_ptr<BaseControl> MakeSetupPage(UIManager& ui) {
    return std::make_unique<Page>(&ui, 0);
}

std::unique_ptr<BaseControl> MakeLobbyPage(UIManager& ui) {
    // Both lobby indexes use this class; only their scripts differ.
    return std::make_unique<CChatInfoScreen>(&ui);
}

// The pages by index. A page class is added here: its header included above and
// its maker (std::make_unique of the class with the UI manager and id 0) in its
// line.
const MenuPageEntry kPages[kMenuPageCount] = {
    {kPageBlank, nullptr, MakeBlankPage},
    {kPageHunter, "QR_Hunter.sss", MakeSetupPage<CHunterScreen>},
    {kPageEquip, "QR_Equip.sss", MakeSetupPage<CEquipScreen>},
    {kPageLocation, "QR_Location.sss", MakeSetupPage<CLocationScreen>},
    {kPageJoin, "QR_Join.sss", MakeSetupPage<CJoinScreen>},
    {kPageRules, nullptr, MakeSetupPage<CRulesScreen>},
    {kPageSettingsControls, "QR_SettingsControls.sss", MakeSetupPage<CSettingsScreen>},
    {kPageSettingsVideo, "QR_SettingsVideo.sss", MakeSetupPage<CSettingsScreen>},
    {kPageSettingsAudio, "QR_SettingsAudio.sss", MakeSetupPage<CSettingsScreen>},
    {kPageTrophyRoom, nullptr, nullptr},
    {kPagePlayback, "QR_Playback.sss", MakeSetupPage<CPlaybackListScreen>},
    {kPageUnused, nullptr, nullptr},
    {kPageHost, "QR_Host.sss", MakeSetupPage<CHostScreen>},
    {kPageHostLobby, "QR_HostChatInfo.sss", MakeLobbyPage},
    {kPageClientLobby, "QR_ClientChatInfo.sss", MakeLobbyPage},
    {kPageCredits, "QR_Credits.sss", MakeSetupPage<CCreditsScreen>},
};

// Kept out of the table: only the join-over-a-match case reaches it, so the join script is built
// onto a bare BaseControl.
std::unique_ptr<BaseControl> MakePlainPage(UIManager& ui) {
    return std::make_unique<BaseControl>(&ui, 0);
}

}  // namespace

const MenuPageEntry* FindMenuPage(int index) {
    return index >= 0 && index < kMenuPageCount ? &kPages[index] : nullptr;
}

std::unique_ptr<BaseControl> MakeMenuPage(UIManager& ui, int index, int gamePhase) {
    const MenuPageEntry* entry = FindMenuPage(index);
    MenuPageMaker make = entry ? entry->make : nullptr;
    // Over a match the join page only shows its layout.
    if (index == kPageJoin && gamePhase != kPhaseNoMatch)
        make = MakePlainPage;
    // Without an entry or a script the path is made from an empty name. It then serves only the
    // log line, or nothing at all for the rules page, which is returned unbuilt.
    const char* path = GetScreenScriptPath(entry && entry->script ? entry->script : "");
    std::unique_ptr<BaseControl> page = make ? make(ui) : nullptr;
    // entry is non-null whenever page is, because the plain maker is only chosen for the join
    // index, which the table holds.
    if (page && entry->script && !page->BuildScreen(path))
        page.reset();
    if (!page)
        if (CLog* log = GetGameLog())
            log->Error("Could not create the screen based on the script %s.", path);
    return page;
}
