/*
 * Edits the match rules on a page of its own, which it swaps among three scripts: hunt,
 * multiplayer and wildlife. LoadValues copies the rules from the running match's agent, or else
 * from the selected profile, into members, each brought into its parameter's range. Every change
 * goes through ApplyRule, which writes the profile, posts the value to the agent when there is
 * one, and redraws the page from the members in RefreshRules. The members hold the state, not the
 * controls: check boxes and texts are rewritten from them after each change. Init must open the
 * page before the values are loaded and shown.
 */
#include "screens/menu/RulesScreen.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/CheckedFormat.h"
#include "common/Localization.h"
#include "gui/CheckBox.h"
#include "gui/ScreenIds.h"
#include "gui/TextInput.h"
#include "match/MatchAgent.h"
#include "match/MatchParameters.h"
#include "profile/PlayerProfile.h"
#include "screens/InterfaceTrace.h"
#include "screens/UIManager.h"
#include "screens/menu/SetupPageHelpers.h"

// The steps stay inside the multiplier's range 1..25: the last step is 25.
const int CRulesScreen::kTimeMultipliers[kTimeMultiplierSteps] = {1, 5, 10, 20, 25};

namespace {

// The values Step can move; each has its own range, wrap rule and parameter.
enum RulesStepped { kRulesDifficulty, kRulesMaxPlayers, kRulesTimeLimit, kRulesMultiplier, kRulesHour };

// The most characters the time limit, server name and password inputs accept. They are set only
// when the multiplayer page opens.
constexpr int kRulesTimeLimitChars = 3, kRulesServerNameChars = 47, kRulesPasswordChars = 16;

// The category check boxes, bit 0 to 12 of Disabled Items.
constexpr int kRulesCategoryBoxes[kItemCategoryCount] = {
    IDC_CHECKBOX_QR_RULES_ITEM_RIFLES,       IDC_CHECKBOX_QR_RULES_ITEM_SHOTGUNS,
    IDC_CHECKBOX_QR_RULES_ITEM_BOWS,         IDC_CHECKBOX_QR_RULES_ITEM_REVOLVERS,
    IDC_CHECKBOX_QR_RULES_ITEM_SCOPES,       IDC_CHECKBOX_QR_RULES_ITEM_GPS,
    IDC_CHECKBOX_QR_RULES_ITEM_CONCEALMENT,  IDC_CHECKBOX_QR_RULES_ITEM_HORSE,
    IDC_CHECKBOX_QR_RULES_ITEM_ATV,          IDC_CHECKBOX_QR_RULES_ITEM_SCENTS,
    IDC_CHECKBOX_QR_RULES_ITEM_CALLS,        IDC_CHECKBOX_QR_RULES_ITEM_ELECTRONIC_CALLS,
    IDC_CHECKBOX_QR_RULES_ITEM_FOOD,
};

int RulesRangeMin(int parameter) {
    // The table's bounds are converted to int, and the callers treat them as whole numbers.
    return static_cast<int>(kMatchParameters[static_cast<size_t>(parameter)].minimum);
}
int RulesRangeMax(int parameter) {
    return static_cast<int>(kMatchParameters[static_cast<size_t>(parameter)].maximum);
}
// A stored value brought into its parameter's range (values come from profile
// files and peers).
int RulesInRange(uint32_t value, int parameter) {
    // Widened to 64 bits so that a large stored value stays large: 0xFFFFFFFF compares as
    // 4294967295 and is clamped to the maximum, not read as -1.
    const int64_t v = static_cast<int64_t>(value);
    if (v < RulesRangeMin(parameter))
        return RulesRangeMin(parameter);
    if (v > RulesRangeMax(parameter))
        return RulesRangeMax(parameter);
    return static_cast<int>(v);
}

void RulesSetChecked(BaseControl& page, int id, bool on) {
    // A missing control, or one that is not a check box, is passed over.
    if (auto* box = dynamic_cast<CheckBox*>(page.FindControl(id, 1)))
        box->SetChecked(on ? 1 : 0);
}

}  // namespace

