#include "screens/ShellServices.h"

#include "profile/PlayerProfile.h"

CPlayerProfile* CShellServices::GetSelectedProfile() {
    std::vector<CPlayerProfile>& list = GetProfiles();
    const int index = GetSelectedProfileIndex();
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return &list[static_cast<size_t>(index)];
}
