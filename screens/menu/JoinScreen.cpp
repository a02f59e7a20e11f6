/*
 * Builds the join page's server list. StartSearch clears the list, marks the profile's mode on the
 * buttons and asks the shell to stop one search and start another. AddServerRow turns each found
 * server into a row of six cells whose look and widths come from the column headers. The pair
 * m_searching and m_nothingFound says that a message line fills the list instead of rows: Update
 * turns a silent search into "no servers found" after kSearchWait, and JoinSelected acts only on
 * real rows. The password and typed-address boxes open over the page through OpenBox and close
 * through CloseBox, which disable and then enable the screen behind them.
 */
#include "screens/menu/JoinScreen.h"

#include <strings.h>

#include <memory>
#include <string>

#include "common/CheckedFormat.h"
#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "gui/List.h"
#include "gui/ScreenIds.h"
#include "gui/ScriptProperty.h"
#include "gui/Text.h"
#include "gui/TextInput.h"
#include "gui/VirtualKeys.h"
#include "profile/PlayerProfile.h"
#include "screens/InterfaceTrace.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"

namespace {

// The column headers, in cell order.
constexpr int kJoinColumns[] = {IDC_TEXT_QR_JOIN_TITLE_SERVER, IDC_TEXT_QR_JOIN_TITLE_MAP,
                                IDC_TEXT_QR_JOIN_TITLE_TYPE,   IDC_TEXT_QR_JOIN_TITLE_PLAYERS,
                                IDC_TEXT_QR_JOIN_TITLE_PING,   IDC_TEXT_QR_JOIN_TITLE_PASSWORD};

// A new Text of the UI manager with the template's look, shown.
std::unique_ptr<Text> MakeJoinCell(UIManagerBase& owner, const BaseControl& look) {
    // The cell has id 0 and copies every property of the template, so a row or message line looks
    // like the control it was copied from.
    auto cell = std::make_unique<Text>(&owner, 0);
    cell->Init();
    cell->CopyProperties(look);
    cell->SetVisible(1, 1);
    return cell;
}

}  // namespace

// ---- the profile's search settings: the mode in the first source's value, the
// typed address in the second source's text.

int GetJoinMode(const CPlayerProfile& profile) {
    // The mode is stored as a raw number, and any value above kModeAddress reads as LAN: a stored
    // 7 gives 0, while 2 stays the typed-address mode.
    const uint32_t mode = profile.serverSearch.sources[0].value;
    return mode <= CJoinScreen::kModeAddress ? static_cast<int>(mode) : CJoinScreen::kModeLan;
}

void SetJoinMode(CPlayerProfile& profile, int mode) {
    profile.serverSearch.sources[0].value = static_cast<uint32_t>(mode);
}

const std::string& GetJoinAddress(const CPlayerProfile& profile) {
    return profile.serverSearch.sources[1].text;
}

void SetJoinAddress(CPlayerProfile& profile, const std::string& address) {
    profile.serverSearch.sources[1].text = address;
}

// ---- the page

// Leaving the page (its deletion) stops the search.
CJoinScreen::~CJoinScreen() {
    // Sends SearchStop to the shell, as DeleteChildren also does, so the page stops its search
    // whichever way it goes away.
    Command(CmdSearchStop, nullptr);
}

List* CJoinScreen::ServerList() const {
    return dynamic_cast<List*>(FindControl(IDC_LIST_QR_JOIN_SERVERS, 0));
}

int CJoinScreen::Command(GameCommand command, const char* argument) {
    return Shell().ExecuteCommand(command, argument);
}

int CJoinScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    BaseControl* list = FindControl(IDC_LIST_QR_JOIN_SERVERS, 1);
    BaseControl* scroll = FindControl(IDC_SCROLL_QR_JOIN_SERVERS, 1);
    if (!list || !scroll)
        return 0;
    // The list and its scroll bar are linked both ways, so moving either one moves the other.
    list->SetLinkedControl(scroll);
    scroll->SetLinkedControl(list);
    // While a match runs the page opens with an empty list and no search; Refresh or a mode button
    // starts one.
    if (Shell().IsMatchActive())
        return 1;
    StartSearch();
    return 1;
}

void CJoinScreen::DeleteChildren() {
    Command(CmdSearchStop, nullptr);
    BaseControl::DeleteChildren();
}

