// ExactOrDynamicCast answers what dynamic_cast answers, whether the object is of
// exactly the class asked for, of a class derived from it, of another class, or
// null.
#include <gtest/gtest.h>

#include "common/ExactCast.h"

namespace {

struct CastBase {
    virtual ~CastBase() = default;
};
struct CastAsked : CastBase {};
struct CastDerived : CastAsked {};
struct CastOther : CastBase {};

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

}  // namespace
