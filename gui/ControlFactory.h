#pragma once
// The control factory: a new control of the class for a type id (the index of
// the type's script name), made with its owner and id.
#include <memory>

class BaseControl;
class UIManagerBase;

// Null for TextControl (12), a base class only, and for any id outside 0..16.
std::unique_ptr<BaseControl> CreateControl(UIManagerBase* owner, int type, int id);