void CJoinScreen::AddMessageLine(const char* text) {
    List* list = ServerList();
    BaseControl* header = FindControl(IDC_TEXT_QR_JOIN_TITLE_SERVER, 1);
    if (!list || !header)
        return;
    // The message line takes the server column's look, can take focus, is centred and goes at the
    // end of the list, which then selects its first line.
    std::unique_ptr<Text> line = MakeJoinCell(Ui(), *header);
    line->Properties().SetBool(kPropCanFocus, 1);
    line->SetText(text);
    line->Properties().SetText(kPropHAlign, "C");
    list->InsertLine(std::move(line), -1, 0.0f);
    list->SelectLine(0);
}

void CJoinScreen::StartSearch() {
    List* list = ServerList();
    if (!list) {
        LogGameErrorFormat("Missing control %s on join screen", "IDC_LIST_QR_JOIN_SERVERS");
        return;
    }
    // The list, the kept rows and both flags are cleared first, so every early return below leaves
    // an empty list that JoinSelected refuses.
    list->CloseChildren();
    m_servers.clear();
    m_searching = 0;
    m_nothingFound = 0;
    CPlayerProfile* profile = Shell().GetSelectedProfile();
    const int mode = profile ? GetJoinMode(*profile) : kModeLan;
    const std::string address = profile ? GetJoinAddress(*profile) : std::string();
    const int buttons[] = {IDC_BUTTON_QR_JOIN_MODE_LAN, IDC_BUTTON_QR_JOIN_MODE_INTERNET,
                           IDC_BUTTON_QR_JOIN_MODE_ADDRESS};
    // Only the button of the current mode draws its background, and the logo shows only in
    // internet mode.
    for (int m = 0; m < 3; ++m)
        if (BaseControl* button = FindControl(buttons[m], 1))
            button->Properties().SetBool(kPropDrawBackground, m == mode ? 1 : 0);
    if (BaseControl* logo = FindControl(IDC_IMAGE_QR_JOIN_LISTWELL_LOGO, 1))
        logo->SetVisible(mode == kModeInternet ? 1 : 0, 1);
    if (mode == kModeAddress && address.empty()) {
        // Nothing to search: the search of the mode before ends too.
        Command(CmdSearchStop, nullptr);
        return;
    }
    if (auto* title = dynamic_cast<TextControl*>(FindControl(IDC_TEXTBOX_QR_JOIN_LIST_TITLE, 1))) {
        if (mode == kModeLan)
            title->SetText(Localize("[List_of_servers_LAN]"));
        else if (mode == kModeInternet)
            title->SetText(Localize("[List_of_servers_at_Internet]"));
        else
            title->SetText(
                FormatChecked(Localize("[List_of_servers_at_IP]"), address.c_str()).c_str());
    }
    if (!FindControl(IDC_TEXT_QR_JOIN_TITLE_SERVER, 1)) {
        LogGameErrorFormat("Missing control %s on Join screen", "IDC_TEXT_QR_JOIN_TITLE_SERVER");
        return;
    }
    // The old search is stopped before the new one starts. LAN passes an empty argument, internet
    // passes "Listwell" and address mode passes the typed address.
    Command(CmdSearchStop, nullptr);
    const int started = Command(CmdSearchStart, mode == kModeLan        ? ""
                                                : mode == kModeInternet ? "Listwell"
                                                                        : address.c_str());
    // A search that could not start says so, as the log does, instead of
    // searching for ever; the list stays as after a search that found nothing.
    m_searchStart = Ui().GetClock();
    // A started search shows the searching line and lets Update time it out; a failed one goes
    // straight to the nothing-found state, which Update leaves alone.
    m_searching = started ? 1 : 0;
    m_nothingFound = started ? 0 : 1;
    AddMessageLine(Localize(started ? "[Searching_for_servers...]" : "[Search_failed]"));
    if (!started)
        TraceInterface("listed", "no servers (the search failed)", nullptr);
}