int CRulesScreen::StepValue(int value, int delta, int minimum, int maximum, bool wrap) {
    // Callers step only by 1 or -1, so a value goes at most one step past an end: in 0..2, 2 + 1
    // wraps to 0 or stays at 2. With wrap on, a larger delta jumps straight to the far end instead
    // of carrying the remainder.
    const int next = value + delta;
    if (next > maximum)
        return wrap ? minimum : maximum;
    if (next < minimum)
        return wrap ? maximum : minimum;
    return next;
}

int CRulesScreen::ParseTimeLimit(const char* text) {
    // strtol reads the leading number and gives 0 for text without one. Examples: "90" gives 90,
    // "abc" and "1500" give 0, and "-5" gives 1000.
    const long value = text ? std::strtol(text, nullptr, 10) : 0;
    if (value > 1000)
        return 0;
    if (value < 0)
        return 1000;
    return static_cast<int>(value);
}

int CRulesScreen::MultiplierIndexOf(int multiplier) {
    // A multiplier that is not one of the steps, such as 15, gives index 0. The label then shows
    // the first step (1), while m_multiplier stays 15 until a step is taken.
    for (int i = 0; i < kTimeMultiplierSteps; ++i)
        if (kTimeMultipliers[i] == multiplier)
            return i;
    return 0;
}

std::string CRulesScreen::FormatFirstHour(int hour, const char* format, const char* am,
                                          const char* pm) {
    // Worked: with a format holding "%h" and "%p", hour 15 shows "3 pm", hour 12 shows "12 pm" and
    // hour 0 shows "0 am". Without a format the number is shown as stored. The result always has a
    // space after the number, even with no suffix.
    int shown = hour;
    std::string suffix;
    if (format != nullptr) {
        if (std::strstr(format, "%h") && hour > 12)
            shown = hour - 12;
        if (std::strstr(format, "%p"))
            suffix = hour < 12 ? (am ? am : "") : (pm ? pm : "");
    }
    return std::to_string(shown) + " " + suffix;
}

int CRulesScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    // Without the page nothing can be shown, so Init fails before any values are loaded.
    if (!OpenPage("QR_Rules.sss"))
        return 0;
    // Values are loaded before the refresh because RefreshRules only draws the members.
    LoadValues();
    RefreshRules();
    return 1;
}

bool CRulesScreen::OpenPage(const char* script) {
    // The new page is built before the old one is closed, so a script that fails to build leaves
    // the current page up and m_page unchanged.
    auto page = std::make_unique<BaseControl>(GetOwner(), 0);
    if (!page->BuildScreen(GetScreenScriptPath(script)))
        return false;
    if (m_page)
        m_page->Close();
    m_page = page.get();
    // Ownership passes to the control tree and m_page only points into it. Init runs once the page
    // is attached.
    AddChild(std::move(page), 1);
    m_page->Init();
    TraceInterface("opened", "rules page", m_page->GetName().c_str());
    return true;
}

