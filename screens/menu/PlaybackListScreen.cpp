/*
 * Lists the recordings found under "Rec" as rows of six cells and lets the player play, rename or
 * delete the selected one. FillRecordingList rebuilds everything from disk and keeps m_headers,
 * m_paths and the list's lines in one order, so list line i is recording i; each action reads the
 * selection through SelectedRow or the list and ends by rebuilding. Delete and rename each use a
 * box of their own: the delete box is tracked in m_deleteBox and closed once its fade-out ends,
 * while the rename box is found by its id. Keys are mapped onto the boxes' buttons.
 */
#include "screens/menu/PlaybackListScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/CheckedFormat.h"
#include "common/Localization.h"
#include "common/NameUtils.h"
#include "common/ProgramContext.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "gui/ControlLine.h"
#include "gui/List.h"
#include "gui/ScreenIds.h"
#include "gui/ScriptProperty.h"
#include "gui/Text.h"
#include "gui/TextInput.h"
#include "gui/VirtualKeys.h"
#include "match/PlayerView.h"
#include "screens/InterfaceTrace.h"
#include "screens/MessageBox.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"

namespace {

constexpr float kPlaybackBoxFade = 0.1f;
// The found-path buffer below holds this many characters plus the terminator.
constexpr int kPlaybackPathRoom = 260;
// Every recording of the folder is listed.
constexpr int kPlaybackMaxFiles = std::numeric_limits<int>::max();
// Lengths from this many seconds on are not counted (far beyond any hunt, and
// well inside what an int holds).
constexpr float kPlaybackLongestLength = 1.0e9f;

// The column headers 0-5: name, level, player, length, count, flag.
constexpr int kPlaybackColumns[] = {
    IDC_TEXT_QR_PLAYBACK_TITLE_NAME,   IDC_TEXT_QR_PLAYBACK_TITLE_LEVEL,
    IDC_TEXT_QR_PLAYBACK_TITLE_PLAYER, IDC_TEXT_QR_PLAYBACK_TITLE_LENGTH,
    IDC_TEXT_QR_PLAYBACK_TITLE_TALLY,  IDC_TEXT_QR_PLAYBACK_TITLE_SUCCESS};

// The path after its last backslash (the whole path without one).
std::string PlaybackFileName(const std::string& path) {
    // Only a backslash separates folders here: "Rec\hunt.rec" gives "hunt.rec", and a name with no
    // backslash comes back whole.
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file name cut at its last '.'.
std::string PlaybackRowName(const std::string& path) {
    std::string name = PlaybackFileName(path);
    // Only the last dot is cut, so "Rec\hunt.v2.rec" shows as "hunt.v2".
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The recordings "Rec\*.rec" of the disk, in the order of the names the list
// shows (the file names' order would put "noname(3).rec" before "noname.rec").
std::vector<std::string> FindRecordingPaths(CDisk* disk) {
    std::vector<std::string> paths;
    // Without a disk nothing is searched and the list stays empty.
    const int found = disk ? disk->FindAllFiles("Rec", "*.rec", kPlaybackMaxFiles, false) : 0;
    for (int i = 0; i < found; ++i) {
        char path[kPlaybackPathRoom + 1];
        // A file whose path the disk does not hand over is left out, so the indexes of the kept
        // paths stay dense.
        if (disk->GetFoundFile(i, path, static_cast<int>(sizeof path)))
            paths.emplace_back(path);
    }
    // Stable, so row names that compare equal keep the order in which the disk found them.
    std::stable_sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return RecordingNameLess(PlaybackRowName(a), PlaybackRowName(b));
    });
    return paths;
}

bool IsRecordingNameDigit(char c) {
    return c >= '0' && c <= '9';
}

// The end of the run of digits that starts at `at`, and where its value's digits
// start (past leading zeros, keeping the last digit).
size_t RecordingNumberEnd(const std::string& name, size_t at, size_t* valueStart) {
    // Example: in "a007b" from index 1 the run ends at 4 and the value starts at 3 ("7"). In "000"
    // the value is the last "0", so zero still has one digit.
    size_t end = at;
    while (end < name.size() && IsRecordingNameDigit(name[end])) ++end;
    *valueStart = at;
    while (*valueStart + 1 < end && name[*valueStart] == '0') ++*valueStart;
    return end;
}

}  // namespace

