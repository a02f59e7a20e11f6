// Fuzzes the language text reader with arbitrary file contents.
#include "engine/core/IndexedText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_indexedtext {

QR_FUZZ_TARGET(indexedtext) {
    static CDisk disk("");
    static CLog log;
    CIndexedText texts(disk, &log);
    texts.ProcessBuffer(reinterpret_cast<const char*>(data), size, "fuzz.txt");
    // Look up every key the input could have named on its first line, and a few fixed ones.
    std::string first(reinterpret_cast<const char*>(data), size < 300 ? size : 300);
    first = first.substr(0, first.find('\n'));
    const char* text = texts.GetText(first.c_str());
    if (text)
        (void)std::strlen(text);
    for (const char* key : {"[a]", "[A]", "[]", "[key]", ""}) {
        text = texts.GetText(key);
        if (text)
            (void)std::strlen(text);
    }
    return 0;
}

}  // namespace fuzz_indexedtext
