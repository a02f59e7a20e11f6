// A sanitized test program starts with the game's sanitizer defaults: the tests
// that draw load the same OpenGL driver the game does.
#include "engine/core/SanitizerDefaults.h"
