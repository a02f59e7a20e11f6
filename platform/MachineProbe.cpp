/*
 * Reads the memory size through sysconf and the clock speed from cpufreq or /proc/cpuinfo. It then
 * converts them to the integer MB and MHz figures the game reports, clamped to 0x7FFFFFFF. The
 * conversions are separate functions, so they can be fed fixed inputs.
 */
#include "platform/MachineProbe.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

std::string ReadSmallFile(const char* path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string text;
    char buf[4096];
    // Reads in 4096-byte chunks until the limit is reached or the file ends, so the text can
    // exceed the limit by up to one chunk; a limit of 64 still reads one whole chunk.
    while (text.size() < limit && in.read(buf, sizeof(buf)).gcount() > 0)
        text.append(buf, static_cast<size_t>(in.gcount()));
    return text;
}

}  // namespace

namespace MachineProbe {

uint64_t TotalPhysicalBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

int MemoryMBFromBytes(uint64_t bytes) {
    if (bytes == 0)
        return 0;
    // For example, 8589934592 bytes give 8192 + 1 = 8193, and any size below 1 MiB still gives 1.
    const uint64_t mb = (bytes >> 20) + 1;
    return mb > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(mb);
}

int SystemMemoryMB() {
    return MemoryMBFromBytes(TotalPhysicalBytes());
}

uint64_t CyclesFromCpuInfo(const std::string& text) {
    double best = 0.0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Matches lines that start with "cpu MHz"; a shorter line compares unequal.
        if (line.compare(0, 7, "cpu MHz") != 0)
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const char* start = line.c_str() + colon + 1;
        char* end = nullptr;
        const double mhz = std::strtod(start, &end);
        // Keeps the highest value over all cores and ignores unparsable values and values of 1e6
        // MHz or more; "cpu MHz : 2400.000" gives 2400000000.
        if (end != start && mhz > best && mhz < 1e6)
            best = mhz;
    }
    return static_cast<uint64_t>(best * 1e6);
}

uint64_t CpuCyclesPerSecond() {
    const std::string maxFreq =
        ReadSmallFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", 64);
    if (!maxFreq.empty()) {
        const unsigned long long khz = std::strtoull(maxFreq.c_str(), nullptr, 10);
        // The file holds kHz, so "3600000" gives 3600000000 cycles; a zero or out-of-range value
        // falls back to /proc/cpuinfo.
        if (khz > 0 && khz < 1000000000ull)
            return khz * 1000ull;
    }
    return CyclesFromCpuInfo(ReadSmallFile("/proc/cpuinfo", 1 << 20));
}

int CpuMHzFromCycles(uint64_t cyclesPerSecond) {
    if (cyclesPerSecond == 0)
        return 0;
    // For example, 2400000000 cycles give 2400 + 50 = 2450.
    const uint64_t mhz = cyclesPerSecond / 1000000u + 50u;
    return mhz > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(mhz);
}

int CpuMHz() {
    return CpuMHzFromCycles(CpuCyclesPerSecond());
}

int VideoMemoryMB() {
    return kVideoMemoryMB;
}

int PixelShaders() {
    return kPixelShaders;
}

}  // namespace MachineProbe
