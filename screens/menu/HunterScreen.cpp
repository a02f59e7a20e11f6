/*
 * Runs the hunter page: the player's name, the hunter model and skin walking in a 3D preview, and
 * the points spent on the hunter's skills. m_shownIndex and m_shownName record which profile the
 * page shows, m_typedName what was typed into the name box, and m_baseline the skills as they were
 * when that profile was shown. RefreshHunter redraws the page from the selected profile, and
 * TakeBaseline follows it wherever the shown profile changes. Each frame Render notices a
 * selection made elsewhere; before moving to another profile, CommitTypedName puts the typed name
 * on the profile it was typed for. Deleting a profile goes through a confirmation box that closes
 * when its fade-out ends.
 */
#include "screens/menu/HunterScreen.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "common/Localization.h"
#include "common/NameUtils.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/HunterResource.h"
#include "data/Profile.h"
#include "engine/core/Log.h"
#include "gui/ControlLine.h"
#include "gui/List.h"
#include "gui/ModelView.h"
#include "gui/ScreenIds.h"
#include "gui/Spin.h"
#include "gui/Text.h"
#include "gui/TextInput.h"
#include "gui/VirtualKeys.h"
#include "profile/PlayerProfile.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/menu/SetupPageHelpers.h"

namespace {

constexpr float kHunterBoxFade = 0.1f;
constexpr const char* kHunterWalk = "Data\\Hunters\\Common\\Anim\\walk.skl";
// Indexed by skill number; each name forms the localisation keys for the skill's label
// ("[skill_desc_%s]") and its hover comment ("[skill_comments_%s]").
constexpr const char* kHunterSkillNames[HunterSkills::kSkillCount] = {
    "Tracking", "Stealth", "Calling", "Presence", "Hardiness", "Horsemanship", "Weapons",
    "Responsibility"};
// The row controls carry their skill in stepCounter; the spacers carry -1.
constexpr int kHunterSpacerTag = -1;
// Width of the narrow gap after each value text; four times it separates the left column of skills
// from the right.
constexpr float kHunterSpacerWidth = 0.01f;
// Half a hunter's height in model units (the hunters stand about 19 units tall).
constexpr float kHunterViewMiddle = 9.5f;

// The first resource of kind kProfileHunters; null when there is no database or that entry is not
// a CHunterResource.
CHunterResource* HunterProfileOf(CDatabase* database) {
    return database ? dynamic_cast<CHunterResource*>(database->GetFirstOfKind(kProfileHunters))
                    : nullptr;
}

// Levels run 0..1 and are shown and spent as whole points out of 100, rounded to the nearest:
// 0.374 gives 37, and float drift such as 0.4999999 still gives 50.
int HunterPoints(float level) {
    return static_cast<int>(std::nearbyint(level * 100.0f));
}

}  // namespace

// Moves delta points between the pool and one skill and answers how many moved; a positive delta
// buys, a negative one refunds. A purchase stops at the pool and at level 1.0; a refund gives back
// only points spent since the baseline and never lowers the skill below its baseline level.
int CHunterScreen::SpendSkillPoints(HunterSkills& skills, const HunterSkills& baseline, int skill,
                                    int delta) {
    if (skill < 0 || skill >= HunterSkills::kSkillCount || delta == 0)
        return 0;
    float& level = skills.skills[static_cast<size_t>(skill)];
    const float base = baseline.skills[static_cast<size_t>(skill)];
    if (delta > 0) {
        int p = std::min(delta, skills.points);
        if (p <= 0)
            return 0;
        // Level 0.97, 10 points and delta 5 reach 1.02; the 2 points past 1.0 are handed back, so
        // 3 are spent, the level is 1.0 and 7 points remain.
        level += static_cast<float>(p) / 100.0f;
        if (level > 1.0f) {
            p -= HunterPoints(level - 1.0f);
            level = 1.0f;
        }
        skills.points -= p;
        return p;
    }
    // The refund cap is what was spent since TakeBaseline: baseline pool 10 and pool 8 allow at
    // most 2 back, whatever delta asks.
    int p = std::min(-delta, baseline.points - skills.points);
    if (p <= 0)
        return 0;
    level -= static_cast<float>(p) / 100.0f;
    // Base 0.50, level 0.51 and a refund of 3 reach 0.48; the 2 points below the base are kept, so
    // 1 point returns and the level is set back to 0.50.
    if (level < base) {
        p -= HunterPoints(base - level);
        level = base;
    }
    // A refund never takes points out of the pool: p is clamped at 0 before it is added.
    if (p < 0)
        p = 0;
    skills.points += p;
    return p;
}

int CHunterScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    if (auto* name = dynamic_cast<TextInput*>(FindControl(IDC_TEXTINPUT_QR_PLAYER_NAME, 0)))
        name->SetMaxLength(kMaxNameLength);
    // The scene, lights and fog are loaded here once; RefreshHunter clears and reloads them with
    // every model.
    if (auto* view = dynamic_cast<ModelView*>(FindControl(IDC_MODELVIEW_QR_HUNTER, 1))) {
        view->LoadObject("Data\\World\\RenderFX\\Demo_Level.rfx", 1, nullptr, 1.0f);
        view->LoadObject("Data\\Hunters\\Common\\Interface\\HunterLights.j3d", 0, nullptr, 1.0f);
        view->LoadObject("Data\\Interface\\3D\\Common\\Null.fog", 2, nullptr, 1.0f);
    }
    BuildSkillRows();
    // A page whose script lacks the name input says so and shows what it can:
    // a missing control never ends the program.
    RefreshHunter();
    TakeBaseline();
    return 1;
}

void CHunterScreen::TakeBaseline() {
    if (const CPlayerProfile* profile = setup_pages::SelectedProfile(*this))
        m_baseline = profile->hunter.skills;
}

void CHunterScreen::BuildSkillRows() {
    auto* list = dynamic_cast<List*>(FindControl(IDC_LIST_QR_HUNTER_SKILLS, 1));
    BaseControl* valueTemplate = FindControl(IDC_TEXT_QR_HUNTER_SKILL_LEVEL, 1);
    BaseControl* labelTemplate = FindControl(IDC_TEXT_QR_HUNTER_SKILL_NAME, 1);
    BaseControl* spinTemplate = FindControl(IDC_SPIN_QR_HUNTER_SKILL, 1);
    // The templates only lend their looks to the generated row controls, so they are hidden even
    // when no rows are built.
    for (BaseControl* t : {valueTemplate, labelTemplate, spinTemplate})
        if (t)
            t->SetVisible(0, 1);
    // m_rowsBuilt stops a second Init from adding the rows again; with the list or any template
    // missing the page has no skill rows.
    if (!list || !valueTemplate || !labelTemplate || !spinTemplate || m_rowsBuilt)
        return;
    m_rowsBuilt = true;
    const UiRectF box = list->GetRect();
    // Each line is a quarter of the list's height, so four rows fill it.
    list->Properties().SetFloat(kPropListLineHeight, (box.bottom - box.top) / 4.0f);
    auto widthOf = [](const BaseControl& c) {
        const UiRectF r = c.GetRect();
        return std::max(0.001f, r.right - r.left);
    };
    // Puts a control with a look into a row (-1: a new row); answers the row.
    auto add = [&](std::unique_ptr<BaseControl> control, const BaseControl* look, int row,
                   int tag, float width, const char* text) {
        control->Init();
        if (look) {
            control->CopyProperties(*look);
            control->SetVisible(1, 1);
        }
        if (text)
            setup_pages::SetControlText(control.get(), text);
        control->stepCounter = tag;
        return list->InsertLine(std::move(control), row, width);
    };
    for (int skill = 0; skill < HunterSkills::kSkillCount; ++skill) {
        const std::string label = Localize("[skill_desc_%s]", kHunterSkillNames[skill]);
        // Skills below 4 each open a new row; later skills join row skill % 4, so skill 4 sits to
        // the right of skill 0 on row 0.
        const int row = add(std::make_unique<Text>(GetOwner(), 0), labelTemplate,
                            skill < 4 ? -1 : skill % 4, skill, widthOf(*labelTemplate),
                            label.c_str());
        add(std::make_unique<Text>(GetOwner(), 0), valueTemplate, row, skill,
            widthOf(*valueTemplate), "0");
        add(std::make_unique<BaseControl>(GetOwner(), 0), nullptr, row, kHunterSpacerTag,
            kHunterSpacerWidth, nullptr);
        // Skills from kResponsibility on get a blank of the spin's width instead of a spin, so the
        // columns still line up; OnChildValueChanged ignores them too.
        if (skill < HunterSkills::kResponsibility)
            add(std::make_unique<Spin>(GetOwner(), 0), spinTemplate, row, skill,
                widthOf(*spinTemplate), nullptr);
        else
            add(std::make_unique<BaseControl>(GetOwner(), 0), nullptr, row, kHunterSpacerTag,
                widthOf(*spinTemplate), nullptr);
        // Only the left-column skills get the wide trailing gap before the right column.
        if (skill < 4)
            add(std::make_unique<BaseControl>(GetOwner(), 0), nullptr, row, kHunterSpacerTag,
                kHunterSpacerWidth * 4.0f, nullptr);
    }
}

