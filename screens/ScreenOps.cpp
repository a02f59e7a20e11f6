/*
 * Helpers called from several screens, each working on the program-wide UI manager, engine and
 * sound objects, or on the objects passed in. SortPlayersByScore gathers names and scores from the
 * player view and hands them to ScoreOrder, a selection sort over indices.
 * IsItemAllowedOnCurrentLevel takes a level from up to three sources in turn and passes it to
 * IsItemAllowed. PresentInterfaceNow closes any scene the engine has open before drawing its own
 * frame and opens one again afterwards, so it can be called from inside a running frame.
 */
#include "screens/ScreenOps.h"

#include <strings.h>

#include <cmath>
#include <sstream>

#include "agents/AgentKind.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/ItemResource.h"
#include "data/LevelResource.h"
#include "engine/EngineInterface.h"
#include "engine/gfx/Sndfx.h"
#include "gui/BaseControl.h"
#include "gui/UiDrawInterface.h"
#include "gui/UiSoundSink.h"
#include "items/ItemFactory.h"
#include "match/MatchAgent.h"
#include "match/MatchResource.h"
#include "match/PlayerAgent.h"
#include "match/PlayerView.h"
#include "platform/DisplayModes.h"
#include "profile/PlayerProfile.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"

int PlayUiWave(const char* fileName) {
    UIManager* ui = GetUIManager();
    // A missing UI manager counts as volume 0, which the next check turns into -1.
    const float volume = ui ? ui->GetUIVolume() : 0.0f;
    CSndfx* sound = GetGameSndfx();
    CEngineInterface* engine = GetEngineInterface();
    if (!(volume > 0.0f) || fileName == nullptr || sound == nullptr)
        return -1;
    int id = sound->GetSoundId(fileName);
    // A sound that is not yet known is loaded through the engine once and then looked up again; if
    // the load fails, id stays below 0.
    if (id < 0 && engine != nullptr && engine->LoadResource(fileName) >= 0)
        id = sound->GetSoundId(fileName);
    if (id < 0)
        return -1;
    tagPlaybackSettings settings;
    // Volumes above 1 are capped at 1 before they become an attenuation.
    settings.attenuation = UiSoundSink::AttenuationOf(volume > 1.0f ? 1.0f : volume);
    return sound->Playback(id, &settings, -1);
}

void WrapText(UIManager& ui, int maxWidth, int fontSize, const char* text,
              std::vector<std::string>& lines) {
    UiDrawInterface* draw = ui.GetDraw();
    if (text == nullptr || maxWidth < 1 || fontSize < 1 || draw == nullptr)
        return;
    // The lines are cleared only after the checks, so an early return keeps the caller's lines.
    lines.clear();
    std::istringstream words(text);
    std::string line;
    for (std::string word; words >> word;) {
        // Each word is tried on the end of the current line, and the whole trial is measured. With
        // a width of 100, "aa bb" at 90 pixels stays one line; adding "cc" makes 130 pixels, so
        // "aa bb" is pushed out and a new line starts with "cc".
        const std::string trial = line.empty() ? word : line + " " + word;
        int w = 0, h = 0;
        draw->GetTextSize(trial.c_str(), fontSize, &w, &h, 0);
        if (w <= maxWidth) {
            line = trial;
        } else if (!line.empty()) {
            lines.push_back(line);
            line = word;
        } else {
            // A word too wide by itself, with nothing pending, goes out alone at once, and line
            // stays empty.
            lines.push_back(word);
        }
    }
    // Pushes the last, unfinished line.
    if (!line.empty())
        lines.push_back(line);
}

std::vector<size_t> ScoreOrder(const std::vector<std::string>& names,
                               const std::vector<float>& scores) {
    std::vector<size_t> left;
    // Only indices present in both vectors take part; the extra entries of a longer vector are
    // dropped.
    for (size_t i = 0; i < names.size() && i < scores.size(); ++i) left.push_back(i);
    std::vector<size_t> order;
    // The best of the players left, walked in collection order: a greater score
    // wins, an equal one with a name not after the best's too.
    while (!left.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < left.size(); ++i) {
            const float s = scores[left[i]], b = scores[left[best]];
            if (s > b ||
                (s == b && strcasecmp(names[left[i]].c_str(), names[left[best]].c_str()) <= 0))
                best = i;
        }
        // Each round removes one index, so the result holds every index of left exactly once.
        order.push_back(left[best]);
        left.erase(left.begin() + static_cast<long>(best));
    }
    return order;
}

