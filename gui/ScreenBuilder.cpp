/*
 * Fills a screen control from a script file. A child reader of the owner's root reader parses the
 * file, or of a temporary root on the game disk when there is no owner or root. Each control of
 * the first screen is then created, initialised, named and given its known properties before being
 * added in script order.
 */
#include "gui/ScreenBuilder.h"

#include <memory>

#include "common/ProgramContext.h"
#include "gui/BaseControl.h"
#include "gui/ControlFactory.h"
#include "gui/ScreenScriptReader.h"
#include "gui/UIManagerBase.h"

int BuildScreenFromScript(BaseControl& screen, const char* scriptPath) {
    UIManagerBase* owner = screen.GetOwner();
    ScreenScriptReader* root = owner ? owner->GetScriptReader() : nullptr;
    // ownRoot is declared before reader, which points at it, so it is destroyed after the reader.
    std::unique_ptr<ScreenScriptReader> ownRoot;
    if (!root) {
        ownRoot = std::make_unique<ScreenScriptReader>(GetGameDisk());
        root = ownRoot.get();
    }
    ScreenScriptReader reader(root);
    if (!reader.ParseFile(scriptPath))
        return 0;
    const ScriptScreenRecord* record = reader.GetScreen(0);
    if (!record)
        return 0;
    screen.SetId(record->id);
    screen.SetName(record->name);
    for (const ScriptControlRecord& c : record->controls) {
        const int type = ControlTypeFromName(c.typeName.c_str());
        if (type == kControlTypeCount)
            continue;
        std::unique_ptr<BaseControl> control = CreateControl(owner, type, c.id);
        if (!control)
            continue;
        control->Init();
        control->SetName(c.idName);
        for (const ScriptPropertyRecord& p : c.properties) {
            const int id = PropertyIdFromName(p.name.c_str());
            if (id != kPropCount)
                control->Properties().SetText(id, p.value.c_str());
        }
        screen.AddChild(std::move(control), 1);
    }
    if (owner)
        owner->LayoutControl(&screen);
    return 1;
}