void CHunterScreen::ShowSkills() {
    const CPlayerProfile* profile = setup_pages::SelectedProfile(*this);
    if (profile == nullptr)
        return;
    const HunterSkills& skills = profile->hunter.skills;
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(skills.points));
    setup_pages::SetControlText(FindControl(IDC_TEXT_QR_HUNTER_SKILL_POINTS, 1), text);
    auto* list = dynamic_cast<List*>(FindControl(IDC_LIST_QR_HUNTER_SKILLS, 1));
    if (list == nullptr)
        return;
    for (int row = 0; row < list->GetLineCount(); ++row) {
        ControlLine* line = list->GetLine(row);
        // Each skill's value text is the second control carrying its tag.
        int seen[HunterSkills::kSkillCount] = {};
        for (int c = 0; line && c < line->GetChildCount(); ++c) {
            BaseControl* control = line->GetChildAt(c);
            const int skill = control ? control->stepCounter : -1;
            // The label before it and the spin after it carry the same tag and spacers carry -1,
            // so only the value text is written.
            if (skill < 0 || skill >= HunterSkills::kSkillCount || ++seen[skill] != 2)
                continue;
            std::snprintf(text, sizeof text, "%d",
                          HunterPoints(skills.skills[static_cast<size_t>(skill)]));
            setup_pages::SetControlText(control, text);
        }
    }
}

bool CHunterScreen::RefreshHunter() {
    CPlayerProfile* profile = setup_pages::SelectedProfile(*this);
    // Recorded even when the name box is missing, so FollowSelection does not keep retrying every
    // frame.
    m_shownIndex = profile ? Shell().GetSelectedProfileIndex() : -1;
    m_shownName = profile ? profile->playerName : std::string();
    if (profile == nullptr)
        m_typedName.clear();
    auto* name = dynamic_cast<TextInput*>(FindControl(IDC_TEXTINPUT_QR_PLAYER_NAME, 0));
    if (name == nullptr) {
        LogGameError("Missing player name text input control on hunter selection screen");
        return false;
    }
    CDatabase* database = Player().GetDatabase();
    if (profile == nullptr)
        return true;
    name->SetText(profile->playerName.c_str());
    m_typedName = profile->playerName;
    CHunterResource* hunters = HunterProfileOf(database);
    const CHunterResource::Model* model = nullptr;
    if (hunters && !hunters->GetModels().empty()) {
        // An unknown model name falls back to the first model, and that name is written into the
        // profile so the profile then names a model that exists.
        int index = hunters->FindModel(profile->hunter.modelName.c_str());
        if (index < 0)
            index = 0;
        model = &hunters->GetModels()[static_cast<size_t>(index)];
        profile->hunter.modelName = model->name;
    }
    ShowSkills();
    auto* view = dynamic_cast<ModelView*>(FindControl(IDC_MODELVIEW_QR_HUNTER, 1));
    if (view == nullptr || model == nullptr)
        return true;
    // The hunter walks on from where he was: a new model, skin or profile does
    // not start his walk over.
    const float walked = view->GetAnimationsTime();
    view->ClearAnimations();
    // Clearing drops the scene objects too, so they are loaded again before the model; the model
    // becomes the last entry, which the skin code below relies on.
    view->ClearEntries();
    // The camera looks at the hunter's middle, not at his feet.
    const vec3 centre(0.0f, -kHunterViewMiddle, 0.0f);
    view->SetModelOffset(&centre);
    view->LoadObject("Data\\World\\RenderFX\\Demo_Level.rfx", 1, nullptr, 1.0f);
    view->LoadObject("Data\\Hunters\\Common\\Interface\\HunterLights.j3d", 0, nullptr, 1.0f);
    view->LoadObject("Data\\Interface\\3D\\Common\\Null.fog", 2, nullptr, 1.0f);
    if (!view->LoadObject(model->file.c_str(), -1, nullptr, 1.0f)) {
        LogGameErrorFormat("Could not load hunter model %s.", model->file.c_str());
        return true;
    }
    const int skin = profile->hunter.skin >= 0 && profile->hunter.skin < CHunterResource::kSkinCount
                         ? profile->hunter.skin
                         : 0;
    const int texture = model->skins[skin];
    // A negative texture id leaves the model's own look; otherwise the skin goes onto the first of
    // the parts 1.tex, 2.tex or 3.tex that accepts it.
    if (texture >= 0 && model->file.find('\\') != std::string::npos && !view->GetEntries().empty()) {
        const int object = view->GetEntries().back().object;
        for (const char* part : {"1.tex", "2.tex", "3.tex"})
            if (view->SetEntryTexture(object, part, texture))
                break;
    }
    // The walk resumes at the saved time only when the animation loaded.
    m_walkAnimation = view->AddAnimation(kHunterWalk, model->file.c_str());
    if (m_walkAnimation < 0)
        LogGameErrorFormat("Could not load/translate hunter animation %s.", kHunterWalk);
    else
        view->SetAnimationsTime(walked);
    return true;
}

