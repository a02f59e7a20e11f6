#pragma once
// CItemKind: the type number and the class depth of an item class, answered by
// GetType the one way every item class answers it: its own type for a negative
// depth and for its own depth, its base's answer for any other depth.
#include "agents/HunterItem.h"
#include "items/Item.h"

template <class Base, int Type, int Depth>
class CItemKind : public Base {
public:
    static constexpr int kType = Type;
    static constexpr int kDepth = Depth;
    using Base::Base;
    int GetType(int depth) const override {
        return depth < 0 || depth == Depth ? Type : Base::GetType(depth);
    }
};
