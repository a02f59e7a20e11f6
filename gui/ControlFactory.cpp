#include "gui/ControlFactory.h"

#include "gui/BaseControl.h"
#include "gui/ControlLine.h"
#include "gui/List.h"
#include "gui/Rect.h"
#include "gui/Text.h"

std::unique_ptr<BaseControl> CreateControl(UIManagerBase* owner, int type, int id) {
    switch (type) {
    case kControlBase: return std::make_unique<BaseControl>(owner, id);
    case kControlControlLine: return std::make_unique<ControlLine>(owner, id);
    case kControlList: return std::make_unique<List>(owner, id);
    case kControlRect: return std::make_unique<Rect>(owner, id);
    case kControlText: return std::make_unique<Text>(owner, id);
    case kControlSingleList: return std::make_unique<SingleList>(owner, id);
    default: return nullptr;
    }
}
