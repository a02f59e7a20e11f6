/*
 * Implements the helpers the set-up pages share. Each reaches the shell through the page's UI
 * manager (UiOf) or through the program context, and each returns null or does nothing where the
 * object it needs is missing.
 */
#include "screens/menu/SetupPageHelpers.h"

#include <cmath>

#include "common/ProgramContext.h"
#include "engine/core/IndexedText.h"
#include "match/HunterEngine.h"
#include "screens/Screen.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"

namespace setup_pages {

bool IsLiveUi(const BaseControl& page) {
    // A page with no owner, or whose owner is not the program's current UI manager, counts as not
    // live.
    return page.GetOwner() != nullptr && GetUIManager() == page.GetOwner();
}

CPlayerProfile* SelectedProfile(const BaseControl& page) {
    return UiOf(page)->Services().GetSelectedProfile();
}

CMatchAgent* MatchAgent(const BaseControl& page) {
    CHunterEngine* match = UiOf(page)->Services().GetMatch();
    return match ? match->GetMatchAgent() : nullptr;
}

void SetControlText(BaseControl* control, const std::string& text) {
    if (control)
        control->Properties().SetText(kPropText, text.c_str());
}

const char* LanguageText(const char* key) {
    const CIndexedText* texts = Program().languageTexts.get();
    return texts ? texts->GetText(key) : nullptr;
}

int NearestInt(float value) {
    // std::nearbyint follows the current rounding mode: under the default mode 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace setup_pages