bool SortPlayersByScore(const CPlayerView& view, std::vector<const CPlayerAgent*>& players) {
    const CMatchAgent* agent = view.GetMatchAgent();
    if (!view.IsMatchRunning() || agent == nullptr)
        return false;
    // The game type is stored as a parameter value and truncated to int; only 0, 1 and 2 have a
    // score to sort by.
    const int gameType = static_cast<int>(agent->GetParameters().parameters.Value(kParamGameType));
    if (gameType < 0 || gameType > 2)
        return false;
    const std::vector<const CPlayerAgent*> found = view.GetPlayers();
    std::vector<std::string> names;
    std::vector<float> scores;
    for (const CPlayerAgent* player : found) {
        names.emplace_back(player->GetName());
        // Type 1 sorts by total score, types 0 and 2 by best score.
        scores.push_back(gameType == 1 ? player->GetScore().TotalScore
                                       : player->GetScore().BestScore);
    }
    // Checked after the loop: with no players the loop added nothing, so returning here changes
    // nothing.
    if (found.empty())
        return false;
    for (size_t i : ScoreOrder(names, scores)) players.push_back(found[i]);
    return true;
}

int IsItemAllowedOnCurrentLevel(const CItemResource* item) {
    UIManager* ui = GetUIManager();
    if (item == nullptr || ui == nullptr)
        return 1;
    // Without a match there are no match parameters: every item is allowed.
    const CPlayerView player = ui->Player();
    CDatabase* database = player.GetDatabase();
    const CMatchAgent* agent = player.GetMatchAgent();
    const CLevelResource* level = player.GetWorld();
    if (level == nullptr && agent != nullptr && database != nullptr)
        level = dynamic_cast<CLevelResource*>(
            database->FindByName(agent->GetParameters().parameters.Text(kParamLocation).c_str()));
    if (level == nullptr && database != nullptr)
        if (const CPlayerProfile* profile = ui->Services().GetSelectedProfile())
            level = dynamic_cast<CLevelResource*>(
                database->FindByName(profile->huntRules.Text(kParamLocation).c_str()));
    return IsItemAllowed(item, level, agent ? &agent->GetParameters().parameters : nullptr);
}

float ConvertDistance(float metres, int unit) {
    switch (unit) {
        // Feet per metre.
        case 0:
            return metres * 3.28084f;
        case 1:
            // Yards per metre.
            return metres * 1.09361f;
        case 2:
            return metres;
        default:
            return 0.0f;
    }
}

int ValidateVideoMode(int* width, int* height, int* bits) {
    const std::vector<DisplayMode> modes = DisplayModes::Filter(60, 1.2f, 1.4f);
    // A mode that matches all three values exactly is kept as given.
    for (const DisplayMode& m : modes)
        if (m.width == *width && m.height == *height && m.bits == *bits)
            return 1;
    // The list is walked from its end, and the first mode no larger than the request in width,
    // height and bits replaces it. For a request of 1000x700x32, the last listed mode that fits,
    // say 800x600x32, is taken.
    for (auto it = modes.rbegin(); it != modes.rend(); ++it)
        if (it->width <= *width && it->height <= *height && it->bits <= *bits) {
            *width = it->width;
            *height = it->height;
            *bits = it->bits;
            return 1;
        }
    // When nothing fits, the three values are left unchanged.
    return 0;
}

int ValidateVideoMode(DisplayMode& mode) {
    return ValidateVideoMode(&mode.width, &mode.height, &mode.bits);
}

float ToCentredPixelX(const UIManager& ui) {
    const float s = static_cast<float>(ui.GetVideoWidth());
    // For a width of 800 and U 0.75, this gives 600 - 400 = 200 pixels right of centre.
    return s * ui.GetScreenU() - s * 0.5f;
}

float ToCentredPixelY(const UIManager& ui) {
    const float s = static_cast<float>(ui.GetVideoHeight());
    // V grows downwards, so it is flipped: a height of 600 and V 0.25 give 600 × 0.25 = 150 pixels
    // above centre.
    return s * (0.5f - ui.GetScreenV());
}

float GetControlWidth(const BaseControl& control) {
    const UiRectF r = control.GetRect();
    // fabs keeps the width positive when the rectangle's sides are stored the other way round.
    return std::fabs(r.right - r.left);
}

void PresentInterfaceNow(UIManager& ui) {
    CEngineInterface* engine = GetEngineInterface();
    if (engine == nullptr)
        return;
    // A console line runs inside the main loop's frame: that scene is shown as
    // far as it was drawn, and begun again for the rest of the frame.
    const bool inScene = engine->InScene();
    if (inScene)
        engine->EndScene();
    // When no scene can be begun nothing is drawn, but a scene that was open is still begun again.
    if (engine->BeginScene(0)) {
        ui.Render(0);
        engine->EndScene();
    }
    if (inScene)
        engine->BeginScene(1);
}

void EndProgram(int failed) {
    // Without an engine only the quit flag is set, so the failure code is not passed on.
    if (CEngineInterface* engine = GetEngineInterface())
        engine->RequestQuit(failed ? 1 : 0);
    else
        SetQuitFlag(1);
}
