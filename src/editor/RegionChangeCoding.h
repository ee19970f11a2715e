#pragma once

#include "editor/EditHistory.h"

#include <cstdint>
#include <vector>

// A step's region changes as bytes for the history file and back: every
// field of the zones (identities and shadow data included) and objects
// (serials and script variables included), bit for bit. Only this process
// reads what it wrote, so the numbers keep the machine's byte order.
std::vector<uint8_t> encodeRegionChanges(const std::vector<RegionChange>& changes);
// False, with `changes` left empty, when the bytes are not such a record.
bool decodeRegionChanges(const std::vector<uint8_t>& bytes, std::vector<RegionChange>& changes);
