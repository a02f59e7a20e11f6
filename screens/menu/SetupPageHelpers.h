#pragma once
// What the hunt set-up pages (hunter, equipment, location, rules, host, credits)
// share: their way to the selected profile and to the match agent they post to
// through the UI manager's seam, and small control helpers. What they read of
// the match (its database, its level, its rules) they read through the player
// view (CScreen::Player()).
#include <string>

#include "gui/BaseControl.h"
#include "gui/ScriptProperty.h"

class CMatchAgent;
class CPlayerProfile;
class UIManager;

namespace setup_pages {

// Whether the page's UI manager is the program's live one (not being taken
// down): what a page's destructor checks before it reaches the shell.
bool IsLiveUi(const BaseControl& page);
// The selected player profile, or null.
CPlayerProfile* SelectedProfile(const BaseControl& page);
// The match agent the page posts the player's choices to while a match exists
// (a hosted game being set up), or null.
CMatchAgent* MatchAgent(const BaseControl& page);

// The control's "Text" (nothing without the control).
void SetControlText(BaseControl* control, const std::string& text);
// The first control of the page with the id (searched through the whole page).
inline BaseControl* Find(const BaseControl& page, int id) {
    return page.FindControl(id, 1);
}

// The language text of a key looked up directly (no blank replacement, no
// missing-text line), or null.
const char* LanguageText(const char* key);

// Round to the nearest integer, halves to even (the processor's default).
int NearestInt(float value);

}  // namespace setup_pages