bool RecordingNameLess(const std::string& a, const std::string& b) {
    // i and j advance separately because equal numbers can have different widths: "a01" and "a1"
    // match through their numbers with i at 3 and j at 2.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsRecordingNameDigit(a[i]) && IsRecordingNameDigit(b[j])) {
            size_t fromA = 0, fromB = 0;
            const size_t endA = RecordingNumberEnd(a, i, &fromA);
            const size_t endB = RecordingNumberEnd(b, j, &fromB);
            // Fewer significant digits means a smaller number: "noname(2)" against "noname(10)"
            // compares 1 digit with 2 and puts "(2)" first.
            if (endA - fromA != endB - fromB)
                return endA - fromA < endB - fromB;
            // Runs of equal width compare by value when compared as text, so "19" comes before
            // "23".
            const int order = a.compare(fromA, endA - fromA, b, fromB, endB - fromB);
            if (order != 0)
                return order < 0;
            i = endA, j = endB;
            continue;
        }
        // Outside digit runs, and where only one side has a digit, characters compare by their
        // lower-case byte values. The cast keeps bytes above 127 from reaching tolower as negative
        // values.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[j]));
        if (ca != cb)
            return ca < cb;
        ++i, ++j;
    }
    // When one name runs out first it sorts first: "noname" comes before "noname(3)". Both can run
    // out together at unequal lengths, as "a01" and "a1" do.
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    // Names equal by the rules above are ordered bytewise, so "Hunt" and "hunt" still get a fixed
    // order ("Hunt" first), and "a01" comes before "a1".
    return a < b;
}

std::string FormatRecordingLength(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f || seconds >= kPlaybackLongestLength)
        return "00:00";
    // Worked: 3725.9 s gives whole 3725, h 1, m 62 - 60 = 2 and s 3725 - 3720 = 5, shown as
    // "01:02:05"; 125.4 s gives "02:05".
    const long whole = static_cast<long>(seconds);
    const long h = whole / 3600, m = whole / 60 - 60 * h, s = whole - 60 * (whole / 60);
    char text[48];
    if (h == 0)
        std::snprintf(text, sizeof text, "%02ld:%02ld", m, s);
    else
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", h, m, s);
    return text;
}

CPlaybackListScreen::~CPlaybackListScreen() = default;

List* CPlaybackListScreen::RecordingList() const {
    return dynamic_cast<List*>(FindControl(IDC_LIST_QR_PLAYBACK, 0));
}

int CPlaybackListScreen::SelectedRow() const {
    const List* list = RecordingList();
    const int row = list ? list->GetSelectedLine() : -1;
    // List lines and m_paths share indexes, so a selection outside m_paths counts as none.
    return row >= 0 && row < static_cast<int>(m_paths.size()) ? row : -1;
}

int CPlaybackListScreen::Init() {
    if (!BaseControl::Init() || !FillRecordingList())
        return 0;
    List* list = RecordingList();
    // The first row starts selected, so Play and Delete act without a click; an empty folder
    // leaves no selection.
    if (list && list->GetLineCount() > 0)
        list->SelectLine(0);
    BaseControl* scroll = FindControl(IDC_SCROLL_QR_PLAYBACK, 1);
    if (list && scroll) {
        list->SetLinkedControl(scroll);
        scroll->SetLinkedControl(list);
    }
    return 1;
}

