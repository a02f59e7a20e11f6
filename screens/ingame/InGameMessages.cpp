// The in-game screen's message lines, its chat input and the name tags above
// the other players' hunters.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "agents/AgentKind.h"
#include "agents/FPSBody.h"
#include "agents/HunterAgent.h"
#include "common/ProgramContext.h"
#include "engine/EngineInterface.h"
#include "engine/core/Time.h"
#include "engine/world/Camera.h"
#include "engine/world/Level.h"
#include "engine/world/Queries.h"
#include "gui/List.h"
#include "gui/OutlinedText.h"
#include "gui/ScreenIds.h"
#include "gui/ScriptProperty.h"
#include "gui/Text.h"
#include "gui/TextInput.h"
#include "gui/UiDrawInterface.h"
#include "match/PlayerAgent.h"
#include "match/PlayerView.h"
#include "screens/InterfaceTrace.h"
#include "screens/ScreenOps.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/ingame/InGameMessageRules.h"
#include "screens/ingame/InGameScreen.h"

// Full opacity through the full-seconds span, then a straight fall over the fade span. With 5 and
// 1 seconds, an age of 5.5 gives 1 - 0.5 / 1 = 0.5, and the clamp turns ages past 6 into 0.
float MessageLineOpacity(float age) {
    if (age <= CInGameScreen::kMessageFullSeconds)
        return 1.0f;
    const float opacity = 1.0f - (age - CInGameScreen::kMessageFullSeconds) /
                                     CInGameScreen::kMessageFadeSeconds;
    return std::clamp(opacity, 0.0f, 1.0f);
}

bool IsMessageLineExpired(float age) {
    // Uses the same two constants as MessageLineOpacity, so a line is dropped exactly when its
    // opacity has reached 0.
    return age >= CInGameScreen::kMessageFullSeconds + CInGameScreen::kMessageFadeSeconds;
}

int NameTagAlpha(float distanceSquared, float farDistance) {
    constexpr float kNearestTagSquared = 100.0f;
    // The negated comparisons also reject NaN inputs and a far distance of zero or less. 100 is 10
    // units squared, so a hunter exactly 10 units away gets no tag.
    if (!(farDistance > 0.0f) || !(distanceSquared > kNearestTagSquared) ||
        !(distanceSquared < farDistance * farDistance))
        return -1;
    // The opacity falls with the square root of the remaining fraction. At far 1000 and distance
    // 500, sqrt(1 - 0.5) = 0.707, and 0.707 * 255 rounds to 180.
    const float a = std::sqrt(std::max(0.0f, 1.0f - std::sqrt(distanceSquared) / farDistance));
    return std::clamp(static_cast<int>(std::lround(a * 255.0f)), 0, 255);
}

bool NameTagInSight(CWorldServices& world, const vec3& camera, const vec3& point,
                    const CHunterAgent* viewer, const CHunterAgent& tagged) {
    CSceneQuery* query = world.GetSceneQuery();
    // Without a scene query nothing can hide the tag, so it counts as in sight.
    if (query == nullptr)
        return true;
    query->Reset();
    // The trees and every object with collision boxes, not only the level's.
    query->SetMode(2, 1);
    if (CLevel* level = world.GetActiveLevel())
        query->SetScene(level->GetSceneId());
    // Both hunters' hand, body and ride objects are ignored, so the segment does not stop on the
    // viewer's own model or on the tagged hunter himself.
    for (const CHunterAgent* hunter : {viewer, &tagged}) {
        if (hunter == nullptr)
            continue;
        query->IgnoreObject(hunter->Models().GetFirstPersonObject());
        query->IgnoreObject(hunter->Models().GetThirdPersonObject());
        query->IgnoreObject(hunter->Seat().GetRideObject());
    }
    if (!query->TestSegment(camera, point))
        return true;
    // A hit counts only if it lies short of the point by more than the tolerance, so a hit right
    // at the tag point still leaves the tag in sight.
    return query->GetHitDistance() >= Vec3Distance(camera, point) - kNameTagSightTolerance;
}