int CHunterScreen::ShownProfileIndex() const {
    const std::vector<CPlayerProfile>& profiles = Shell().GetProfiles();
    if (m_shownName.empty())
        return -1;
    // The recorded index is used only while it still holds the same name, since adding or deleting
    // profiles shifts indexes; otherwise the name is searched for.
    if (m_shownIndex >= 0 && m_shownIndex < static_cast<int>(profiles.size()) &&
        profiles[static_cast<size_t>(m_shownIndex)].playerName == m_shownName)
        return m_shownIndex;
    for (size_t i = 0; i < profiles.size(); ++i)
        if (profiles[i].playerName == m_shownName)
            return static_cast<int>(i);
    return -1;
}

// The typed name goes to the profile it was typed for, which is the selected one
// unless the selection changed behind the page's back; a profile that is gone
// takes nothing.
void CHunterScreen::CommitTypedName() {
    std::vector<CPlayerProfile>& profiles = Shell().GetProfiles();
    const int index = ShownProfileIndex();
    // Nothing happens when no shown profile exists, the box is empty, or the typed name equals the
    // current one ignoring case.
    if (index < 0 || m_typedName.empty() ||
        strcasecmp(m_typedName.c_str(), profiles[static_cast<size_t>(index)].playerName.c_str()) ==
            0)
        return;
    std::string candidate = m_typedName;
    // A name SanitizeNameString rejects is dropped and the profile keeps its old name.
    if (!SanitizeNameString(candidate))
        return;
    // A name held by another profile is bumped with BumpNameSuffixString and tried again, at most
    // 100 times; when a bump fails or the tries run out the old name stays.
    for (int tries = 0; tries < 100; ++tries) {
        const int owner = FindPlayerProfile(profiles, candidate.c_str());
        if (owner < 0 || owner == index) {
            profiles[static_cast<size_t>(index)].playerName = candidate;
            m_shownName = candidate;
            m_typedName = candidate;
            // A page that is closing (left for another page) keeps the name and
            // has nothing left to show it in.
            if (!IsClosed())
                RefreshHunter();
            return;
        }
        if (!BumpNameSuffixString(candidate))
            return;
    }
}

void CHunterScreen::FollowSelection() {
    CShellServices& shell = Shell();
    const CPlayerProfile* selected = shell.GetSelectedProfile();
    const int index = selected ? shell.GetSelectedProfileIndex() : -1;
    // A new index, or a new name at the same index, counts as a change, so a deletion that moves
    // another profile into the shown place is noticed.
    if (index == m_shownIndex && (selected ? selected->playerName : std::string()) == m_shownName)
        return;
    // Committed before the refresh, while m_shownName still names the profile the text was typed
    // for; refreshing first would lose the typed name.
    CommitTypedName();
    RefreshHunter();
    TakeBaseline();
}

void CHunterScreen::SelectProfile(int index) {
    CShellServices& shell = Shell();
    const int count = static_cast<int>(shell.GetProfiles().size());
    if (index < 0 || index >= count || index == shell.GetSelectedProfileIndex())
        return;
    shell.SelectProfile(index);
    RefreshHunter();
    TakeBaseline();
}

CHunterScreen::~CHunterScreen() {
    if (setup_pages::IsLiveUi(*this))
        CommitTypedName();
}

void CHunterScreen::DeleteChildren() {
    CommitTypedName();
    BaseControl::DeleteChildren();
}

