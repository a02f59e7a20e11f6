#pragma once
// The path of the running program file.

// Copies the full path of the program file into buffer (at most size - 1
// characters, always terminated). Answers the number of characters copied, 0 on
// failure (buffer then holds "").
unsigned long GetModuleFileNameA(void* module, char* buffer, unsigned long size);
