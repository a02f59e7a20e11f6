#pragma once
// Message boxes, shown on the terminal. The caption and text go
// to standard error. A question (Yes/No, OK/Cancel ...) is asked on the terminal
// only when standard input and standard error both are terminals; otherwise it
// is answered with the negative choice (No, or Cancel), so an unattended run
// never waits and never takes the risky branch.
#include <cstdio>

// Button sets and icons (the low bits of type).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int MessageBoxA(void* window, const char* text, const char* caption, unsigned type);

// The same with explicit streams: out gets the box, in (when interactive) the
// answer. Used by MessageBoxA and by tests.
int MessageBoxOn(FILE* out, FILE* in, bool interactive, const char* text, const char* caption,
                 unsigned type);