namespace {

// The list is sought first under the UI's active screen, then under this screen when that first
// search started elsewhere and found nothing.
List* InGameMessageList(const CInGameScreen& screen, UIManager& ui) {
    BaseControl* active = ui.GetActiveScreen();
    BaseControl* from = active ? active : const_cast<CInGameScreen*>(&screen);
    auto* list = dynamic_cast<List*>(from->FindControl(IDC_LIST_QR_INGAME_MESSAGES, 1));
    if (list == nullptr && from != &screen)
        list = dynamic_cast<List*>(screen.FindControl(IDC_LIST_QR_INGAME_MESSAGES, 1));
    return list;
}

}  // namespace

void CInGameScreen::AddMessageLine(const char* text, const unsigned char* rgb) {
    AddMessageLineAt(text, rgb, GetTime());
}

void CInGameScreen::AddMessageLineAt(const char* text, const unsigned char* rgb, float now) {
    if (text == nullptr)
        return;
    // A null colour falls back to the default; three bytes of it are copied into each line.
    const unsigned char* colour = rgb ? rgb : kDefaultMessageColor;
    List* list = InGameMessageList(*this, Ui());
    auto* templ = dynamic_cast<Text*>(FindControl(IDC_TEXT_QR_INGAME_CHAT_LINE, 1));
    if (list == nullptr || templ == nullptr)
        return;
    std::vector<std::string> wrapped;
    WrapText(Ui(), list->GetPixelWidth(), templ->GetFontSize(), text, wrapped);
    // Without a drawing object (or a width) the line stays whole.
    if (wrapped.empty() && *text)
        wrapped.emplace_back(text);
    // Each wrapped part becomes its own line with the same time and colour, so all parts of one
    // message fade together.
    for (const std::string& part : wrapped) {
        MessageLine line;
        line.text = part;
        line.time = now;
        std::copy(colour, colour + 3, line.rgb);
        m_messageLines.push_back(std::move(line));
    }
    // Only as many lines as the list has rows are kept, and the oldest go first: with 5 rows and 7
    // lines, the first 2 are erased.
    const size_t room = static_cast<size_t>(list->GetLineCount());
    if (m_messageLines.size() > room)
        m_messageLines.erase(m_messageLines.begin(),
                             m_messageLines.begin() + static_cast<long>(m_messageLines.size() - room));
}

void CInGameScreen::UpdateMessageLines() {
    UpdateMessageLinesAt(GetTime());
}

void CInGameScreen::UpdateMessageLinesAt(float now) {
    // Expired lines are dropped first, so the remaining lines fill the list's rows from the top in
    // arrival order.
    std::erase_if(m_messageLines,
                  [now](const MessageLine& line) { return IsMessageLineExpired(now - line.time); });
    List* list = InGameMessageList(*this, Ui());
    if (list == nullptr)
        return;
    for (int i = 0; i < list->GetLineCount(); ++i) {
        auto* control = dynamic_cast<Text*>(list->GetLineControl(i, 0));
        if (control == nullptr)
            continue;
        if (i < static_cast<int>(m_messageLines.size())) {
            const MessageLine& line = m_messageLines[static_cast<size_t>(i)];
            control->SetText(line.text.c_str());
            // The new colour keeps the control's current alpha byte; the fade itself goes through
            // SetAlpha.
            const CUiColor old = control->GetTextColor();
            control->Properties().SetColor(
                kPropColor, CUiColor{line.rgb[0], line.rgb[1], line.rgb[2], old.a});
            control->SetAlpha(MessageLineOpacity(now - line.time));
        } else {
            // Rows past the last line are blanked and made fully transparent.
            control->SetText("");
            control->SetAlpha(0.0f);
        }
    }
}

// ---- the chat input

