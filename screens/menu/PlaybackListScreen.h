#pragma once
// CPlaybackListScreen: the main-menu page of the recorded hunts ("QR_Playback.sss",
// index 10). Every readable recording "Rec\*.rec" is one row, in the order of
// their names: its name, hunting area, player, length, the recorder's count and
// flag. Watching runs the command Playback with the row's file; renaming and
// deleting work on the files, each through a small box ("QR_MoviesRename.sss",
// "QR_DeletePlayback.sss").
//
// Renaming never replaces another recording: a name that is taken is refused
// with the error box and both files stay. Deleting only ever happens after the
// player said yes in the delete box: when that box cannot be shown, nothing is
// deleted. After a deletion the row that took the deleted one's place is
// selected (the last row when the last was deleted).
#include <string>
#include <vector>

#include "match/MatchRecords.h"
#include "screens/Screen.h"

class List;
class UIManager;

// The order of the recordings' rows by the names they show (file names without
// ".rec"): without regard to case, a run of digits by its value ("noname(2)"
// before "noname(10)"), byte order between names that are otherwise alike.
bool RecordingNameLess(const std::string& a, const std::string& b);

// "mm:ss" below one hour, "hh:mm:ss" from one hour (whole seconds, rounded
// down); "00:00" for a length that is not a number, negative, or too long to
// count in whole seconds.
std::string FormatRecordingLength(float seconds);

class CPlaybackListScreen : public CScreen {
public:
    static constexpr int kNameLength = 40;

    CPlaybackListScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {}
    ~CPlaybackListScreen() override;

    int Init() override;
    void OnCommand(BaseControl* control) override;
    void OnChildDoubleClick(BaseControl* control) override;
    void OnChildFadeEnd(BaseControl* control, int fadeMode) override;
    void OnKeyDown(int key) override;

    // Rebuilds the rows from the folder; 0 when a control it needs is missing.
    int FillRecordingList();
    void DeleteSelectedRecording();
    void PlaySelectedRecording();

    const std::vector<std::string>& GetPaths() const { return m_paths; }
    const std::vector<RecordingHeader>& GetHeaders() const { return m_headers; }
    BaseControl* GetDeleteBox() const { return m_deleteBox; }

private:
    List* RecordingList() const;
    int SelectedRow() const;
    void AskToDelete();
    void OpenRenameBox();
    void RenameSelected();
    void CloseRenameBox();

    std::vector<RecordingHeader> m_headers;
    std::vector<std::string> m_paths;
    BaseControl* m_deleteBox = nullptr;
};
