/*
 * Interns strings in a per-thread hash table of Interned entries, each owning its own heap copy
 * and a reference count. GsStringAdd returns an existing copy with its count raised, or makes a
 * new copy with count 1. GsStringRelease lowers the count and removes the entry at zero, and the
 * table's free callback then deletes the copy. The first Add creates the table, and
 * GsStringsFreeIfEmpty drops it once empty. Because the table is thread_local, a string released
 * on another thread is not found there and is ignored.
 */
#include "serverlist/GsStrings.h"

#include <cctype>
#include <cstring>
#include <new>

#include "serverlist/GsContainers.h"

namespace {

constexpr int kBuckets = 500;

struct Interned {
    char* text;
    intptr_t refs;
};

int Hash(const void* element, int buckets) {
    return GsStringHashMod(static_cast<const Interned*>(element)->text, buckets);
}

// Comparison is case-sensitive while the hash ignores case. So "Map" and "map" share a bucket but
// remain separate entries.
int Compare(const void* a, const void* b) {
    return std::strcmp(static_cast<const Interned*>(a)->text,
                       static_cast<const Interned*>(b)->text);
}

void FreeInterned(void* element) {
    delete[] static_cast<Interned*>(element)->text;
}

thread_local GsTablePtr t_table;

GsTable* Table(bool create) {
    if (!t_table && create)
        t_table.reset(TableNew(sizeof(Interned), kBuckets, 4, Hash, Compare, FreeInterned));
    return t_table.get();
}

Interned* Find(const char* text) {
    GsTable* table = Table(false);
    if (table == nullptr || text == nullptr)
        return nullptr;
    Interned key{const_cast<char*>(text), 0};
    return static_cast<Interned*>(TableLookup(table, &key));
}

}  // namespace

uint32_t GsStringHash(const char* text) {
    uint32_t h = 0;
    // A null pointer or empty text gives hash 0. Multiplication wraps at 32 bits.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p)
        h = h * 0x9CCF9319u + static_cast<uint32_t>(std::tolower(*p));
    return h;
}

int GsStringHashMod(const char* text, int n) {
    // A non-positive n gives 0 instead of dividing by it.
    return n > 0 ? static_cast<int>(GsStringHash(text) % static_cast<uint32_t>(n)) : 0;
}

const char* GsStringAdd(const char* text) {
    if (text == nullptr)
        return nullptr;
    if (Interned* found = Find(text)) {
        ++found->refs;
        return found->text;
    }
    // The table is created only when a new string must be stored. Lookups and releases never
    // create it.
    GsTable* table = Table(true);
    if (table == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, text, length + 1);
    Interned entry{copy, 1};
    if (!TableEnter(table, &entry)) {
        delete[] copy;
        return nullptr;
    }
    return copy;
}

void GsStringRelease(const char* text) {
    Interned* found = Find(text);
    // Comparing pointers means only copies handed out by GsStringAdd lower a count. An equal
    // string held elsewhere is ignored.
    if (found == nullptr || found->text != text)
        return;
    if (--found->refs > 0)
        return;
    Interned key{const_cast<char*>(text), 0};
    TableRemove(Table(false), &key);
}

int GsStringCount() {
    return TableCount(Table(false));
}

int GsStringRefs(const char* text) {
    const Interned* found = Find(text);
    return found ? static_cast<int>(found->refs) : 0;
}

bool GsStringsFreeIfEmpty() {
    if (t_table && TableCount(t_table.get()) == 0)
        t_table.reset();
    return !t_table;
}
