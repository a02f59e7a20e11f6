/*
 * Maps a numeric control type to a new control of the matching class, passing the owner and id to
 * its constructor. The returned pointer owns the control. Nothing here calls Init, which is where
 * Button, CheckBox and ImageButton build their part children, so the caller runs it.
 */
#include "gui/ControlFactory.h"

#include "gui/BaseControl.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/ControlLine.h"
#include "gui/Cursor.h"
#include "gui/Image.h"
#include "gui/List.h"
#include "gui/ModelView.h"
#include "gui/Rect.h"
#include "gui/Scroll.h"
#include "gui/Slider.h"
#include "gui/Spin.h"
#include "gui/Text.h"
#include "gui/TextInput.h"

std::unique_ptr<BaseControl> CreateControl(UIManagerBase* owner, int type, int id) {
    switch (type) {
        case kControlBase:
            return std::make_unique<BaseControl>(owner, id);
        case kControlButton:
            return std::make_unique<Button>(owner, id);
        case kControlCheckBox:
            return std::make_unique<CheckBox>(owner, id);
        case kControlControlLine:
            return std::make_unique<ControlLine>(owner, id);
        case kControlCursor:
            return std::make_unique<Cursor>(owner, id);
        case kControlImage:
            return std::make_unique<Image>(owner, id);
        case kControlList:
            return std::make_unique<List>(owner, id);
        case kControlModelView:
            return std::make_unique<ModelView>(owner, id);
        case kControlRect:
            return std::make_unique<Rect>(owner, id);
        case kControlSlider:
            return std::make_unique<Slider>(owner, id);
        case kControlSpin:
            return std::make_unique<Spin>(owner, id);
        case kControlText:
            return std::make_unique<Text>(owner, id);
        case kControlTextInput:
            return std::make_unique<TextInput>(owner, id);
        case kControlImageButton:
            // ImageButton and SingleList come from Image.h and List.h, as subclasses of Image and
            // List with their own type ids.
            return std::make_unique<ImageButton>(owner, id);
        case kControlSingleList:
            return std::make_unique<SingleList>(owner, id);
        case kControlScroll:
            return std::make_unique<Scroll>(owner, id);
        default:
            // Any type without a case yields null, so the caller has to check the pointer.
            return nullptr;  // TextControl is a base class only
    }
}
