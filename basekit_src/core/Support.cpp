/*
 * Small helpers that convert text, test and split paths, and count milliseconds; only getTimeMs
 * keeps state between calls.
 */
#include "core/Support.h"

#include "core/Clock.h"
#include "core/RegularFile.h"

#include <cstdio>

std::string intToString(int value) {
  // The longest int, "-2147483648", takes 11 characters and the terminator.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return buffer;
}

std::wstring toWide(const std::string& text) {
  std::wstring wide;
  wide.reserve(text.size());
  // Going through unsigned char keeps byte 0xE9 at 233 where a signed char would give -23.
  for (unsigned char byte : text) wide.push_back(static_cast<wchar_t>(byte));
  return wide;
}

std::string toNarrow(const std::wstring& text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (wchar_t character : text) narrow.push_back(static_cast<char>(character & 0xFF));
  return narrow;
}

bool fileExists(const std::string& path) { return RegularFile(path).isOpen(); }

std::string pathDirectory(const std::string& path) {
  for (size_t i = path.size(); i > 0; --i) {
    char c = path[i - 1];
    // i is a length, so the separator is included: "a/b.txt" gives "a/".
    if (c == '/' || c == '\\') return path.substr(0, i);
  }
  return std::string();
}

int getTimeMs() {
  static bool started = false;
  static int64_t firstSecond = 0;
  int64_t micros = monotonicMicroseconds();
  int64_t seconds = micros / 1000000;
  int64_t withinSecond = micros % 1000000;
  if (!started) {
    started = true;
    firstSecond = seconds;
  }
  // A first call at 5.900 s returns 900, not 0; one at 7.250 s then returns 2250.
  return static_cast<int>((seconds - firstSecond) * 1000 + withinSecond / 1000);
}