int CPlaybackListScreen::FillRecordingList() {
    // All six headers are checked before anything is cleared, so a missing header leaves the
    // previous rows in place.
    BaseControl* headers[6];
    for (int c = 0; c < 6; ++c) {
        headers[c] = FindControl(kPlaybackColumns[c], 1);
        if (!headers[c]) {
            if (CLog* log = GetGameLog())
                log->Error("Missing column <%d> header on playback screen", c);
            return 0;
        }
    }
    List* list = RecordingList();
    if (!list) {
        LogGameErrorFormat("Missing control %s on playback screen", "IDC_LIST_QR_PLAYBACK");
        return 0;
    }
    // The selected index is kept across the rebuild and restored at the end. It is kept by
    // position, so after a rename that reorders the rows it can point at a different recording.
    const int selected = list->GetSelectedLine();
    // From here on, a missing control returns 0 with the list and both vectors already empty.
    list->CloseChildren();
    m_headers.clear();
    m_paths.clear();
    BaseControl* line = FindControl(IDC_CONTROLLINE_QR_PLAYBACK, 1);
    if (!line) {
        LogGameErrorFormat("Missing control %s on playback screen", "IDC_CONTROLLINE_QR_PLAYBACK");
        return 0;
    }
    line->CloseChildren();
    const BaseControl* look = FindControl(IDC_TEXT_QR_PLAYBACK_LIST_BASE, 1);
    if (!look) {
        LogGameErrorFormat("Missing control %s on playback screen",
                           "IDC_TEXT_QR_PLAYBACK_LIST_BASE");
        return 0;
    }
    const CPlayerView player = Player();
    for (const std::string& path : FindRecordingPaths(GetGameDisk())) {
        RecordingHeader header;
        // A file whose header cannot be read gets no row and no entry in m_headers or m_paths,
        // which keeps the three in step.
        if (!player.ReadRecordingInfo(path.c_str(), &header))
            continue;
        // The row index is the count of rows already added, not the file's position in the sorted
        // paths.
        const int row = static_cast<int>(m_headers.size());
        const std::string texts[6] = {
            PlaybackRowName(path),
            header.levelName,
            header.playerName,
            FormatRecordingLength(header.length),
            std::to_string(header.killReportCount),
            Localize(header.killFlag ? "[Yes]" : "[No]"),
        };
        // Length and count are right-aligned and the flag centred, whatever the headers give;
        // name, area and player take their header's alignment.
        const char* aligns[6] = {nullptr, nullptr, nullptr, "r", "r", "c"};
        for (int c = 0; c < 6; ++c) {
            auto cell = std::make_unique<Text>(&Ui(), 0);
            cell->Init();
            // Each cell copies the look of the template text, then takes its alignment and width
            // from its column's header so that it lines up under the title.
            cell->CopyProperties(*look);
            cell->SetVisible(1, 1);
            cell->stepCounter = row;
            cell->SetText(texts[c].c_str());
            cell->Properties().SetText(kPropHAlign,
                                       headers[c]->Properties().GetText(kPropHAlign).c_str());
            cell->Properties().SetText(kPropVAlign,
                                       headers[c]->Properties().GetText(kPropVAlign).c_str());
            if (aligns[c])
                cell->Properties().SetText(kPropHAlign, aligns[c]);
            const UiRectF r = headers[c]->GetRect();
            // The pointer is taken before the cell is moved into the list, which then owns it.
            Text* shown = cell.get();
            list->InsertLine(std::move(cell), row, r.right - r.left);
            // Focus goes only to the first cell of the first row.
            if (c == 0 && row == 0)
                Ui().SetFocus(shown);
        }
        m_headers.push_back(header);
        m_paths.emplace_back(path);
    }
    // Re-applies the selection taken before the rows were closed, when there was one.
    if (selected >= 0)
        list->SelectLine(selected);
    return 1;
}

void CPlaybackListScreen::PlaySelectedRecording() {
    const int row = SelectedRow();
    // The shell's Playback command receives the path as it was found, folder included.
    if (row >= 0)
        Shell().ExecuteCommand(CmdPlayback, m_paths[static_cast<size_t>(row)].c_str());
}

void CPlaybackListScreen::DeleteSelectedRecording() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    const std::string path = m_paths[static_cast<size_t>(row)];
    m_headers.erase(m_headers.begin() + row);
    CDisk* disk = GetGameDisk();
    // A failed delete is only logged, and the rebuild below then shows the file again.
    if (!disk || !disk->Delete(path.c_str()))
        if (CLog* log = GetGameLog())
            log->Error("Could not delete the recording \"%s\".", path.c_str());
    // FillRecordingList restores the old selected index first; the lines below then replace that
    // choice.
    FillRecordingList();
    // The row that took the deleted one's place stays selected, but for the
    // first: deleting the first row, or the last, leaves no row selected.
    List* list = RecordingList();
    const int count = list ? list->GetLineCount() : 0;
    if (list && row >= 1 && row < count)
        list->SelectLine(row);
    else if (list)
        list->ClearSelection();
}

