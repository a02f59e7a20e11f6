#pragma once
// Writing a whole file so that a failure never leaves a half-written file and
// never costs the file that was there: the bytes go to a temporary file beside
// the target ("<name>.tmp"), which replaces the target only once it was written
// and closed completely.
#include <cstddef>

class CDisk;

// Writes size bytes as the file at path (a path of disk, missing folders are
// created). Non-zero on success. On failure the temporary file is removed and
// whatever was at path before is still there.
int WriteFileReplacing(CDisk& disk, const char* path, const void* data, size_t size);
