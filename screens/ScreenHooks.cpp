/*
 * Finds the audio or video settings page in a control tree and asks it whether the caller may go
 * on.
 */
#include "screens/ScreenHooks.h"

#include "gui/BaseControl.h"
#include "gui/ScreenIds.h"

CSettingsApplyCheck* FindSettingsCheck(BaseControl* root) {
    if (root == nullptr)
        return nullptr;
    // The root may be the page itself (the menu asks its page).
    const int rootId = root->GetId();
    // The root is checked as itself first; after that the audio page is searched before the video
    // page, so when both are present the audio page answers.
    if (rootId == IDC_SCREEN_QR_SETTINGS_AUDIO || rootId == IDC_SCREEN_QR_SETTINGS_VIDEO)
        return dynamic_cast<CSettingsApplyCheck*>(root);
    BaseControl* page = root->FindControl(IDC_SCREEN_QR_SETTINGS_AUDIO, 1);
    if (page == nullptr)
        page = root->FindControl(IDC_SCREEN_QR_SETTINGS_VIDEO, 1);
    return dynamic_cast<CSettingsApplyCheck*>(page);
}

int RunSettingsCheck(BaseControl* root, int continuation) {
    CSettingsApplyCheck* page = FindSettingsCheck(root);
    // With no page found, or a page that is not a CSettingsApplyCheck, the caller goes on with 1.
    return page ? page->ApplyCheck(continuation) : 1;
}
