#include "screens/ScreenHooks.h"

#include "gui/BaseControl.h"
#include "gui/ScreenIds.h"

CSettingsApplyCheck* FindSettingsCheck(BaseControl* root) {
    if (root == nullptr)
        return nullptr;
    BaseControl* page = root->FindControl(IDC_SCREEN_QR_SETTINGS_AUDIO, 1);
    if (page == nullptr)
        page = root->FindControl(IDC_SCREEN_QR_SETTINGS_VIDEO, 1);
    return dynamic_cast<CSettingsApplyCheck*>(page);
}

int RunSettingsCheck(BaseControl* root, int continuation) {
    CSettingsApplyCheck* page = FindSettingsCheck(root);
    return page ? page->ApplyCheck(continuation) : 1;
}
