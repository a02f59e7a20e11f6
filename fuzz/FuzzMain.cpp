// The fuzz program's entry points: the fuzzing engine asks LLVMFuzzerInitialize
// once, with the program's arguments, and LLVMFuzzerTestOneInput for every input.
// The target is the one the program was started as: fuzz_<name> (a link to
// this program), or the program itself with QR_FUZZ_TARGET=<name> set.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "fuzz/FuzzTarget.h"

namespace {

std::map<std::string, FuzzEntry>& Targets() {
    static std::map<std::string, FuzzEntry> targets;
    return targets;
}

FuzzEntry g_entry = nullptr;

std::string TargetName(const char* program) {
    if (const char* chosen = std::getenv("QR_FUZZ_TARGET"))
        return chosen;
    std::string name = program ? program : "";
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::string prefix = "fuzz_";
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

}  // namespace

FuzzTargetRegistration::FuzzTargetRegistration(const char* name, FuzzEntry entry) {
    Targets()[name] = entry;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::string name = TargetName(*argc > 0 ? (*argv)[0] : nullptr);
    const auto found = Targets().find(name);
    if (found == Targets().end()) {
        std::fprintf(stderr, "No fuzz target \"%s\". Run the program as fuzz_<name>, or with "
                             "QR_FUZZ_TARGET=<name>; the targets:\n", name.c_str());
        for (const auto& target : Targets()) std::fprintf(stderr, "  %s\n", target.first.c_str());
        std::exit(2);
    }
    g_entry = found->second;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return g_entry(data, size);
}
