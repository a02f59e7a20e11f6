#pragma once
// What the settings auto-detection asks of the machine: memory, processor speed,
// video memory and pixel-shader support. Each answers 0 when it cannot tell,
// which counts as the weaker machine.
#include <cstdint>
#include <string>

namespace MachineProbe {

// The software renderer keeps its frame buffer and textures in system memory and
// runs every shading path, so its video memory and shader support are fixed.
constexpr int kVideoMemoryMB = 128;
constexpr int kPixelShaders = 1;

// Total physical memory in bytes (0 when unknown).
uint64_t TotalPhysicalBytes();
// Memory as the game reports it: (bytes >> 20) + 1 MB; 0 when unknown.
int SystemMemoryMB();
int MemoryMBFromBytes(uint64_t bytes);

// The processor's rated clock in cycles per second: the cpufreq maximum when the
// system offers it, else the highest "cpu MHz" of /proc/cpuinfo; 0 when unknown.
// Nothing is timed.
uint64_t CpuCyclesPerSecond();
// The highest "cpu MHz" value in a /proc/cpuinfo text, in cycles per second.
uint64_t CyclesFromCpuInfo(const std::string& cpuinfoText);
// Speed as the game reports it: cycles / 1,000,000 (integer division) + 50;
// 0 when cycles is 0.
int CpuMHzFromCycles(uint64_t cyclesPerSecond);
int CpuMHz();

int VideoMemoryMB();
int PixelShaders();

}  // namespace MachineProbe
