// Fuzzes the input script reader of the headless front-end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/HeadlessFrontEnd.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_input_script {

QR_FUZZ_TARGET(input_script) {
    std::vector<tagScriptEvent> events;
    std::string error;
    (void)ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), &events, &error);
    return 0;
}

}  // namespace fuzz_input_script