void CJoinScreen::AddServerRow(const ServerRecord& record) {
    List* list = ServerList();
    if (!list) {
        LogGameErrorFormat("Missing control %s on join screen", "IDC_LIST_QR_JOIN_SERVERS");
        return;
    }
    if (m_searching || m_nothingFound) {
        m_searching = 0;
        m_nothingFound = 0;
        list->CloseChildren();
    }
    BaseControl* headers[6];
    for (int c = 0; c < 6; ++c) {
        headers[c] = FindControl(kJoinColumns[c], 1);
        if (!headers[c]) {
            if (CLog* log = GetGameLog())
                log->Error("Missing control title base on join screen");
            return;
        }
    }
    // The version check ignores case. A server whose version text differs from the shell's gets
    // the error look, but JoinSelected does not check the version.
    const bool sameVersion = strcasecmp(record.version.c_str(), Shell().GetVersionText()) == 0;
    const BaseControl* look = FindControl(
        sameVersion ? IDC_TEXT_QR_JOIN_LIST_BASE_OK : IDC_TEXT_QR_JOIN_LIST_BASE_ERROR, 1);
    if (!look) {
        LogGameErrorFormat(
            "Missing control %s on Join screen",
            sameVersion ? "IDC_TEXT_QR_JOIN_LIST_BASE_OK" : "IDC_TEXT_QR_JOIN_LIST_BASE_ERROR");
        return;
    }
    // row is the number of servers kept so far, so a list line's index equals its record's index
    // in m_servers, which JoinSelected relies on; the cells also carry it in stepCounter.
    const int row = static_cast<int>(m_servers.size());
    // The six texts follow kJoinColumns' order. For example, 3 players of 8 shows "3/8", and a
    // negative ping shows "---".
    const std::string texts[6] = {
        record.hostName,
        record.mapName,
        Localize("[multiplayer_type_%s]", record.gameType.c_str()),
        std::to_string(record.players) + "/" + std::to_string(record.maxPlayers),
        record.ping < 0 ? std::string("---") : std::to_string(record.ping),
        Localize(record.password ? "[Password_Required]" : "[Password_Not_Required]"),
    };
    // Each cell takes its header's horizontal and vertical alignment and its header's width, so
    // the columns line up under the titles.
    for (int c = 0; c < 6; ++c) {
        std::unique_ptr<Text> cell = MakeJoinCell(Ui(), *look);
        cell->stepCounter = row;
        cell->SetText(texts[c].c_str());
        cell->Properties().SetText(kPropHAlign,
                                   headers[c]->Properties().GetText(kPropHAlign).c_str());
        cell->Properties().SetText(kPropVAlign,
                                   headers[c]->Properties().GetText(kPropVAlign).c_str());
        const UiRectF r = headers[c]->GetRect();
        list->InsertLine(std::move(cell), row, r.right - r.left);
    }
    m_servers.push_back(record);
    // The first row found takes the selection, so Enter and Join act on it.
    if (m_servers.size() == 1)
        list->SelectLine(0);
}

void CJoinScreen::Update(float seconds) {
    BaseControl::Update(seconds);
    // The timeout runs only while searching. With a start at 100.0, a clock of 110.0 still waits,
    // and 110.5 replaces the list with the no-servers line.
    if (!m_searching || Ui().GetClock() - m_searchStart <= kSearchWait)
        return;
    m_searching = 0;
    m_nothingFound = 1;
    if (List* list = ServerList())
        list->CloseChildren();
    if (FindControl(IDC_TEXT_QR_JOIN_TITLE_SERVER, 1))
        AddMessageLine(Localize("[No_servers_found]"));
    TraceInterface("listed", "no servers", nullptr);
}

void CJoinScreen::JoinSelected(const char* password) {
    List* list = ServerList();
    // A message line may be the selected line, so joining is refused while either flag is set, and
    // a selection outside the kept rows is ignored.
    if (m_searching || m_nothingFound || !list)
        return;
    const int selected = list->GetSelectedLine();
    if (selected < 0 || selected >= static_cast<int>(m_servers.size()))
        return;
    const ServerRecord& server = m_servers[static_cast<size_t>(selected)];
    if (!server.password) {
        Command(CmdConnect, server.address.c_str());
    } else if (password && *password) {
        // The password goes after the address, separated by a comma and a space, as a single
        // Connect argument.
        const std::string both = server.address + ", " + password;
        Command(CmdConnect, both.c_str());
    } else {
        // With no password given the box opens empty; its OK button calls back here with the typed
        // text.
        OpenBox("QR_JoinEnterPassword.sss", IDC_TEXTINPUT_QR_JOIN_PASSWORD, "", kPasswordLength);
    }
}

BaseControl* CJoinScreen::OpenBox(const char* script, int inputId, const char* text, int limit) {
    auto box = std::make_unique<BaseControl>(&Ui(), 0);
    // A box that fails to build or initialise is destroyed here, and nothing is disabled.
    if (!box->BuildScreen(GetScreenScriptPath(script)) || !box->Init())
        return nullptr;
    // The screen behind is disabled before the box is added, so only the box takes input until
    // CloseBox enables that screen again.
    if (BaseControl* root = Ui().GetActiveScreen())
        root->Disable();
    BaseControl* shown = box.get();
    AddBox(std::move(box));
    if (auto* input = dynamic_cast<TextInput*>(shown->FindControl(inputId, 1))) {
        Ui().SetFocus(input);
        input->SetMaxLength(limit);
        input->SetText(text);
        input->OnKeyDown(kVkEnd);  // the caret after the remembered text
    }
    TraceInterface("opened", "box", shown->GetName().c_str());
    return shown;
}

