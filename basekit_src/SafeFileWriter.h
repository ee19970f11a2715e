#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the bytes to a temporary file beside `fileName`, flushes it to disk
// and renames it over `fileName`, so a failure at any step leaves the old
// file as it was. A failure is reported on standard error ("ERROR : ") and
// gives false.
bool writeFileAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes);
