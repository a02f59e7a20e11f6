// The server-list client's arrays, hash tables and interned strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "serverlist/GsContainers.h"
#include "serverlist/GsServer.h"
#include "serverlist/GsStrings.h"

namespace {

int g_freed = 0;
// Counts calls of the free callback the array and table are given, so tests can see which
// operations release an element.
void CountFree(void*) {
    ++g_freed;
}

// Three-way int compare; the table uses it on whole entries, which works since key is their first
// int.
int CompareInt(const void* a, const void* b) {
    const int x = *static_cast<const int*>(a);
    const int y = *static_cast<const int*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int At(GsArray* a, int i) {
    // Callers must pass an index in range, since ArrayNth gives null outside it.
    return *static_cast<int*>(ArrayNth(a, i));
}

TEST(GsArray, GrowsByItsFirstCapacityAndFreesWhatLeaves) {
    g_freed = 0;
    GsArrayPtr a(ArrayNew(sizeof(int), 3, CountFree));
    ASSERT_TRUE(a);
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(ArrayAppend(a.get(), &i));
        // Capacity 3 grows in steps of 3: 3 for the first three appends, 6 through the sixth, 9 on
        // the seventh.
        EXPECT_EQ(a->capacity, i < 3 ? 3 : (i < 6 ? 6 : 9)) << i;
    }
    // A first capacity of 0 takes 8 instead.
    EXPECT_EQ(GsArrayPtr(ArrayNew(sizeof(int), 0, nullptr))->capacity, 8);
    const int ten = 10, eleven = 11;
    ArrayInsert(a.get(), &ten, 0);      // 10 0 1 2 3 4 5 6
    ArrayInsert(a.get(), &eleven, 99);  // ... 6 11
    ArrayDelete(a.get(), 2);            // 10 0 2 3 4 5 6 11
    ArrayReplace(a.get(), &ten, 1);     // 10 10 2 ...
    // Inserting frees nothing; deleting frees the removed 1 and replacing frees the old 0, so two.
    EXPECT_EQ(g_freed, 2);
    ASSERT_EQ(ArrayCount(a.get()), 8);
    EXPECT_EQ(At(a.get(), 0), 10);
    EXPECT_EQ(At(a.get(), 1), 10);
    EXPECT_EQ(At(a.get(), 2), 2);
    EXPECT_EQ(At(a.get(), 7), 11);
    EXPECT_EQ(ArrayNth(a.get(), 8), nullptr);
    EXPECT_EQ(ArrayNth(a.get(), -1), nullptr);
    ArrayDelete(a.get(), 8);  // out of range: nothing
    EXPECT_EQ(g_freed, 2);
    ArrayClear(a.get());
    // Clear frees the eight left: 2 + 8 = 10.
    EXPECT_EQ(g_freed, 10);
    EXPECT_EQ(ArrayCount(a.get()), 0);
    // An element size of 0 is refused with null.
    EXPECT_EQ(ArrayNew(0, 3, nullptr), nullptr);
}

TEST(GsArray, SearchesLinearlyAndByHalves) {
    GsArrayPtr a(ArrayNew(sizeof(int), 0, nullptr));
    int insertAt = -1;
    // An empty range answers its start as the insertion place and not found.
    const int key = 5;
    // The true argument asks for the search by halves on sorted data; false gives a linear scan
    // from start.
    EXPECT_EQ(ArraySearch(a.get(), &key, CompareInt, 0, true, &insertAt), -1);
    EXPECT_EQ(insertAt, 0);
    for (int v : {1, 3, 3, 3, 7, 9}) ArrayAppend(a.get(), &v);
    // Starting at 6, past the last element, the range is empty again: not found, insert at 6.
    EXPECT_EQ(ArraySearch(a.get(), &key, CompareInt, 6, true, &insertAt), -1);
    EXPECT_EQ(insertAt, 6);
    struct Case {
        int key;
        int start;
        int found;
        int insertAt;
    };
    const Case cases[] = {
        {3, 0, 1, 1},   // ties move left to the first equal element
        {5, 0, -1, 4},  // not found: the place that keeps the order
        {0, 0, -1, 0}, {10, 0, -1, 6},
        {9, 0, 5, 5},  {3, 2, 2, 2},  // from start 2 the first equal one at or after it
        {1, 1, -1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArraySearch(a.get(), &c.key, CompareInt, c.start, true, &insertAt), c.found)
            << c.key << " from " << c.start;
        EXPECT_EQ(insertAt, c.insertAt) << c.key << " from " << c.start;
    }
    const int three = 3;
    // Linear: 3 is found at 2, the first match at or after start 2; from 4 on only 7 and 9 remain.
    EXPECT_EQ(ArraySearch(a.get(), &three, CompareInt, 2, false), 2);
    EXPECT_EQ(ArraySearch(a.get(), &three, CompareInt, 4, false), -1);
}

int HashInt(const void* element, int buckets) {
    // Buckets by the entry's first int, its key; all keys here are non-negative, so the result
    // stays in range.
    return *static_cast<const int*>(element) % buckets;
}

TEST(GsTable, EntersReplacesLooksUpAndRemoves) {
    struct Entry {
        int key;
        int value;
    };
    g_freed = 0;
    GsTablePtr t(TableNew(sizeof(Entry), 4, 2, HashInt, CompareInt, CountFree));
    ASSERT_TRUE(t);
    for (int k = 0; k < 20; ++k) {
        const Entry e{k, k * 10};
        ASSERT_TRUE(TableEnter(t.get(), &e));
    }
    EXPECT_EQ(TableCount(t.get()), 20);
    const Entry replaced{7, 777};
    // Entering an existing key replaces the entry: the count stays 20 and the old entry is freed.
    TableEnter(t.get(), &replaced);
    EXPECT_EQ(TableCount(t.get()), 20);
    EXPECT_EQ(g_freed, 1);
    const int seven = 7, missing = 99;
    ASSERT_NE(TableLookup(t.get(), &seven), nullptr);
    EXPECT_EQ(static_cast<Entry*>(TableLookup(t.get(), &seven))->value, 777);
    EXPECT_EQ(TableLookup(t.get(), &missing), nullptr);
    EXPECT_TRUE(TableRemove(t.get(), &seven));
    EXPECT_FALSE(TableRemove(t.get(), &seven));
    EXPECT_EQ(TableCount(t.get()), 19);
    t.reset();
    // 21 = 1 replaced + 1 removed + 19 freed when the table is destroyed.
    EXPECT_EQ(g_freed, 21);
}

TEST(GsStrings, InternedOnceCountedAndFreedWithTheirLastServer) {
    // Must start with no interned strings, so the counts below see only this test's.
    ASSERT_TRUE(GsStringsFreeIfEmpty());
    GsServer* a = GsServerNew(1, 2);
    GsServer* b = GsServerNew(3, 4);
    ASSERT_TRUE(GsServerSetKey(a, "hostname", "Deer Camp"));
    ASSERT_TRUE(GsServerSetKey(b, "hostname", "Deer Camp"));
    ASSERT_TRUE(GsServerSetKey(b, "mapname", "Kansas"));
    EXPECT_EQ(GsStringCount(), 4);  // hostname, Deer Camp, mapname, Kansas
    EXPECT_EQ(GsStringRefs("Deer Camp"), 2);
    // Key lookup ignores case, and equal values share one interned string, so the two pointers are
    // equal.
    EXPECT_EQ(GsServerGetString(a, "hostname", nullptr), GsServerGetString(b, "HOSTNAME", nullptr));
    // A new value releases the old one.
    ASSERT_TRUE(GsServerSetKey(a, "hostname", "Elk Camp"));
    EXPECT_EQ(GsStringRefs("Deer Camp"), 1);
    EXPECT_STREQ(GsServerGetString(a, "hostname", ""), "Elk Camp");
    EXPECT_STREQ(GsServerGetString(a, "nothing", "dflt"), "dflt");
    GsServerSetKey(a, "numplayers", "12");
    GsServerSetKey(a, "huge", "99999999999");
    a->ping = 42;
    EXPECT_EQ(GsServerGetInt(a, "numplayers", 0), 12);
    // A value past int range clamps to 2147483647.
    EXPECT_EQ(GsServerGetInt(a, "huge", 0), 2147483647);
    // ping comes from the server's own field, not from a key.
    EXPECT_EQ(GsServerGetInt(a, "ping", 0), 42);
    EXPECT_EQ(GsServerGetInt(a, "absent", -3), -3);
    // Strings still held keep it from freeing; it returns true only once none remain.
    EXPECT_FALSE(GsStringsFreeIfEmpty());
    GsServerFree(a);
    GsServerFree(b);
    // Freeing the last server that holds a string drops it, so all four are gone.
    EXPECT_EQ(GsStringCount(), 0);
    EXPECT_TRUE(GsStringsFreeIfEmpty());
}

}  // namespace
