// Fuzzes the screen-script reader with arbitrary file contents, then builds the
// parsed controls and gives them their property values, as a screen does. The
// reader's limits must hold for whatever it accepted.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "gui/BaseControl.h"
#include "gui/ControlFactory.h"
#include "gui/ScreenScriptReader.h"

namespace fuzz_screen_script {

namespace {
// Halts the run with a trap as soon as a limit the reader promises does not hold.
void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}
}  // namespace

QR_FUZZ_TARGET(screen_script) {
    // Errors gather on this root reader, while the child reader below does the parsing and holds
    // the parsed screens.
    ScreenScriptReader root(static_cast<CDisk*>(nullptr));
    ScreenScriptReader reader(&root);
    const int ok = reader.ParseText(std::string(reinterpret_cast<const char*>(data), size));
    // A parse that does not report success must have left at least one error message on the root.
    Check(ok == 1 || !root.GetErrors().empty());
    for (const std::string& e : root.GetErrors())
        Check(e.size() <= ScreenScriptReader::kMaxMessage);
    for (int s = 0; s < reader.GetScreenCount(); ++s) {
        const ScriptScreenRecord* screen = reader.GetScreen(s);
        Check(screen->name.size() <= ScreenScriptReader::kMaxScreenName);
        // Each screen gets its own parent, so every screen's controls are built, drawn and closed
        // on their own.
        BaseControl parent(nullptr, 0);
        for (const ScriptControlRecord& c : screen->controls) {
            Check(c.idName.size() <= ScreenScriptReader::kMaxIdName);
            Check(c.typeName.size() <= ScreenScriptReader::kMaxTypeName);
            // Control ids have to reach the first allowed id only when the whole parse succeeded.
            Check(!ok || c.id >= ScreenScriptReader::kFirstId);
            std::unique_ptr<BaseControl> control =
                CreateControl(nullptr, ControlTypeFromName(c.typeName.c_str()), c.id);
            // A type name that matches no control gives no control, yet its property values are
            // still checked against the length limit.
            if (control)
                control->Init();
            for (const ScriptPropertyRecord& p : c.properties) {
                Check(p.value.size() <= ScreenScriptReader::kMaxValue);
                if (control)
                    control->Properties().SetText(PropertyIdFromName(p.name.c_str()),
                                                  p.value.c_str());
            }
            if (control)
                parent.AddChild(std::move(control), 1);
        }
        // Drawing runs over whatever property values the script set.
        parent.Render(1.0f, 1, 0);
        parent.CloseChildren();
        parent.DeleteMarkedChildren();
    }
    return 0;
}

}  // namespace fuzz_screen_script
