#pragma once

// 16-bit PCM WAV writing and reading. Writing stores only the format and data
// chunks, so the same samples always give the same bytes. Reading walks the
// chunks with bounds checks and also takes the extensible format header that
// a capturing audio back end writes.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Fatal.h"

namespace sounds {

struct PcmSound {
  int sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved

  double seconds() const {
    return sampleRate > 0 && channels > 0 ? static_cast<double>(samples.size()) / channels / sampleRate : 0.0;
  }
};

namespace detail {

inline void putLe(std::vector<unsigned char>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

inline uint32_t getLe(const std::vector<unsigned char>& in, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(in[at + i]) << (8 * i);
  return value;
}

}  // namespace detail

inline std::vector<unsigned char> encodeWav(const PcmSound& sound) {
  CHECK(sound.sampleRate > 0 && sound.channels > 0);
  const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
  std::vector<unsigned char> out;
  auto tag = [&out](const char* text) { out.insert(out.end(), text, text + 4); };
  tag("RIFF");
  detail::putLe(out, 36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  detail::putLe(out, 16, 4);
  detail::putLe(out, 1, 2);  // PCM
  detail::putLe(out, static_cast<uint32_t>(sound.channels), 2);
  detail::putLe(out, static_cast<uint32_t>(sound.sampleRate), 4);
  detail::putLe(out, static_cast<uint32_t>(sound.sampleRate * sound.channels * 2), 4);
  detail::putLe(out, static_cast<uint32_t>(sound.channels * 2), 2);
  detail::putLe(out, 16, 2);
  tag("data");
  detail::putLe(out, dataBytes, 4);
  for (int16_t sample : sound.samples) detail::putLe(out, static_cast<uint16_t>(sample), 2);
  return out;
}

inline void writeWav(const std::string& path, const PcmSound& sound) {
  const std::vector<unsigned char> bytes = encodeWav(sound);
  FILE* file = std::fopen(path.c_str(), "wb");
  CHECK_MSG(file != nullptr, ("cannot create " + path).c_str());
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  CHECK_MSG(std::fclose(file) == 0 && written, ("cannot write " + path).c_str());
}

inline std::vector<unsigned char> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Decodes 16-bit PCM (plain or extensible format). Returns an empty text on
// success, else what is wrong. A data chunk whose size was never filled in
// (0, or past the end of a file cut short) runs to the end of the file.
inline std::string decodeWav(const std::vector<unsigned char>& bytes, PcmSound& sound) {
  sound = PcmSound();
  auto hasTag = [&bytes](size_t at, const char* text) {
    return at + 4 <= bytes.size() && std::equal(text, text + 4, bytes.begin() + static_cast<long>(at));
  };
  if (!hasTag(0, "RIFF") || !hasTag(8, "WAVE")) return "not a RIFF WAVE file";
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const size_t bodyStart = at + 8;
    const size_t available = bytes.size() - bodyStart;
    size_t size = detail::getLe(bytes, at + 4, 4);
    if (hasTag(at, "fmt ")) {
      if (size < 16 || size > available) return "short format chunk";
      const uint32_t format = detail::getLe(bytes, bodyStart, 2);
      const uint32_t bits = detail::getLe(bytes, bodyStart + 14, 2);
      if ((format != 1 && format != 0xFFFE) || bits != 16) return "not 16-bit PCM";
      sound.channels = static_cast<int>(detail::getLe(bytes, bodyStart + 2, 2));
      sound.sampleRate = static_cast<int>(detail::getLe(bytes, bodyStart + 4, 4));
      if (sound.channels <= 0 || sound.sampleRate <= 0) return "bad format values";
      haveFormat = true;
    } else if (hasTag(at, "data")) {
      if (!haveFormat) return "data before format";
      if (size == 0 || size > available) size = available;
      for (size_t i = 0; i + 1 < size; i += 2)
        sound.samples.push_back(static_cast<int16_t>(detail::getLe(bytes, bodyStart + i, 2)));
      return "";
    }
    if (size > available) return "chunk runs past the end";
    at = bodyStart + size + (size & 1);
  }
  return "no data chunk";
}

inline std::string readWav(const std::string& path, PcmSound& sound) {
  const std::vector<unsigned char> bytes = readFileBytes(path);
  if (bytes.empty()) return "cannot read " + path;
  return decodeWav(bytes, sound);
}

}  // namespace sounds