void CHunterScreen::OpenDeleteBox() {
    CShellServices& shell = Shell();
    const CPlayerProfile* profile = shell.GetSelectedProfile();
    if (shell.GetProfiles().size() <= 1 || profile == nullptr || m_deleteBox)
        return;
    UIManager& ui = Ui();
    BaseControl* screen = ui.GetActiveScreen();
    if (screen)
        screen->Disable();
    auto box = std::make_unique<BaseControl>(GetOwner(), 0);
    if (!box->BuildScreen(GetScreenScriptPath("QR_DeleteHunter.sss"))) {
        if (screen)
            screen->Enable();
        LogGameError("Could not load hunter deletion confirmation screen");
        return;
    }
    setup_pages::SetControlText(box->FindControl(IDC_TEXT_QR_DELETE_HUNTER_QUESTION, 1),
                                "\"" + profile->playerName + "\"?");
    box->Fade(kFadeIn, kHunterBoxFade);
    // The pointer is kept before AddBox takes the box over, and is cleared in OnChildFadeEnd when
    // the box closes.
    m_deleteBox = box.get();
    AddBox(std::move(box));
    m_deleteBox->Init();
    // The box takes input while what lies behind it is disabled.
    m_deleteBox->SetEnabled(1, 1);
}

void CHunterScreen::CloseDeleteBox() {
    // Only starts the fade-out; closing and re-enabling the screen wait for kFadeHidden.
    if (m_deleteBox)
        m_deleteBox->Fade(kFadeOut, kHunterBoxFade);
}

void CHunterScreen::OnCommand(BaseControl* control) {
    CShellServices& shell = Shell();
    CPlayerProfile* profile = shell.GetSelectedProfile();
    CHunterResource* hunters = HunterProfileOf(Player().GetDatabase());
    switch (control ? control->GetId() : -1) {
        case IDC_BUTTON_QR_NEW_PLAYER:
            for (int n = 1; n <= 99; ++n) {
                char name[32];
                std::snprintf(name, sizeof name, "Player %d", n);
                if (FindPlayerProfile(shell.GetProfiles(), name) >= 0)
                    continue;
                shell.ExecuteCommand(CmdNewProfile, name);
                RefreshHunter();
                TakeBaseline();
                break;
            }
            break;
        case IDC_BUTTON_QR_HUNTER_MODEL_BACK:
        case IDC_BUTTON_QR_HUNTER_MODEL_NEXT:
            if (profile && hunters && hunters->GetModels().size() > 1) {
                const int count = static_cast<int>(hunters->GetModels().size());
                // An unknown model counts as index 0, and stepping wraps: with 3 models, back from
                // 0 gives (0 - 1 + 3) % 3 = 2.
                int index = std::max(0, hunters->FindModel(profile->hunter.modelName.c_str()));
                index = (index + (control->GetId() == IDC_BUTTON_QR_HUNTER_MODEL_NEXT ? 1 : -1) +
                         count) % count;
                profile->hunter.modelName = hunters->GetModels()[static_cast<size_t>(index)].name;
                RefreshHunter();
            }
            break;
        case IDC_BUTTON_QR_HUNTER_SKIN_BACK:
        case IDC_BUTTON_QR_HUNTER_SKIN_NEXT:
            if (profile) {
                // Back adds 2 rather than subtracting 1, which with three skins is one step back:
                // skin 0 goes to 2. The stored skin is clamped to 0..2 first.
                const int step = control->GetId() == IDC_BUTTON_QR_HUNTER_SKIN_NEXT ? 1 : 2;
                const int skin = std::clamp(static_cast<int>(profile->hunter.skin), 0, 2);
                profile->hunter.skin = (skin + step) % CHunterResource::kSkinCount;
                RefreshHunter();
            }
            break;
        case IDC_BUTTON_QR_DELETE_PLAYER:
            OpenDeleteBox();
            break;
        case IDC_BUTTON_QR_CONFIRM_HUNTER_YES:
            if (profile) {
                // Copied first, because the command removes the profile this pointer refers to.
                const std::string name = profile->playerName;
                shell.ExecuteCommand(CmdDelProfile, name.c_str());
                RefreshHunter();
                TakeBaseline();
            }
            CloseDeleteBox();
            break;
        case IDC_BUTTON_QR_CONFIRM_HUNTER_NO:
            CloseDeleteBox();
            break;
        default:
            break;
    }
    BaseControl::OnCommand(control);
}