void CPlaybackListScreen::AskToDelete() {
    const int row = SelectedRow();
    // There is at most one delete box, and it opens only with a row selected.
    if (row < 0 || m_deleteBox)
        return;
    auto box = std::make_unique<BaseControl>(&Ui(), 0);
    if (!box->BuildScreen(GetScreenScriptPath("QR_DeletePlayback.sss"))) {
        // Without the question nothing is deleted: a recording is only ever
        // deleted after the player said yes.
        if (CLog* log = GetGameLog())
            log->Error("Could not load playback deletion confirmation screen");
        return;
    }
    // The page stays disabled while the box is up; OnChildFadeEnd enables it again once the box
    // has faded out.
    Disable();
    // The question shows the file name with its extension in quotes, e.g. "hunt.rec"?.
    if (auto* question =
            dynamic_cast<TextControl*>(box->FindControl(IDC_TEXT_QR_DELETE_PLAYBACK_QUESTION, 1)))
        question->SetText(
            FormatChecked("\"%s\"?", PlaybackFileName(m_paths[static_cast<size_t>(row)]).c_str())
                .c_str());
    box->Fade(kFadeIn, kPlaybackBoxFade);
    // m_deleteBox is a plain pointer into the box now owned through AddBox. While it is set,
    // AskToDelete, OnChildDoubleClick and OnKeyDown treat the box as open.
    m_deleteBox = box.get();
    AddBox(std::move(box));
    TraceInterface("opened", "box", m_deleteBox->GetName().c_str());
}

void CPlaybackListScreen::OpenRenameBox() {
    List* list = RecordingList();
    const int row = list ? list->GetSelectedLine() : -1;
    // An open rename box, found by its id, blocks a second one.
    if (row < 0 || FindControl(IDC_SCREEN_QR_MOVIES_RENAME, 0))
        return;
    auto box = std::make_unique<BaseControl>(&Ui(), 0);
    // A box that fails to build or to Init is dropped, and nothing is disabled.
    if (!box->BuildScreen(GetScreenScriptPath("QR_MoviesRename.sss")) || !box->Init())
        return;
    // This disables the UI manager's active screen, not only this page; CloseRenameBox enables the
    // same screen again.
    if (BaseControl* root = Ui().GetActiveScreen())
        root->Disable();
    BaseControl* shown = box.get();
    AddBox(std::move(box));
    if (auto* input =
            dynamic_cast<TextInput*>(shown->FindControl(IDC_TEXTINPUT_QR_MOVIES_RENAME, 1))) {
        Ui().SetFocus(input);
        // list is non-null here, since a selected row needs a list. The name comes from the row's
        // first cell, which is the file name without ".rec".
        const auto* nameCell = dynamic_cast<const TextControl*>(list->GetLineControl(row, 0));
        input->SetMaxLength(kNameLength);
        input->SetText(nameCell ? nameCell->GetText() : "");
        input->OnKeyDown(kVkEnd);  // the caret after the name
    }
    TraceInterface("opened", "box", shown->GetName().c_str());
}

void CPlaybackListScreen::CloseRenameBox() {
    if (BaseControl* box = FindControl(IDC_SCREEN_QR_MOVIES_RENAME, 0)) {
        // The box is found by id, so with no box open only the enabling below happens.
        box->Close();
        TraceInterface("closed", "box", box->GetName().c_str());
    }
    if (BaseControl* root = Ui().GetActiveScreen())
        root->Enable();
}

void CPlaybackListScreen::RenameSelected() {
    const auto* input =
        dynamic_cast<const TextControl*>(FindControl(IDC_TEXTINPUT_QR_MOVIES_RENAME, 1));
    const int row = SelectedRow();
    if (input && row >= 0) {
        std::string name = input->GetText();
        if (!SanitizeNameString(name))
            return;  // no usable name: the box stays open
        const std::string from = m_paths[static_cast<size_t>(row)];
        // Example: "Morning Buck" becomes "Rec\Morning Buck.rec", in the same folder the list
        // reads.
        const std::string to = std::string("Rec\\") + name + ".rec";
        CDisk* disk = GetGameDisk();
        bool renamed = false;
        if (to == from) {
            renamed = true;  // the name it has: nothing to do
        } else if (disk && !disk->Exist(to.c_str())) {
            // A taken name is refused: moving onto it would replace that recording.
            const std::string hostFrom = disk->HostPath(from.c_str());
            const std::string hostTo = disk->HostPath(to.c_str(), true);
            // Both host paths must come back non-empty and std::rename must return 0. Any other
            // outcome, including a missing disk or a taken name, leads to the error box.
            renamed = !hostFrom.empty() && !hostTo.empty() &&
                      std::rename(hostFrom.c_str(), hostTo.c_str()) == 0;
        }
        if (renamed) {
            // Success rebuilds the rows, which sorts them again by the new name.
            FillRecordingList();
        } else {
            const std::string text = Localize("[Error_renaming_movie]");
            ShowMessageBox("QR_MessageBox.sss", text.c_str(), Localize("[error_title]"), 0, 0.0f);
        }
    }
    // The box closes on success and on failure alike; only a name that SanitizeNameString rejects
    // keeps it open.
    CloseRenameBox();
}

