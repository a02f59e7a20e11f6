#pragma once
// What an idle program waits for instead of waking every frame: descriptors that
// become readable (the network sockets the program has open, standard input
// while the terminal is read) and wake-ups posted by a signal handler or
// another thread. The main loop sleeps in Wait while no match needs its frames.
#include <cstdint>

namespace WakeSources {

// A descriptor whose incoming data (or end, or error) ends a wait; kept until
// removed, or until the system says it is no longer open.
void AddDescriptor(int fd);
void RemoveDescriptor(int fd);
// Makes what Post writes into; a Post before it does nothing (the wait then
// ends at its time). Called before a signal handler that posts is installed.
void Prepare();
// Ends the current or the next wait. Safe in a signal handler.
void Post();
// Waits until one of the descriptors (those added, and `extra` when it is 0 or
// more) is readable, a wake-up was posted, or timeoutMs passed. True when woken
// by one of them, false when the time ran out.
bool Wait(uint32_t timeoutMs, int extra = -1);

}  // namespace WakeSources