void CRulesScreen::LoadValues() {
    const CMatchAgent* agent = Player().GetMatchAgent();
    const CPlayerProfile* profile = setup_pages::SelectedProfile(*this);
    const CParameterBlock* block = nullptr;
    // The match agent's rules take precedence over the profile's; with neither, the members keep
    // whatever they held.
    if (agent)
        block = &agent->GetParameters().parameters;
    else if (profile)
        block = &profile->matchParameters;
    if (block == nullptr)
        return;
    m_difficulty = RulesInRange(block->Value(kParamDifficulty), kParamDifficulty);
    m_multiplier = RulesInRange(block->Value(kParamTimeMultiplier), kParamTimeMultiplier);
    m_multiplierIndex = MultiplierIndexOf(m_multiplier);
    m_firstDayHour = RulesInRange(block->Value(kParamFirstDayHour), kParamFirstDayHour);
    // Texts are taken as stored, with no length check; the inputs' limits apply only to typing.
    m_serverName = block->Text(kParamServerName);
    m_password = block->Text(kParamPassword);
    m_gameType = RulesInRange(block->Value(kParamGameType), kParamGameType);
    m_disabledItems = RulesInRange(block->Value(kParamDisabledItems), kParamDisabledItems);
    m_maxPlayers = RulesInRange(block->Value(kParamMaxPlayers), kParamMaxPlayers);
    // A switch counts as on for any nonzero stored value.
    m_randomMaps = block->Value(kParamRandomMaps) != 0;
    m_randomOfficialOnly = block->Value(kParamRandomOnlyOfficialMaps) != 0;
    m_timeLimit = RulesInRange(block->Value(kParamTimeLimit), kParamTimeLimit);
    m_showHunters = block->Value(kParamShowHuntersInGPS) != 0;
    m_dedicated = block->Value(kParamDedicatedServer) != 0;
    m_autoKick = block->Value(kParamAutoKickPeopleShooters) != 0;
    m_allowVoting = block->Value(kParamAllowVoting) != 0;
}

void CRulesScreen::ApplyRule(int value, int parameter, bool toRuleBlocks) {
    if (CPlayerProfile* profile = setup_pages::SelectedProfile(*this)) {
        // Every rule lands in the profile's match parameters. Difficulty, time multiplier and
        // first hour (the calls with true) are also written to its hunt and observation rules.
        profile->matchParameters.SetValue(parameter, static_cast<uint32_t>(value));
        if (toRuleBlocks) {
            profile->huntRules.SetValue(parameter, static_cast<uint32_t>(value));
            profile->observationRules.SetValue(parameter, static_cast<uint32_t>(value));
        }
    }
    // With a match running, the value is also posted to its agent, so profile and agent can both
    // receive it.
    if (CMatchAgent* agent = setup_pages::MatchAgent(*this))
        agent->PostSettingValue(parameter, static_cast<uint32_t>(value));
    // The page is redrawn from the members so that it shows what was stored.
    RefreshRules();
}

void CRulesScreen::Step(int which, int delta) {
    switch (which) {
        case kRulesDifficulty:
            m_difficulty = StepValue(m_difficulty, delta, RulesRangeMin(kParamDifficulty),
                                     RulesRangeMax(kParamDifficulty), true);
            ApplyRule(m_difficulty, kParamDifficulty, true);
            break;
        case kRulesMaxPlayers:
            m_maxPlayers = StepValue(m_maxPlayers, delta, RulesRangeMin(kParamMaxPlayers),
                                     RulesRangeMax(kParamMaxPlayers), true);
            ApplyRule(m_maxPlayers, kParamMaxPlayers, false);
            break;
        case kRulesTimeLimit:
            m_timeLimit = StepValue(m_timeLimit, delta, RulesRangeMin(kParamTimeLimit),
                                    RulesRangeMax(kParamTimeLimit), true);
            ApplyRule(m_timeLimit, kParamTimeLimit, false);
            break;
        case kRulesMultiplier:
            // The multiplier steps through the five-entry table by index and wraps: from step 4
            // (25), one up gives step 0 (1). The stored multiplier is that table value.
            m_multiplierIndex = StepValue(m_multiplierIndex < 0 ? 0 : m_multiplierIndex, delta, 0,
                                          kTimeMultiplierSteps - 1, true);
            m_multiplier = kTimeMultipliers[m_multiplierIndex];
            ApplyRule(m_multiplier, kParamTimeMultiplier, true);
            break;
        case kRulesHour:
            // The first hour is the one value that is clamped instead of wrapped: at its maximum,
            // another step up leaves it there.
            m_firstDayHour = StepValue(m_firstDayHour, delta, RulesRangeMin(kParamFirstDayHour),
                                       RulesRangeMax(kParamFirstDayHour), false);
            ApplyRule(m_firstDayHour, kParamFirstDayHour, true);
            break;
        default:
            break;
    }
}