void CPlaybackListScreen::OnCommand(BaseControl* control) {
    const int id = control ? control->GetId() : 0;
    // Without the list the page's own buttons do nothing, and the command goes straight to the
    // base.
    if (!RecordingList()) {
        BaseControl::OnCommand(control);
        return;
    }
    switch (id) {
        case IDC_BUTTON_QR_PLAYBACK_LIST_PLAY:
            PlaySelectedRecording();
            break;
        case IDC_BUTTON_QR_PLAYBACK_LIST_DELETE:
            AskToDelete();
            break;
        case IDC_BUTTON_QR_CONFIRM_MOVIE_YES:
            // The box is faded out rather than closed here; OnChildFadeEnd closes it, clears
            // m_deleteBox and enables the page.
            DeleteSelectedRecording();
            if (m_deleteBox)
                m_deleteBox->Fade(kFadeOut, kPlaybackBoxFade);
            break;
        case IDC_BUTTON_QR_CONFIRM_MOVIE_NO:
            if (m_deleteBox)
                m_deleteBox->Fade(kFadeOut, kPlaybackBoxFade);
            break;
        case IDC_BUTTON_QR_PLAYBACK_LIST_SET_NAME:
            OpenRenameBox();
            break;
        case IDC_BUTTON_QR_MOVIE_RENAME_OK:
            RenameSelected();
            break;
        case IDC_BUTTON_QR_MOVIE_RENAME_CANCEL:
            CloseRenameBox();
            break;
        default:
            break;
    }
    // The base sees every command, handled or not.
    BaseControl::OnCommand(control);
}

void CPlaybackListScreen::OnChildFadeEnd(BaseControl* control, int fadeMode) {
    BaseControl::OnChildFadeEnd(control, fadeMode);
    // Only the delete box's fade to hidden ends it; its other fade ends pass through here
    // unchanged.
    if (control && control == m_deleteBox && fadeMode == kFadeHidden) {
        m_deleteBox->Close();
        TraceInterface("closed", "box", m_deleteBox->GetName().c_str());
        m_deleteBox = nullptr;
        Enable();
    }
}

void CPlaybackListScreen::OnChildDoubleClick(BaseControl* control) {
    BaseControl::OnChildDoubleClick(control);
    // A double click plays only when neither box is open, so a click meant for a box does not
    // start a recording behind it.
    if (control && control->GetId() == IDC_LIST_QR_PLAYBACK && !m_deleteBox &&
        !FindControl(IDC_SCREEN_QR_MOVIES_RENAME, 0))
        PlaySelectedRecording();
}

void CPlaybackListScreen::OnKeyDown(int key) {
    BaseControl::OnKeyDown(key);
    int id = 0;
    // Enter maps only to the rename box's OK, so with no rename box that button is not found and
    // nothing happens. Escape answers No while the delete box is up and otherwise cancels a
    // rename. Delete is ignored while the rename box is open, so pressing it while typing a name
    // never opens the delete question.
    if (key == kVkEnter)
        id = IDC_BUTTON_QR_MOVIE_RENAME_OK;
    else if (key == kVkEscape)
        id = m_deleteBox ? IDC_BUTTON_QR_CONFIRM_MOVIE_NO : IDC_BUTTON_QR_MOVIE_RENAME_CANCEL;
    else if (key == kVkDelete && !FindControl(IDC_SCREEN_QR_MOVIES_RENAME, 0))
        id = IDC_BUTTON_QR_PLAYBACK_LIST_DELETE;
    // A button that is found but closed, or that sits in a closed box still in the tree, is not
    // pressed.
    if (BaseControl* button = id ? FindControl(id, 1) : nullptr)
        if (!button->IsClosed() && !(button->GetParent() && button->GetParent()->IsClosed()))
            OnCommand(button);
}
