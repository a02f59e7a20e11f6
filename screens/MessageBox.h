#pragma once
// Message boxes: small screen scripts shown as overlay screens of the UI manager,
// drawn above the active screen and taking all input while they are open. A box
// closes itself when one of its buttons is pressed; a button either only closes
// the box or carries its action out itself (on the main menu or through the
// shell), nothing is answered to the code that opened it.
//
// Controls a box script may hold: 1437 the first text, 1438 the second text
// (the title); buttons 1038, 1066, 1068, 1086 close; 1039 starts hosting; 1067
// starts the custom-map downloader; 1072 opens the equipment page; 1073 and 1087
// start the hunt anyway (without the item check, without any check). Enter
// presses 1068 and 1087; Escape in the connecting box (1265) abandons the
// connection, in any other box it presses the first closing button it has
// (1066, 1038, 1086, 1068).
#include "screens/Screen.h"

class UIManager;

class CMessageBoxScreen : public CScreen {
public:
    CMessageBoxScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {}

    void Update(float seconds) override;
    void OnCommand(BaseControl* control) override;
    void OnKeyDown(int key) override;

    int IsImmediate() const { return m_immediate; }
    void SetImmediate(int on) { m_immediate = on ? 1 : 0; }
    // Set on the box that tells why a match ended; the next match's start
    // closes it (UIManager::CloseMatchEndBoxes).
    int IsMatchEnd() const { return m_matchEnd; }
    void SetMatchEnd(int on) { m_matchEnd = on ? 1 : 0; }

private:
    void StartDownloader();
    int m_immediate = 0;
    int m_matchEnd = 0;
};

// Shows the box of a script ("QR_MessageBox.sss"): with delay above 0 it is only
// queued and shown when the delay has run out; otherwise at once, on top of the
// other boxes. The texts (null for none) go to 1437 and 1438. A box shown with
// immediate set closes at its first update and is drawn and presented at once,
// so it is on screen while the caller blocks. A script that does not build is
// logged and nothing is shown. Nothing without a UI manager. Answers the box
// shown, or null when it was queued or not shown.
CMessageBoxScreen* ShowMessageBox(const char* script, const char* firstText, const char* secondText,
                                  int immediate, float delay);
