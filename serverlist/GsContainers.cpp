/*
 * Provides a growable array of fixed-size elements stored by byte copy, and a hash table built
 * from buckets of such arrays. Each array keeps its elements in one byte vector that grows by
 * growBy elements when full. It hands an element to the optional free function whenever that
 * element is deleted, replaced, cleared or freed with the array. The table hashes an element to
 * one bucket and searches that bucket linearly with the compare function. A key given to lookup or
 * remove must therefore hash and compare like the stored elements.
 */
#include "serverlist/GsContainers.h"

#include <cstring>
#include <new>

namespace {

uint8_t* At(GsArray* array, int i) {
    // Elements sit back to back, element i at i * elementSize bytes, computed in size_t; the index
    // is not checked here.
    return array->storage.data() + static_cast<size_t>(i) * static_cast<size_t>(array->elementSize);
}

void FreeAt(GsArray* array, int i) {
    if (array->freeElement)
        array->freeElement(At(array, i));
}

bool Grow(GsArray* array) {
    // Only a full array grows. The vector is resized to capacity + growBy elements, and a failed
    // allocation leaves capacity and contents unchanged. Growth can move the storage, so pointers
    // from ArrayNth do not survive an insert.
    if (array->count < array->capacity)
        return true;
    const int capacity = array->capacity + array->growBy;
    try {
        array->storage.resize(static_cast<size_t>(capacity) *
                              static_cast<size_t>(array->elementSize));
    } catch (const std::bad_alloc&) {
        return false;
    }
    array->capacity = capacity;
    return true;
}

GsArray* BucketOf(const GsTable* table, const void* element) {
    const int n = static_cast<int>(table->buckets.size());
    // The hash is given the bucket count and its result is reduced again, with negative remainders
    // shifted up; a hash of -3 with 8 buckets picks bucket 5.
    int b = table->hash(element, n) % n;
    if (b < 0)
        b += n;
    return table->buckets[static_cast<size_t>(b)].get();
}

}  // namespace

GsArray* ArrayNew(int elementSize, int firstCapacity, GsElementFree freeElement) {
    if (elementSize < 1 || firstCapacity < 0)
        return nullptr;
    GsArray* array = new (std::nothrow) GsArray;
    if (array == nullptr)
        return nullptr;
    array->elementSize = elementSize;
    // The first capacity doubles as the growth step, with 0 meaning 8; a first capacity of 100
    // grows to 200, then 300.
    array->growBy = firstCapacity == 0 ? 8 : firstCapacity;
    array->freeElement = freeElement;
    if (!Grow(array)) {
        delete array;
        return nullptr;
    }
    return array;
}

void ArrayFree(GsArray* array) {
    if (array == nullptr)
        return;
    // The free function sees each element in place before the storage is released.
    for (int i = 0; i < array->count; ++i) FreeAt(array, i);
    delete array;
}

int ArrayCount(const GsArray* array) {
    return array ? array->count : 0;
}

void* ArrayNth(GsArray* array, int i) {
    if (array == nullptr || i < 0 || i >= array->count)
        return nullptr;
    return At(array, i);
}

const void* ArrayNth(const GsArray* array, int i) {
    return ArrayNth(const_cast<GsArray*>(array), i);
}

bool ArrayAppend(GsArray* array, const void* element) {
    return ArrayInsert(array, element, array ? array->count : 0);
}

bool ArrayInsert(GsArray* array, const void* element, int i) {
    if (array == nullptr || element == nullptr || !Grow(array))
        return false;
    // An out-of-range position is clamped to 0..count, so the index alone never makes an insert
    // fail; elements from i on shift up by one.
    if (i < 0)
        i = 0;
    if (i > array->count)
        i = array->count;
    const size_t size = static_cast<size_t>(array->elementSize);
    if (i < array->count)
        std::memmove(At(array, i + 1), At(array, i), size * static_cast<size_t>(array->count - i));
    std::memcpy(At(array, i), element, size);
    ++array->count;
    return true;
}

void ArrayDelete(GsArray* array, int i) {
    if (array == nullptr || i < 0 || i >= array->count)
        return;
    // The element is freed in place before the tail is moved down over its bytes.
    FreeAt(array, i);
    const size_t size = static_cast<size_t>(array->elementSize);
    if (i < array->count - 1)
        std::memmove(At(array, i), At(array, i + 1),
                     size * static_cast<size_t>(array->count - 1 - i));
    --array->count;
}

