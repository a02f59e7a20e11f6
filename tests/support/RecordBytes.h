#pragma once
// Round-trip helpers for the tests of packed records (any type with
// `int Write(uint8_t*, int) const` and `int Read(const uint8_t*, int)`).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace record_bytes {

using Bytes = std::vector<uint8_t>;

// The bytes a record writes into room bytes; empty when it refuses.
template <class R>
Bytes WriteAll(const R& r, int room = 8192) {
    Bytes b(static_cast<size_t>(room));
    const int n = r.Write(b.data(), room);
    if (n < 0)
        return {};
    b.resize(static_cast<size_t>(n));
    return b;
}

// The bytes of a followed by those of b.
inline Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A record read from bytes, which it must take whole.
template <class T>
T ReadBack(const Bytes& bytes) {
    T r;
    EXPECT_EQ(r.Read(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    return r;
}

// Every shorter prefix of a record's bytes must be refused.
template <class R>
void ExpectEveryPrefixRefused(const Bytes& bytes) {
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        R r;
        ASSERT_EQ(r.Read(bytes.data(), static_cast<int>(cut)), -1) << "cut at " << cut;
    }
}

}  // namespace record_bytes
