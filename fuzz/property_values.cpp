// Fuzzes the property converter: arbitrary text given as the value of every
// property of every control type, then read back in every form and drawn.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "gui/BaseControl.h"
#include "gui/ControlFactory.h"
#include "gui/ScriptProperty.h"

namespace fuzz_property_values {

QR_FUZZ_TARGET(property_values) {
    if (size > 4096)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* value = text.c_str();  // stops at the first NUL, as script values do
    for (int type = 0; type < kControlTypeCount; ++type) {
        std::unique_ptr<BaseControl> control = CreateControl(nullptr, type, 1000);
        if (!control)
            continue;
        control->Init();
        CPropertyMap& props = control->Properties();
        for (int id = 0; id < kPropCount; ++id) {
            props.SetText(id, value);
            (void)props.GetInt(id);
            (void)props.GetFloat(id);
            (void)props.GetBool(id);
            (void)props.GetText(id);
            CUiColor c;
            props.GetColor(id, &c);
        }
        control->Render(1.0f, 1, 0);
        control->Render(1.0f, 1, 1);
        UIEvent tick;
        tick.type = kEventTimeTick;
        tick.time = 0.1f;
        control->HandleEvent(tick);
    }
    return 0;
}

}  // namespace fuzz_property_values
