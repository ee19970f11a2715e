#pragma once

#include <cstdint>
#include <string>

// Decimal text of an int (INT_MIN included).
std::string intToString(int value);

// Narrow text to wide text, one character per byte (byte value = code).
std::wstring toWide(const std::string& text);

// Wide text to narrow text keeping the low byte of every character.
std::string toNarrow(const std::wstring& text);

// True only for a regular file that can be opened for reading.
bool fileExists(const std::string& path);

// Prefix up to and including the last '/' or '\\'; empty when there is none.
std::string pathDirectory(const std::string& path);

// Milliseconds: (s - s0) * 1000 + u / 1000 on the monotonic clock, where s0 is
// the whole second of the first call.
int getTimeMs();
