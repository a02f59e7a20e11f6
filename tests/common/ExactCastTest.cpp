// ExactOrDynamicCast and CCastCache answer what dynamic_cast answers, whether the
// object is of exactly the class asked for, of a class derived from it, of another
// class, or null; the cache also when more classes come than it keeps and the
// class asked for lies at an offset in the object.
#include <gtest/gtest.h>

#include "common/ExactCast.h"

namespace {

struct CastBase {
    virtual ~CastBase() = default;
};
struct CastAsked : CastBase {};
struct CastDerived : CastAsked {};
struct CastOther : CastBase {};
// The class asked for behind another base: the cast moves the pointer.
struct CastMixin {
    virtual ~CastMixin() = default;
    int padding[3] = {};
};
struct CastShifted : CastMixin, CastAsked {};
struct CastOtherDerived : CastDerived {};
struct CastThird : CastOther {};

TEST(ExactCast, AnswersAsDynamicCastDoes) {
    CastAsked asked;
    CastDerived derived;
    CastOther other;
    CastBase* const cases[] = {&asked, &derived, &other, nullptr};
    for (CastBase* object : cases) {
        EXPECT_EQ(ExactOrDynamicCast<CastAsked>(object), dynamic_cast<CastAsked*>(object));
        EXPECT_EQ(ExactOrDynamicCast<CastDerived>(object), dynamic_cast<CastDerived*>(object));
    }
    EXPECT_EQ(ExactOrDynamicCast<CastAsked>(static_cast<CastBase*>(&derived)),
              static_cast<CastAsked*>(&derived));
}

TEST(ExactCast, CacheAnswersAsDynamicCastDoes) {
    CastAsked asked;
    CastDerived derived;
    CastOther other;
    CastShifted shifted;
    CastOtherDerived otherDerived;
    CastThird third;
    CastBase* const cases[] = {&derived, &shifted, &other,        nullptr,  &asked,
                               &third,   &derived, &otherDerived, &shifted, &other,
                               &asked,   &third,   &otherDerived, &derived, nullptr};
    CCastCache<CastAsked> toAsked;
    CCastCache<const CastDerived> toDerived;
    // Twice round: the second time the answers come from what was kept, or from a
    // class pushed out of it.
    for (int round = 0; round < 2; ++round)
        for (CastBase* object : cases) {
            EXPECT_EQ(toAsked(object), dynamic_cast<CastAsked*>(object));
            EXPECT_EQ(toDerived(static_cast<const CastBase*>(object)),
                      dynamic_cast<const CastDerived*>(object));
        }
    // Across the class tree: the class asked for lies at another place than the
    // object's side the cast starts from.
    CastMixin mixin;
    CastMixin* const across[] = {&shifted, &mixin, &shifted};
    CCastCache<CastAsked> fromMixin;
    for (CastMixin* object : across) {
        EXPECT_EQ(fromMixin(object), dynamic_cast<CastAsked*>(object));
    }
    EXPECT_EQ(fromMixin(static_cast<CastMixin*>(&shifted)), static_cast<CastAsked*>(&shifted));
    EXPECT_NE(static_cast<void*>(static_cast<CastAsked*>(&shifted)),
              static_cast<void*>(static_cast<CastMixin*>(&shifted)));
}

}  // namespace
