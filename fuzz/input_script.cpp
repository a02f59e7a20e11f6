// Fuzzes the input script reader of the headless front-end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/HeadlessFrontEnd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<tagScriptEvent> events;
    std::string error;
    (void)ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), &events, &error);
    return 0;
}
