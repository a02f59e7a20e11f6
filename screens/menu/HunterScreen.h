#pragma once
// CHunterScreen: the main-menu page of the player's hunter ("QR_Hunter.sss"):
// the player profiles (pick, create, rename, delete), the hunter's model and
// skin shown walking in a 3D view, and the skill points spent on eight skills.
// Every change goes straight into the selected profile; the shell saves the
// profiles at exit. The page follows a selection made elsewhere (the console's
// NewProfile, SelProfile or DelProfile) at its next frame, and a typed name only
// ever renames the profile it was typed for.
//
// Skill points: raising a skill spends free points (a skill stops at 1.0);
// lowering one gives back only points spent since the profile was taken up on
// this page (the baseline), and never takes a skill below its baseline.
// Responsibility is shown but not changed here.
#include <array>
#include <string>

#include "agents/HunterSkills.h"
#include "screens/Screen.h"

class CHunterScreen : public CScreen {
public:
    static constexpr int kMaxNameLength = 47;

    CHunterScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {}
    // Commits the typed name when the page is deleted without its clean-up.
    ~CHunterScreen() override;
    int Init() override;
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void DeleteChildren() override;
    void OnCommand(BaseControl* control) override;
    void OnChildKey(BaseControl* control, int key) override;
    void OnChildFadeEnd(BaseControl* control, int fadeMode) override;
    void OnChildTextChanged(BaseControl* control) override;
    int OnChildValueChanged(BaseControl* control, int value) override;
    void OnKeyDown(int key) override;

    // Spends (delta > 0) or takes back (delta < 0) points on a skill of the
    // block, with the baseline the block had when it was taken up. Answers the
    // points moved.
    static int SpendSkillPoints(HunterSkills& skills, const HunterSkills& baseline, int skill,
                                int delta);

    bool RefreshHunter();
    BaseControl* GetDeleteBox() const { return m_deleteBox; }
    const HunterSkills& GetBaseline() const { return m_baseline; }

private:
    void BuildSkillRows();
    void ShowSkills();
    void TakeBaseline();
    void CommitTypedName();
    void SelectProfile(int index);
    // Takes up the selected profile when it is no longer the one shown.
    void FollowSelection();
    // The profile the page shows (its index then, its name), or -1 when it is
    // gone.
    int ShownProfileIndex() const;
    void OpenDeleteBox();
    void CloseDeleteBox();

    BaseControl* m_deleteBox = nullptr;
    HunterSkills m_baseline;
    std::string m_typedName;
    // The profile the page took up: its index and name at that time.
    int m_shownIndex = -1;
    std::string m_shownName;
    int m_walkAnimation = -1;
    bool m_rowsBuilt = false;
};