void CRulesScreen::OnCommand(BaseControl* control) {
    const int id = control ? control->GetId() : -1;
    struct PageChoice {
        int button, root;
        const char* script;
    };
    static constexpr PageChoice kPages[] = {
        {IDC_BUTTON_QR_RULES_HUNT, IDC_SCREEN_QR_RULES, "QR_Rules.sss"},
        {IDC_BUTTON_QR_RULES_MULTI, IDC_SCREEN_QR_RULES_MULTI, "QR_RulesMulti.sss"},
        {IDC_BUTTON_QR_RULES_WILDLIFE, IDC_SCREEN_QR_RULES_WILDLIFE, "QR_RulesWildLife.sss"},
    };
    // A tab opens its script only when its page is not the one shown. A failed open leaves the
    // shown page in place and skips the set-up below.
    for (const PageChoice& choice : kPages)
        if (id == choice.button && (!m_page || m_page->GetId() != choice.root) &&
            OpenPage(choice.script)) {
            if (choice.root == IDC_SCREEN_QR_RULES_MULTI) {
                const std::pair<int, int> limits[] = {
                    {IDC_TYPEIN_QR_RULES_TIME_LIMIT, kRulesTimeLimitChars},
                    {IDC_TYPEIN_QR_RULES_HOST_NAME, kRulesServerNameChars},
                    {IDC_TYPEIN_QR_RULES_PASSWORD, kRulesPasswordChars}};
                // The lengths apply to the multiplayer page's inputs only, and an input the page
                // lacks is passed over.
                for (const auto& [input, chars] : limits)
                    if (auto* typed = dynamic_cast<TextInput*>(m_page->FindControl(input, 1)))
                        typed->SetMaxLength(chars);
            }
            // A new page starts as its script built it, so the members are drawn into it at once.
            RefreshRules();
        }
    for (int bit = 0; bit < kItemCategoryCount; ++bit)
        if (id == kRulesCategoryBoxes[bit]) {
            // Toggles the category's bit. With no items disabled, the revolvers box (bit 3) sets
            // 8, and RefreshRules then shows that box unchecked, since a checked box means the
            // category is allowed.
            m_disabledItems ^= 1 << bit;
            ApplyRule(m_disabledItems, kParamDisabledItems, false);
        }
    const std::pair<int, int> gameTypes[] = {{IDC_CHECKBOX_QR_RULES_OPTION_BEST_TROPHY, 0},
                                             {IDC_CHECKBOX_QR_RULES_OPTION_MOST_POINTS, 1},
                                             {IDC_CHECKBOX_QR_RULES_OPTION_FIRST_TROPHY, 2}};
    for (const auto& [box, type] : gameTypes)
        if (id == box) {
            // The three boxes act as one choice: another box sets and stores the game type, while
            // the current one only redraws.
            if (m_gameType != type) {
                m_gameType = type;
                ApplyRule(m_gameType, kParamGameType, false);
            } else {
                RefreshRules();  // the box stays checked
            }
        }
    // Each of these boxes flips an int member between 0 and 1 and stores it under its parameter.
    const std::pair<int, std::pair<int*, int>> switches[] = {
        {IDC_CHECKBOX_QR_RULES_OPTION_RANDOM_MAPS, {&m_randomMaps, kParamRandomMaps}},
        {IDC_CHECKBOX_QR_RULES_OPTION_RANDOM_OFFICIAL,
         {&m_randomOfficialOnly, kParamRandomOnlyOfficialMaps}},
        {IDC_CHECKBOX_QR_RULES_OPTION_SHOW_HUNTERS, {&m_showHunters, kParamShowHuntersInGPS}},
        {IDC_CHECKBOX_QR_RULES_OPTION_AUTO_KICK, {&m_autoKick, kParamAutoKickPeopleShooters}},
        {IDC_CHECKBOX_QR_RULES_OPTION_DEDICATED, {&m_dedicated, kParamDedicatedServer}}};
    for (const auto& [box, target] : switches)
        if (id == box) {
            *target.first = !*target.first;
            ApplyRule(*target.first, target.second, false);
        }
    switch (id) {
        case IDC_BUTTON_QR_RULES_OPEN_ALL:
            // Clears every category bit, which allows all items.
            m_disabledItems = 0;
            ApplyRule(0, kParamDisabledItems, false);
            break;
        // Clicking a value's text steps it forward by one, with the same wrap or clamp as its
        // spin.
        case IDC_TEXT_QR_RULES_DIFFICULTY:
            Step(kRulesDifficulty, 1);
            break;
        case IDC_TEXT_QR_RULES_MAX_PLAYERS:
            Step(kRulesMaxPlayers, 1);
            break;
        case IDC_TEXT_QR_RULES_TIME_MULTIPLIER:
            Step(kRulesMultiplier, 1);
            break;
        case IDC_TEXT_QR_RULES_TIME_START:
            Step(kRulesHour, 1);
            break;
        default:
            break;
    }
    // The base sees every command as well.
    BaseControl::OnCommand(control);
}

