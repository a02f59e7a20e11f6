// CObjectRef::Read over untrusted bytes: never reads past the room, refuses a
// short or negative room without storing anything, and what it accepts writes
// back to the same 8 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/Serializable.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_objectref {

namespace {
void Check(bool ok) {
    if (!ok)
        std::abort();
}
}  // namespace

QR_FUZZ_TARGET(objectref) {
    if (size > 4096)
        return 0;
    std::vector<uint8_t> buf(data, data + size);
    const int room = static_cast<int>(size);

    for (bool allowInvalid : {false, true}) {
        CObjectRef ref(11, 22);
        int n = ref.Read(buf.data(), room, allowInvalid);
        if (room < 8) {
            Check(n == -1 && ref == CObjectRef(11, 22));
            continue;
        }
        Check(n == (ref.IsValid() || allowInvalid ? 8 : -1));
        uint8_t back[8];
        Check(ref.Write(back, 8) == 8);
        Check(std::memcmp(back, buf.data(), 8) == 0);
    }

    // A room counted down past zero is refused, whatever its size.
    CObjectRef ref(1, 1);
    int negative = size > 0 ? -1 - (buf[0] & 0x7F) * 16777216 : -1;
    Check(ref.Read(buf.data(), negative, true) == -1 && ref == CObjectRef(1, 1));
    Check(ref.Write(buf.data(), negative) == -1);
    return 0;
}

}  // namespace fuzz_objectref
