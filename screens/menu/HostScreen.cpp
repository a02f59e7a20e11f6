/*
 * Mirrors the selected profile's publish flag in the host page's checkbox and starts hosting. A
 * click on the checkbox flips the stored parameter and then reads it back, so the box shows what
 * the profile holds. The start button first copies the view distance and tree density settings
 * into the profile's match parameters.
 */
#include "screens/menu/HostScreen.h"

#include "common/GameSettings.h"
#include "gui/CheckBox.h"
#include "gui/ScreenIds.h"
#include "match/MatchParameters.h"
#include "profile/PlayerProfile.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/menu/SetupPageHelpers.h"

int CHostScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    ShowHostFlag();
    return 1;
}

void CHostScreen::ShowHostFlag() {
    auto* box = dynamic_cast<CheckBox*>(setup_pages::Find(*this, IDC_CHECKBOX_QR_HOST_FLAG));
    const CPlayerProfile* profile = setup_pages::SelectedProfile(*this);
    if (box && profile)
        box->SetChecked(profile->matchParameters.Value(kParamPublishInListwell) != 0);
}

void CHostScreen::OnCommand(BaseControl* control) {
    CPlayerProfile* profile = setup_pages::SelectedProfile(*this);
    const int id = control ? control->GetId() : -1;
    if (id == IDC_BUTTON_QR_HOST_START) {
        CShellServices& shell = Shell();
        // Without a profile or settings the parameters keep their old values, but hosting is still
        // requested.
        if (profile)
            if (const CGameSettings* settings = shell.GetSettings()) {
                profile->matchParameters.SetValue(
                    kParamViewDistance,
                    static_cast<uint32_t>(settings->GetValues()[SettingMaxViewDistance]));
                profile->matchParameters.SetValue(
                    kParamTreeDensity,
                    static_cast<uint32_t>(settings->GetValues()[SettingTreesDensity]));
            }
        shell.RequestHosting();
    } else if (id == IDC_CHECKBOX_QR_HOST_FLAG && profile) {
        // Any nonzero value counts as on; the flip stores exactly 0 or 1.
        const uint32_t on = profile->matchParameters.Value(kParamPublishInListwell) != 0 ? 0 : 1;
        profile->matchParameters.SetValue(kParamPublishInListwell, on);
        ShowHostFlag();
    }
    BaseControl::OnCommand(control);
}