void CJoinScreen::CloseBox(int boxId) {
    if (BaseControl* box = FindControl(boxId, 0)) {
        box->Close();
        TraceInterface("closed", "box", box->GetName().c_str());
    }
    // The screen behind is enabled again even when no box with that id was found.
    if (BaseControl* root = Ui().GetActiveScreen())
        root->Enable();
}

void CJoinScreen::OnCommand(BaseControl* control) {
    // A null control counts as id 0, which matches no case, so only the base handler runs.
    const int id = control ? control->GetId() : 0;
    CPlayerProfile* profile = Shell().GetSelectedProfile();
    switch (id) {
        case IDC_BUTTON_QR_JOIN_GAME:
            JoinSelected(nullptr);
            break;
        case IDC_BUTTON_QR_JOIN_MODE_ADDRESS:
            // The address button stores the mode at once and opens the box with the remembered
            // address. The search starts only from the box's OK, and Cancel keeps the address mode
            // without a new search.
            if (profile) {
                SetJoinMode(*profile, kModeAddress);
                OpenBox("QR_JoinEnterIP.sss", IDC_TEXTINPUT_QR_JOIN_TYPED_ADDRESS,
                        GetJoinAddress(*profile).c_str(), kAddressLength);
            }
            break;
        case IDC_BUTTON_QR_JOIN_MODE_INTERNET:
        case IDC_BUTTON_QR_JOIN_MODE_LAN:
            if (profile)
                SetJoinMode(*profile, id == IDC_BUTTON_QR_JOIN_MODE_LAN ? kModeLan : kModeInternet);
            StartSearch();
            break;
        case IDC_BUTTON_QR_JOIN_REFRESH:
            StartSearch();
            break;
        // OK saves the typed address to the profile, closes the box and searches; when the box's
        // input is missing, the box just closes.
        case IDC_BUTTON_QR_JOIN_TYPED_OK:
            if (auto* input = dynamic_cast<TextControl*>(
                    FindControl(IDC_TEXTINPUT_QR_JOIN_TYPED_ADDRESS, 1))) {
                if (profile)
                    SetJoinAddress(*profile, input->GetText());
                CloseBox(IDC_SCREEN_QR_JOIN_TYPED_ADDRESS);
                StartSearch();
            } else {
                CloseBox(IDC_SCREEN_QR_JOIN_TYPED_ADDRESS);
            }
            break;
        case IDC_BUTTON_QR_JOIN_TYPED_CANCEL:
            CloseBox(IDC_SCREEN_QR_JOIN_TYPED_ADDRESS);
            break;
        case IDC_BUTTON_QR_JOIN_PASSWORD_OK: {
            auto* input =
                dynamic_cast<TextControl*>(FindControl(IDC_TEXTINPUT_QR_JOIN_PASSWORD, 1));
            const std::string password = input ? input->GetText() : "";
            // An empty password keeps the box open, so Connect is never sent with an empty
            // password.
            if (password.empty())
                break;
            CloseBox(IDC_SCREEN_QR_JOIN_PASSWORD);
            JoinSelected(password.c_str());
            break;
        }
        case IDC_BUTTON_QR_JOIN_PASSWORD_CANCEL:
            CloseBox(IDC_SCREEN_QR_JOIN_PASSWORD);
            break;
        default:
            break;
    }
    // The base handler runs after every case, including the ones handled above.
    BaseControl::OnCommand(control);
}

void CJoinScreen::OnChildDoubleClick(BaseControl* control) {
    BaseControl::OnChildDoubleClick(control);
    if (control && control->GetId() == IDC_LIST_QR_JOIN_SERVERS)
        JoinSelected(nullptr);
}

void CJoinScreen::OnKeyDown(int key) {
    BaseControl::OnKeyDown(key);
    const int presses[2][2] = {
        {IDC_BUTTON_QR_JOIN_TYPED_OK, IDC_BUTTON_QR_JOIN_PASSWORD_OK},
        {IDC_BUTTON_QR_JOIN_TYPED_CANCEL, IDC_BUTTON_QR_JOIN_PASSWORD_CANCEL}};
    if (key != kVkEnter && key != kVkEscape)
        return;
    // Enter presses the OK button and Escape the Cancel button of whichever box is open. Each
    // press is a call to OnCommand, and buttons that are not found are skipped.
    for (int id : presses[key == kVkEnter ? 0 : 1])
        if (BaseControl* button = FindControl(id, 1))
            OnCommand(button);
}