int CRulesScreen::OnChildValueChanged(BaseControl* control, int value) {
    // Any value of 1 or more steps up; 0 and below step down.
    const int delta = value >= 1 ? 1 : -1;
    switch (control ? control->GetId() : -1) {
        case IDC_SPIN_QR_RULES_DIFFICULTY:
            Step(kRulesDifficulty, delta);
            break;
        case IDC_SPIN_QR_RULES_MAX_PLAYERS:
            Step(kRulesMaxPlayers, delta);
            break;
        case IDC_SPIN_QR_RULES_TIME_LIMIT:
            Step(kRulesTimeLimit, delta);
            break;
        case IDC_SPIN_QR_RULES_TIME_SCALE:
            Step(kRulesMultiplier, delta);
            break;
        case IDC_SPIN_QR_RULES_TIME_START:
            Step(kRulesHour, delta);
            break;
        default:
            // Other controls keep the base's answer; the handled spins report 1.
            return BaseControl::OnChildValueChanged(control, value);
    }
    return 1;
}

void CRulesScreen::OnChildTextChanged(BaseControl* control) {
    auto* input = dynamic_cast<TextInput*>(control);
    const int id = control ? control->GetId() : -1;
    // Server name and password are stored and sent as text on every change, with no redraw, so the
    // input being typed into is left alone. They never reach the hunt or observation rules.
    if (input && (id == IDC_TYPEIN_QR_RULES_HOST_NAME || id == IDC_TYPEIN_QR_RULES_PASSWORD)) {
        const int parameter = id == IDC_TYPEIN_QR_RULES_HOST_NAME ? kParamServerName : kParamPassword;
        std::string& field = parameter == kParamServerName ? m_serverName : m_password;
        field = input->GetText();
        if (CPlayerProfile* profile = setup_pages::SelectedProfile(*this))
            profile->matchParameters.SetText(parameter, field);
        if (CMatchAgent* agent = setup_pages::MatchAgent(*this))
            agent->PostSettingText(parameter, field.c_str());
    } else if (input && id == IDC_TYPEIN_QR_RULES_TIME_LIMIT) {
        // The input then shows the number stored, not what was typed.
        m_timeLimit = ParseTimeLimit(input->GetText());
        // Goes through ApplyRule like a spin, so the value reaches profile and agent and the page
        // is redrawn.
        ApplyRule(m_timeLimit, kParamTimeLimit, false);
    }
    BaseControl::OnChildTextChanged(control);
}

