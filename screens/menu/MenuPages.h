#pragma once
// The pages of the main menu and the factory that makes them by index. A page is
// a class of its own (screens/menu/<Page>Screen.h) built from its script; the
// table in MenuPages.cpp gives each index its script and its maker, and is the
// one place a new page class is added. An index whose maker is null is not part
// of the program yet: the factory answers no page and the menu logs that it
// could not create the screen and stays as it is.
#include <memory>

class BaseControl;
class UIManager;

enum MenuPage : int {
    kPageBlank = 0,
    kPageHunter = 1,
    kPageEquip = 2,
    kPageLocation = 3,
    kPageJoin = 4,
    kPageRules = 5,
    kPageSettingsControls = 6,
    kPageSettingsVideo = 7,
    kPageSettingsAudio = 8,
    kPageTrophyRoom = 9,  // the top-level trophy room, not a page
    kPagePlayback = 10,
    kPageUnused = 11,     // nothing asks for it; answered as no page
    kPageHost = 12,
    kPageHostLobby = 13,
    kPageClientLobby = 14,
    kPageCredits = 15,
    kMenuPageCount = 16,
};

// The id the blank page of index 0 gets.
constexpr int kBlankPageId = 14;

// Makes a page: the object of its class (owner the UI manager, id 0), not built.
using MenuPageMaker = std::unique_ptr<BaseControl> (*)(UIManager& ui);

struct MenuPageEntry {
    int index;
    // The page's script; null for a page that loads its scripts itself (the
    // rules page) and for the blank page.
    const char* script;
    MenuPageMaker make;  // null: not part of the program yet
};

// The entry of an index (null outside 0-15).
const MenuPageEntry* FindMenuPage(int index);

// The page of an index, built from its script: null when the index has no page
// (9, 11, a page not part of the program) or its script does not build (logged
// "Could not create the screen based on the script %s."). gamePhase: the join
// page (4) is a CJoinScreen without a match (kPhaseNoMatch) only, a plain page in
// the others.
std::unique_ptr<BaseControl> MakeMenuPage(UIManager& ui, int index, int gamePhase);
