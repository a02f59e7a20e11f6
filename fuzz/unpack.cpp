// Drives every unpack primitive over untrusted bytes. Each step takes one
// selector byte, runs the chosen reader on the rest with the true room left,
// and checks that what was accepted packs back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/Packing.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_unpack {

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

// Runs reader `which` at p with `room`; answers the bytes it used or -1.
int RunOne(int which, const uint8_t* p, int room) {
    uint8_t back[300];
    switch (which) {
        case 0: {
            uint8_t v;
            int n = UnpackU8(p, room, &v);
            if (n > 0)
                Check(PackU8(v, back, n) == n && std::memcmp(back, p, n) == 0);
            return n;
        }
        case 1: {
            uint16_t v;
            int n = UnpackU16(p, room, &v);
            if (n > 0)
                Check(PackU16(v, back, n) == n && std::memcmp(back, p, n) == 0);
            return n;
        }
        case 2: {
            uint32_t v;
            int n = UnpackU32(p, room, &v);
            if (n > 0)
                Check(PackU32(v, back, n) == n && std::memcmp(back, p, n) == 0);
            int32_t s;
            Check(UnpackDword(p, room, &s) == n);
            return n;
        }
        case 3: {
            float v;
            int n = UnpackFloat(p, room, &v);
            if (n > 0)
                Check(PackFloat(v, back, n) == n && std::memcmp(back, p, n) == 0);
            return n;
        }
        case 4: {
            vec3 v;
            int n = UnpackVector3(p, room, &v);
            if (n > 0)
                Check(PackVector3(v, back, n) == n && std::memcmp(back, p, n) == 0);
            return n;
        }
        case 5: {
            quat v;
            int n = UnpackQuaternion(p, room, &v);
            if (n > 0)
                Check(PackQuaternion(v, back, n) == n && std::memcmp(back, p, n) == 0);
            return n;
        }
        case 6: {
            mat3 m;
            int n = UnpackOrientation(p, room, &m);
            if (n > 0)
                Check(PackOrientation(m, back, sizeof back) == 16);
            return n;
        }
        case 7: {
            std::string s;
            int n = UnpackString(p, room, &s);
            if (n > 0) {
                Check(s.size() + 1 <= static_cast<size_t>(n));
                Check(PackStdString(s, back, sizeof back) == static_cast<int>(s.size()) + 1);
                char fixed[256];
                Check(UnpackString(p, room, fixed, sizeof fixed) == n && s == fixed);
            }
            return n;
        }
        default: {
            // Blob: the expected length is the stored one, as a trusting reader would pass.
            uint32_t len = 0;
            if (UnpackU32(p, room, &len) < 0)
                return UnpackBlob(p, room, nullptr, 0);
            std::vector<uint8_t> out(len <= 4096 ? len : 0);
            int n = UnpackBlob(p, room, out.data(), static_cast<uint32_t>(out.size()));
            if (n > 0)
                Check(n == static_cast<int>(out.size()) + 4);
            return n;
        }
    }
}

}  // namespace

QR_FUZZ_TARGET(unpack) {
    if (size > 1 << 16)
        return 0;
    // Copy into an exact-size buffer so any read past the room is caught.
    std::vector<uint8_t> buf(data, data + size);
    const uint8_t* p = buf.data();
    int room = static_cast<int>(size);
    while (room > 0) {
        int which = p[0] % 9;
        ++p;
        --room;
        int n = RunOne(which, p, room);
        Check(n <= room);
        if (n > 0) {
            p += n;
            room -= n;
        }
    }
    // Every reader refuses an empty or negative room.
    for (int which = 0; which < 9; ++which) {
        Check(RunOne(which, buf.data(), 0) == -1);
        Check(RunOne(which, buf.data(), -1) == -1);
    }
    return 0;
}

}  // namespace fuzz_unpack
