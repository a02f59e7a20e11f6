#pragma once
// Creates the profile object of a kind: one case per kind in ProfileFactory.cpp.
// A kind whose resource class is not part of the game yet yields null (the
// database then stops loading at the first file of that kind, so its folders
// should hold none).
#include <cstdint>
#include <memory>

#include "data/Profile.h"

// The profile of the kind with the given id, or null for an unknown kind, a kind
// without its class yet, or a failed allocation.
std::unique_ptr<CProfile> CreateProfileObject(int kind, int32_t id, const ProfileContext& context);
