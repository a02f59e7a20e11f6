#pragma once
// A dynamic_cast for the casts asked many times a frame whose object is nearly
// always of exactly the class asked for (a status record of the agent's own
// class, the match's parameters): one comparison of the object's type confirms
// that, and anything else (a class derived from To, an unrelated class, null)
// takes the general cast, which answers the same.
#include <cstddef>
#include <typeinfo>

template <class To, class From>
To* ExactOrDynamicCast(From* object) {
    if (!object)
        return nullptr;
    if (typeid(*object) == typeid(To))
        return static_cast<To*>(object);
    return dynamic_cast<To*>(object);
}

// A dynamic_cast asked again and again of objects of a few classes, none of them
// To itself (a deer's status record asked for as an animal's, the animals of the
// level asked for as movable agents): the answers for the last few classes cast
// (where To lies in an object of the class, or that it has none) are kept, and a
// comparison of the object's type gives one again; another class takes the
// general cast and its answer replaces the oldest kept. The objects must reach
// From once only (no class with From twice among its bases), as the status
// records and agents do.
template <class To>
class CCastCache {
public:
    template <class From>
    To* operator()(From* object) {
        if (!object)
            return nullptr;
        const std::type_info* type = &typeid(*object);
        for (const Entry& e : m_entries)
            if (e.type == type)
                return e.none ? nullptr : Shift(object, e.offset);
        To* to = dynamic_cast<To*>(object);
        Entry& e = m_entries[m_next];
        m_next = (m_next + 1) % kEntries;
        e.type = type;
        e.none = to == nullptr;
        e.offset = to ? reinterpret_cast<const char*>(to) - reinterpret_cast<const char*>(object) : 0;
        return to;
    }

private:
    static constexpr int kEntries = 4;
    struct Entry {
        const std::type_info* type = nullptr;
        bool none = true;
        std::ptrdiff_t offset = 0;
    };
    template <class From>
    static To* Shift(From* object, std::ptrdiff_t offset) {
        return reinterpret_cast<To*>(
            const_cast<char*>(reinterpret_cast<const char*>(object) + offset));
    }

    Entry m_entries[kEntries];
    int m_next = 0;
};