void CInGameScreen::OpenChatInput() {
    // Chat opens only in modes other than single player, playback, wildlife and none, and never
    // while it is already open.
    const int mode = Player().GetRunMode();
    if (mode == RunModeSinglePlayer || mode == RunModePlayback || mode == RunModeWildlife ||
        mode == RunModeNone || m_chatOpen)
        return;
    auto* input = dynamic_cast<TextInput*>(FindControl(IDC_TEXTINPUT_QR_INGAME_CHAT, 1));
    if (input == nullptr)
        return;
    m_chatOpen = 1;
    Shell().SetListenerEnabled(0);
    input->SetText("");
    input->SetVisible(1, 1);
    input->SetMaxLength(128);
    Ui().SetFocus(input);
    // The whole screen is disabled and then the input alone is enabled, so the input is the one
    // control taking keys while the listener is off.
    Disable();
    input->Enable();
    TraceInterface("opened", "chat input", input->GetName().c_str());
}

void CInGameScreen::CloseChatInput(int send) {
    auto* input = dynamic_cast<TextInput*>(FindControl(IDC_TEXTINPUT_QR_INGAME_CHAT, 1));
    if (!m_chatOpen || input == nullptr)
        return;
    // A message is sent only when asked and when the input is not empty; the text is copied into a
    // std::string before the command runs.
    if (send && input->GetText()[0] != '\0') {
        const std::string text = input->GetText();
        Shell().ExecuteCommand(CmdChat, text.c_str());
    }
    m_chatOpen = 0;
    Shell().SetListenerEnabled(1);
    input->SetVisible(0, 1);
    Enable();
    input->Disable();
    // The hunter takes no press from the chat's keys: his controls read as held
    // since the frame before.
    Shell().SetHunterControls(1);
}

// ---- name tags

void CInGameScreen::DrawPlayerNames() {
    const CPlayerView view = Player();
    CEngineInterface* engine = GetEngineInterface();
    UiDrawInterface* draw = Draw();
    // Tags are drawn only while the HUD is shown and a match runs.
    if (!m_hudShown || !view.IsMatchRunning() || engine == nullptr || draw == nullptr)
        return;
    const vec3 cam = engine->GetCameraPosition();
    const float far = engine->GetCamera().GetFar();
    const CHunterAgent* viewer = view.GetHunter();
    for (const CPlayerAgent* player : view.GetPlayers()) {
        // The local player never gets a tag of his own.
        if (player->IsLocal())
            continue;
        const CHunterAgent* hunter = view.GetHunterOf(player->GetRef());
        CFPSBody* body = hunter ? hunter->GetBody() : nullptr;
        if (body == nullptr || !hunter->IsVisible())
            continue;
        vec3 p = body->GetPosition();
        const float dx = p.x - cam.x, dy = p.y - cam.y, dz = p.z - cam.z;
        const int alpha = NameTagAlpha(dx * dx + dy * dy + dz * dz, far);
        if (alpha < 0)
            continue;
        // The tag point sits 5 units above the body's position. Sight and projection use that
        // raised point, while the fade uses the body's own distance.
        p.y += 5.0f;
        if (!NameTagInSight(*engine, cam, p, viewer, *hunter))
            continue;
        float fx = 0.0f, fy = 0.0f;
        // A point behind the camera has no place on the screen: its projection
        // would come out mirrored, so it gets no tag.
        if (!engine->ProjectPoint(p, &fx, &fy))
            continue;
        const int sx = static_cast<int>(std::lround(fx)), sy = static_cast<int>(std::lround(fy));
        const char* name = player->GetName();
        // Both colours carry the distance alpha, so the black outline fades together with the
        // green name.
        const CUiColor black{0, 0, 0, static_cast<uint8_t>(alpha)};
        const CUiColor green{0, 255, 0, static_cast<uint8_t>(alpha)};
        DrawOutlinedText(*draw, {name, sx - 1, sy - 1, sx + 1, sy + 1, 1, 1, kNameTagFontSize, 0},
                         green, black, 1);
    }
}