void ArrayReplace(GsArray* array, const void* element, int i) {
    if (array == nullptr || element == nullptr || i < 0 || i >= array->count)
        return;
    // The old element goes to the free function before the new bytes are copied over it.
    FreeAt(array, i);
    std::memcpy(At(array, i), element, static_cast<size_t>(array->elementSize));
}

void ArrayClear(GsArray* array) {
    if (array == nullptr)
        return;
    // Deleting from the end means no element has to be moved.
    for (int i = array->count - 1; i >= 0; --i) ArrayDelete(array, i);
}

int ArraySearch(const GsArray* array, const void* key, GsCompare compare, int start, bool sorted,
                int* insertAt) {
    if (array == nullptr || compare == nullptr)
        return -1;
    if (start < 0)
        start = 0;
    // The unsorted path returns the first match at or after start and leaves insertAt untouched.
    if (!sorted) {
        for (int i = start; i < array->count; ++i)
            if (compare(key, ArrayNth(array, i)) == 0)
                return i;
        return -1;
    }
    int low = start;
    int high = array->count - 1;
    bool found = false;
    // The array must be sorted by compare from start on. After a match the search keeps narrowing
    // left, so with duplicates it answers the first equal element, and low ends at the insertion
    // point. For key 5 in {1,3,5,5,7} it answers 2; for key 4 it sets insertAt to 2 and answers
    // -1.
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        const int c = compare(key, ArrayNth(array, mid));
        if (c == 0)
            found = true;
        if (c <= 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    if (insertAt)
        *insertAt = low;
    return found ? low : -1;
}

GsTable* TableNew(int elementSize, int bucketCount, int bucketCapacity, GsHash hash,
                  GsCompare compare, GsElementFree freeElement) {
    // Every bucket is its own array with the same element size, capacity and free function. If any
    // bucket fails, the table is deleted with the buckets made so far and null is returned.
    if (hash == nullptr || compare == nullptr || bucketCount < 1)
        return nullptr;
    GsTable* table = new (std::nothrow) GsTable;
    if (table == nullptr)
        return nullptr;
    table->hash = hash;
    table->compare = compare;
    table->freeElement = freeElement;
    try {
        table->buckets.reserve(static_cast<size_t>(bucketCount));
    } catch (const std::bad_alloc&) {
        delete table;
        return nullptr;
    }
    for (int i = 0; i < bucketCount; ++i) {
        GsArrayPtr bucket(ArrayNew(elementSize, bucketCapacity, freeElement));
        if (!bucket) {
            delete table;
            return nullptr;
        }
        table->buckets.push_back(std::move(bucket));
    }
    return table;
}

void TableFree(GsTable* table) {
    delete table;
}

int TableCount(const GsTable* table) {
    int n = 0;
    if (table)
        for (const GsArrayPtr& bucket : table->buckets) n += bucket->count;
    return n;
}

bool TableEnter(GsTable* table, const void* element) {
    if (table == nullptr)
        return false;
    GsArray* bucket = BucketOf(table, element);
    // An element equal to a stored one replaces it in place, the old one freed, so a bucket holds
    // no two equal elements.
    const int i = ArraySearch(bucket, element, table->compare, 0, false);
    if (i >= 0) {
        ArrayReplace(bucket, element, i);
        return true;
    }
    return ArrayAppend(bucket, element);
}

void* TableLookup(GsTable* table, const void* key) {
    if (table == nullptr)
        return nullptr;
    GsArray* bucket = BucketOf(table, key);
    // A missing key gives index -1, which ArrayNth turns into null.
    return ArrayNth(bucket, ArraySearch(bucket, key, table->compare, 0, false));
}

bool TableRemove(GsTable* table, const void* key) {
    if (table == nullptr)
        return false;
    GsArray* bucket = BucketOf(table, key);
    const int i = ArraySearch(bucket, key, table->compare, 0, false);
    if (i < 0)
        return false;
    ArrayDelete(bucket, i);
    return true;
}

void TableVisit(GsTable* table, void (*visit)(void* element, void* user), void* user) {
    if (table == nullptr || visit == nullptr)
        return;
    // Buckets are walked in order, elements in bucket order. The visitor must not enter or remove
    // elements, since that can move or shift the bucket being walked.
    for (GsArrayPtr& bucket : table->buckets)
        for (int i = 0; i < bucket->count; ++i) visit(ArrayNth(bucket.get(), i), user);
}
