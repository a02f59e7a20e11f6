#pragma once
// CRulesScreen: the main-menu page where the player sets the rules of a hunt. It
// shows one of three inner pages, each a script of its own: the single hunt
// ("QR_Rules.sss"), the multiplayer game ("QR_RulesMulti.sss") and the wildlife
// observation ("QR_RulesWildLife.sss"). Every change goes at once into the
// selected profile's parameter blocks (the hosted-game block and, for the rules
// the single hunt and the observation share, their blocks too) and, while a match
// agent exists (a hosted game being set up), to the match agent.
//
// Stepping: Difficulty, Max Players and Time Limit wrap at their ends; the first
// hour stays within 6..17; the time multiplier walks its steps 1, 5, 10, 20, 25
// and wraps. A stored multiplier that is no step shows as the first step and is
// kept until the player steps it. A typed time limit is read as a number, kept
// within 0..1000, and the input then shows the number kept.
#include <string>

#include "screens/Screen.h"

class CRulesScreen : public CScreen {
public:
    static constexpr int kTimeMultiplierSteps = 5;
    static const int kTimeMultipliers[kTimeMultiplierSteps];

    CRulesScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {}
    int Init() override;
    void OnCommand(BaseControl* control) override;
    void OnChildTextChanged(BaseControl* control) override;
    int OnChildValueChanged(BaseControl* control, int value) override;

    // The page shown (its root id is the script's screen id), or null.
    BaseControl* GetPage() const { return m_page; }
    int GetDifficulty() const { return m_difficulty; }
    int GetFirstDayHour() const { return m_firstDayHour; }
    int GetMaxPlayers() const { return m_maxPlayers; }
    int GetTimeLimit() const { return m_timeLimit; }
    int GetTimeMultiplierIndex() const { return m_multiplierIndex; }
    int GetDisabledItems() const { return m_disabledItems; }
    int GetGameType() const { return m_gameType; }

    // The text the first hour shows: with the language's "[First_Hour_Format]"
    // holding "%h" the hours above 12 less 12, with "%p" the am/pm text after it.
    static std::string FormatFirstHour(int hour, const char* format, const char* am,
                                       const char* pm);
    // A stepped value: wrapping (above the maximum the minimum, below it the
    // maximum) or clamped.
    static int StepValue(int value, int delta, int minimum, int maximum, bool wrap);
    // The time limit a typed text gives: its leading decimal number, 0 for no
    // number; the result is kept within 0..1000.
    static int ParseTimeLimit(const char* text);
    // The step a stored multiplier shows: its index, 0 when it is no step.
    static int MultiplierIndexOf(int multiplier);

private:
    bool OpenPage(const char* script);
    void LoadValues();
    // Stores the value of a parameter in the hosted-game block, in the single-hunt
    // and observation blocks when they hold it (toRuleBlocks), posts it to the
    // match agent, then shows the rules again.
    void ApplyRule(int value, int parameter, bool toRuleBlocks);
    void RefreshRules();
    void Step(int which, int delta);

    BaseControl* m_page = nullptr;
    int m_multiplierIndex = -1;
    int m_multiplier = 1;
    std::string m_serverName;
    std::string m_password;
    int m_difficulty = 0;
    int m_firstDayHour = 6;
    int m_gameType = 0;
    int m_maxPlayers = 1;
    int m_randomMaps = 0;
    int m_randomOfficialOnly = 0;
    int m_timeLimit = 0;
    int m_disabledItems = 0;
    int m_showHunters = 0;
    int m_autoKick = 0;
    int m_allowVoting = 0;
    int m_dedicated = 0;
};
