#pragma once
// The user console's colours and their file.
//
// Font-colour file (text): "//" line comments and "/* */" block comments are
// removed first (an unclosed block comment fails the file); NUL bytes count as
// blanks. Then entries, each a key (any case, one of the twelve below), "{", four
// comma-separated numbers (red, green, blue, alpha; blanks allowed) and "}":
//     LOG_ERROR { 255, 64, 64, 255 }
// Each number is rounded to the nearest integer and kept within 0..255. The end of
// the text after a complete entry ends the file successfully. A key or a value
// text longer than 127 characters, an unknown key, a missing brace or anything but
// four numbers fails the file; colours read before the failure stay stored.
#include <cstdint>

class CDisk;

// Four bytes red, green, blue, alpha; constructed white and opaque.
struct CColor {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    void Set(int red, int green, int blue, int alpha);
};

enum FontColorKey : int {
    FontColorUserInput = 0,
    FontColorUserInputShadow,
    FontColorLogNormal,
    FontColorLogNormalShadow,
    FontColorLogWarning,
    FontColorLogWarningShadow,
    FontColorLogError,
    FontColorLogErrorShadow,
    FontColorLogDebug,
    FontColorLogDebugShadow,
    FontColorOverlayDiffuse,
    FontColorOverlaySpecular,
    FontColorCount,
};

// Parses a whole file image (size bytes, NULs allowed) into colours[12].
bool ParseFontColors(const char* data, int size, CColor* colours);
// Reads the file through the disk and parses it. False when it does not open, is
// empty or cannot be read, or does not parse.
bool LoadFontColors(CDisk& disk, const char* path, CColor* colours);