void CRulesScreen::RefreshRules() {
    // Before Init has opened a page there is nothing to draw.
    if (m_page == nullptr)
        return;
    BaseControl& page = *m_page;
    // A difficulty outside 0..2 shows the name of level 0, and the stored value is left as it is.
    const int level = m_difficulty >= 0 && m_difficulty < 3 ? m_difficulty : 0;
    setup_pages::SetControlText(page.FindControl(IDC_TEXT_QR_RULES_DIFFICULTY, 1),
                                Localize("[gameplay_level_%s]", kGameplayLevelNames[level]));
    // The localized text is the format, and the step's multiplier is its one argument; a negative
    // index shows step 0.
    const int step = m_multiplierIndex >= 0 ? m_multiplierIndex : 0;
    setup_pages::SetControlText(
        page.FindControl(IDC_TEXT_QR_RULES_TIME_MULTIPLIER, 1),
        FormatChecked(std::string(Localize("[Time_Scale_Textn]")).c_str(), kTimeMultipliers[step]));
    if (BaseControl* hour = page.FindControl(IDC_TEXT_QR_RULES_TIME_START, 1)) {
        // The words for am and pm are looked up only when the language's hour format uses "%p"; a
        // missing format shows the plain hour.
        const char* format = setup_pages::LanguageText("[First_Hour_Format]");
        std::string am, pm;
        if (format && std::strstr(format, "%p")) {
            am = Localize("[am]");
            pm = Localize("[pm]");
        }
        setup_pages::SetControlText(hour,
                                    FormatFirstHour(m_firstDayHour, format, am.c_str(), pm.c_str()));
    }
    // A game type other than 0, 1 or 2 leaves all three boxes unchecked.
    RulesSetChecked(page, IDC_CHECKBOX_QR_RULES_OPTION_FIRST_TROPHY, m_gameType == 2);
    RulesSetChecked(page, IDC_CHECKBOX_QR_RULES_OPTION_BEST_TROPHY, m_gameType == 0);
    RulesSetChecked(page, IDC_CHECKBOX_QR_RULES_OPTION_MOST_POINTS, m_gameType == 1);
    // A box shows checked when its category is allowed, that is, when its bit in m_disabledItems
    // is clear.
    for (int bit = 0; bit < kItemCategoryCount; ++bit)
        RulesSetChecked(page, kRulesCategoryBoxes[bit], ((m_disabledItems >> bit) & 1) == 0);
    RulesSetChecked(page, IDC_CHECKBOX_QR_RULES_OPTION_SHOW_HUNTERS, m_showHunters != 0);
    RulesSetChecked(page, IDC_CHECKBOX_QR_RULES_OPTION_RANDOM_MAPS, m_randomMaps != 0);
    RulesSetChecked(page, IDC_CHECKBOX_QR_RULES_OPTION_AUTO_KICK, m_autoKick != 0);
    RulesSetChecked(page, IDC_CHECKBOX_QR_RULES_OPTION_RANDOM_OFFICIAL, m_randomOfficialOnly != 0);
    RulesSetChecked(page, IDC_CHECKBOX_QR_RULES_OPTION_DEDICATED, m_dedicated != 0);
    // Text inputs are set only when they differ, so the caret of the one being
    // typed into stays where it is.
    const std::pair<int, std::string> texts[] = {
        {IDC_TYPEIN_QR_RULES_HOST_NAME, m_serverName},
        {IDC_TYPEIN_QR_RULES_PASSWORD, m_password},
        {IDC_TEXT_QR_RULES_MAX_PLAYERS, std::to_string(m_maxPlayers)},
        {IDC_TYPEIN_QR_RULES_TIME_LIMIT, std::to_string(m_timeLimit)}};
    // Max players and the time limit are shown as numbers turned into text, and a control the page
    // lacks is passed over.
    for (const auto& [id, text] : texts)
        if (BaseControl* c = page.FindControl(id, 1))
            if (c->Properties().GetText(kPropText) != text)
                setup_pages::SetControlText(c, text);
}
