#pragma once
// The server-list client's own small containers: a dynamic array of fixed-size
// elements and a hash table of buckets built from such arrays. Elements are
// copied in and out as bytes; an element-free function (may be null) is called
// on every element that leaves a container. Nothing here is shared between
// threads.
//
// Elements are stored back to back; element sizes that are multiples of the
// pointer size keep pointer members aligned (every user stores pointers or
// records of pointers).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using GsElementFree = void (*)(void* element);
using GsCompare = int (*)(const void* a, const void* b);
// Bucket of an element among `buckets`; answers outside 0..buckets-1 are folded in.
using GsHash = int (*)(const void* element, int buckets);

struct GsArray {
    int elementSize = 0;
    int count = 0;
    int capacity = 0;
    int growBy = 0;
    GsElementFree freeElement = nullptr;
    std::vector<uint8_t> storage;  // capacity * elementSize bytes
};

// A new empty array; firstCapacity 0 means 8, and the array grows by its first
// capacity whenever it is full. Null for an element size below 1 or out of memory.
GsArray* ArrayNew(int elementSize, int firstCapacity, GsElementFree freeElement);
// Frees every element with the free function, then the array.
void ArrayFree(GsArray* array);
int ArrayCount(const GsArray* array);
// Address of element i; null outside 0..count-1. Valid until the array changes.
void* ArrayNth(GsArray* array, int i);
const void* ArrayNth(const GsArray* array, int i);
// Copies the element's bytes to the end; false when out of memory.
bool ArrayAppend(GsArray* array, const void* element);
// Copies the element's bytes to place i (clamped to 0..count), moving the tail up.
bool ArrayInsert(GsArray* array, const void* element, int i);
// Frees element i and moves the tail down; nothing outside 0..count-1.
void ArrayDelete(GsArray* array, int i);
// Frees element i, then copies the new bytes there.
void ArrayReplace(GsArray* array, const void* element, int i);
// Deletes every element, the last first.
void ArrayClear(GsArray* array);
// The index of the element that compares equal to key (compare(key, element)),
// or -1. A linear search runs from start; a sorted array is searched by halves
// from start to the end, ties moving left, and *insertAt (when given) gets the
// place where key would be inserted to keep the order: start for an empty range.
int ArraySearch(const GsArray* array, const void* key, GsCompare compare, int start, bool sorted,
                int* insertAt = nullptr);

struct ArrayDeleter {
    void operator()(GsArray* array) const { ArrayFree(array); }
};
using GsArrayPtr = std::unique_ptr<GsArray, ArrayDeleter>;

struct GsTable {
    std::vector<GsArrayPtr> buckets;
    GsHash hash = nullptr;
    GsCompare compare = nullptr;
    GsElementFree freeElement = nullptr;
};

// A new table of `bucketCount` buckets (at least 1), each an array with the given
// first capacity. Null when a function is missing or out of memory.
GsTable* TableNew(int elementSize, int bucketCount, int bucketCapacity, GsHash hash,
                  GsCompare compare, GsElementFree freeElement);
void TableFree(GsTable* table);
// Elements in all buckets.
int TableCount(const GsTable* table);
// Replaces an equal element of the element's bucket, else appends to the bucket.
bool TableEnter(GsTable* table, const void* element);
// The stored element equal to key, or null.
void* TableLookup(GsTable* table, const void* key);
// Removes (and frees) the element equal to key; false when there was none.
bool TableRemove(GsTable* table, const void* key);
// Calls visit for every element, bucket by bucket.
void TableVisit(GsTable* table, void (*visit)(void* element, void* user), void* user);

struct TableDeleter {
    void operator()(GsTable* table) const { TableFree(table); }
};
using GsTablePtr = std::unique_ptr<GsTable, TableDeleter>;
