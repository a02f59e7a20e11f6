#pragma once
// A dynamic_cast for the casts asked many times a frame whose object is nearly
// always of exactly the class asked for (a status record of the agent's own
// class, the match's parameters): one comparison of the object's type confirms
// that, and anything else (a class derived from To, an unrelated class, null)
// takes the general cast, which answers the same.
#include <typeinfo>

template <class To, class From>
To* ExactOrDynamicCast(From* object) {
    if (!object)
        return nullptr;
    if (typeid(*object) == typeid(To))
        return static_cast<To*>(object);
    return dynamic_cast<To*>(object);
}