void CHunterScreen::OnChildFadeEnd(BaseControl* control, int fadeMode) {
    // Only when the fade-out has finished is the box closed and the screen behind it enabled
    // again.
    if (control && control == m_deleteBox && fadeMode == kFadeHidden) {
        m_deleteBox->Close();
        m_deleteBox = nullptr;
        if (BaseControl* screen = Ui().GetActiveScreen())
            screen->Enable();
    }
    BaseControl::OnChildFadeEnd(control, fadeMode);
}

void CHunterScreen::OnChildKey(BaseControl* control, int key) {
    // Up selects the next profile and Down the previous one, after the typed name is saved to the
    // profile being left.
    if (control && control->GetId() == IDC_TEXTINPUT_QR_PLAYER_NAME &&
        (key == kVkUp || key == kVkDown)) {
        CommitTypedName();
        const int selected = Shell().GetSelectedProfileIndex();
        SelectProfile(selected + (key == kVkUp ? 1 : -1));
    }
    BaseControl::OnChildKey(control, key);
}

void CHunterScreen::OnChildTextChanged(BaseControl* control) {
    if (control && control->GetId() == IDC_TEXTINPUT_QR_PLAYER_NAME)
        if (auto* input = dynamic_cast<TextInput*>(control))
            m_typedName = input->GetText();
    BaseControl::OnChildTextChanged(control);
}

int CHunterScreen::OnChildValueChanged(BaseControl* control, int value) {
    // The profile spin's value gives only a direction: nonnegative steps forward, negative steps
    // back.
    if (control && control->GetId() == IDC_SPIN_QR_HUNTER_PROFILE) {
        const int selected = Shell().GetSelectedProfileIndex();
        CommitTypedName();
        SelectProfile(selected + (value >= 0 ? 1 : -1));
        return 1;
    }
    const int skill = control ? control->stepCounter : -1;
    // A skill spin's value is the delta handed to SpendSkillPoints: 1 buys a point, -1 refunds one
    // within the baseline limits.
    if (control && control->GetType() == kControlSpin && skill >= 0 &&
        skill < HunterSkills::kResponsibility)
        if (CPlayerProfile* profile = setup_pages::SelectedProfile(*this)) {
            SpendSkillPoints(profile->hunter.skills, m_baseline, skill, value);
            ShowSkills();
            return 1;
        }
    return BaseControl::OnChildValueChanged(control, value);
}

void CHunterScreen::OnKeyDown(int key) {
    // While the box is open, Enter answers yes through the yes button and Escape answers no; the
    // base class gets the key either way.
    if (m_deleteBox) {
        if (key == kVkEnter)
            if (BaseControl* yes = m_deleteBox->FindControl(IDC_BUTTON_QR_CONFIRM_HUNTER_YES, 1)) {
                Ui().SetFocus(yes);
                OnCommand(yes);
            }
        if (key == kVkEscape)
            if (BaseControl* no = m_deleteBox->FindControl(IDC_BUTTON_QR_CONFIRM_HUNTER_NO, 1))
                OnCommand(no);
    }
    BaseControl::OnKeyDown(key);
}

void CHunterScreen::Render(float alpha, int drawChildren, int explicitPass) {
    // Checked every frame, so a profile chosen or deleted on another page shows here; a closed
    // page skips it.
    if (!IsClosed())
        FollowSelection();
    if (explicitPass == m_explicitRender) {
        std::string comment;
        if (BaseControl* points = FindControl(IDC_TEXT_QR_HUNTER_SKILL_POINTS, 1);
            points && points->IsCursorOver())
            comment = Localize("[skill_comments_points]");
        // Without a hover on the points, the first tagged skill control under the cursor picks the
        // comment; spacers carry -1, and the outer loop stops once a comment is found.
        if (auto* list = dynamic_cast<List*>(FindControl(IDC_LIST_QR_HUNTER_SKILLS, 1)))
            for (int row = 0; row < list->GetLineCount() && comment.empty(); ++row)
                if (ControlLine* line = list->GetLine(row))
                    for (int c = 0; c < line->GetChildCount(); ++c) {
                        BaseControl* part = line->GetChildAt(c);
                        if (part && part->IsCursorOver() && part->stepCounter >= 0 &&
                            part->stepCounter < HunterSkills::kSkillCount) {
                            comment = Localize("[skill_comments_%s]",
                                               kHunterSkillNames[part->stepCounter]);
                            break;
                        }
                    }
        setup_pages::SetControlText(FindControl(IDC_TEXT_QR_HUNTER_COMMENT, 1), comment);
    }
    BaseControl::Render(alpha, drawChildren, explicitPass);
}
