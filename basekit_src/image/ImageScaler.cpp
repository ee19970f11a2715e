/*
 * Resamples pictures by weighted averaging in 16-bit samples. The two-dimensional footprint is
 * split by axis: axisTaps lists, for each output position, the input samples it covers and by how
 * much, and boxFilter multiplies row and column weights for each pixel. scaleImage checks the
 * arguments, widens the samples, picks halve or boxFilter, and narrows the result; the helpers
 * rely on its checks.
 */
#include "image/ImageScaler.h"

#include "core/Fatal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// One input sample under an output pixel's footprint along one axis.
struct Tap {
  // Already wrapped into 0 to sizeIn - 1, so it can be used as an offset directly.
  int index;
  // Length of the sample's overlap with the footprint, 1 when it is fully covered.
  float weight;
};

// The footprint of every output position along one axis. The precision of
// each step (double products, float storage) follows GLU so that results
// match texture for texture.
std::vector<std::vector<Tap>> axisTaps(int sizeIn, int sizeOut) {
  // Input samples per output position. Shrinking 3 to 2 gives 1.5: output 0 covers 0 to 1.5, so it
  // takes sample 0 with weight 1 and sample 1 with weight 0.5.
  const float conv = static_cast<float>(sizeIn) / static_cast<float>(sizeOut);
  const float halfConv = conv / 2.f;
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(sizeOut));
  for (int i = 0; i < sizeOut; ++i) {
    const float centre = static_cast<float>(conv * (i + 0.5));
    float low;
    float high;
    // Shrinking uses a footprint as wide as the ratio, so that no input is skipped. Otherwise it
    // is one sample wide and blends neighbours.
    if (sizeIn > sizeOut) {
      low = centre - halfConv;
      high = centre + halfConv;
    } else {
      low = static_cast<float>(centre - 0.5);
      high = static_cast<float>(centre + 0.5);
    }
    float pos = low;
    // floor matters below zero. Enlarging 3 to 4 starts output 0 at -0.125, which must be cell -1
    // (wrapped to sample 2, weight 0.125); truncation would give cell 0.
    int cell = static_cast<int>(std::floor(pos));
    while (pos < high) {
      const float next = static_cast<float>(cell + 1);
      const float weight = high < next ? high - pos : next - pos;
      // Footprints reach at most one cell beyond either edge: wrap them.
      taps[static_cast<size_t>(i)].push_back(Tap{((cell % sizeIn) + sizeIn) % sizeIn, weight});
      ++cell;
      pos = static_cast<float>(cell);
    }
  }
  return taps;
}

void boxFilter(const std::vector<uint16_t>& in, int w, int h, int components, int newW, int newH,
               std::vector<uint16_t>& out) {
  // Taps depend on one axis only, so they are worked out once per row and column instead of once
  // per pixel.
  const std::vector<std::vector<Tap>> rows = axisTaps(h, newH);
  const std::vector<std::vector<Tap>> columns = axisTaps(w, newW);
  const size_t c = static_cast<size_t>(components);
  for (int i = 0; i < newH; ++i) {
    for (int j = 0; j < newW; ++j) {
      // Four slots suffice because scaleImage limits components to 4.
      float totals[4] = {0.f, 0.f, 0.f, 0.f};
      float area = 0.f;
      for (const Tap& row : rows[static_cast<size_t>(i)]) {
        for (const Tap& column : columns[static_cast<size_t>(j)]) {
          const float weight = column.weight * row.weight;
          area += weight;
          const size_t at = (static_cast<size_t>(row.index) * static_cast<size_t>(w) +
                             static_cast<size_t>(column.index)) * c;
          for (size_t k = 0; k < c; ++k) totals[k] += static_cast<float>(in[at + k]) * weight;
        }
      }
      const size_t at = (static_cast<size_t>(i) * static_cast<size_t>(newW) + static_cast<size_t>(j)) * c;
      for (size_t k = 0; k < c; ++k) {
        // Dividing by the summed weights, not a nominal area, cancels their float rounding. The
        // cap keeps the result within uint16_t.
        const double value = (static_cast<double>(totals[k]) + 0.5) / static_cast<double>(area);
        out[at + k] = static_cast<uint16_t>(std::min(value, 65535.0));
      }
    }
  }
}

// Exact halving: rounded mean of each 2 x 2 block.
void halve(const std::vector<uint16_t>& in, int w, int components, int newW, int newH,
           std::vector<uint16_t>& out) {
  const size_t c = static_cast<size_t>(components);
  const size_t rowIn = static_cast<size_t>(w) * c;
  for (size_t i = 0; i < static_cast<size_t>(newH); ++i) {
    for (size_t j = 0; j < static_cast<size_t>(newW); ++j) {
      // Top-left sample of the block; its neighbours lie c, rowIn and rowIn + c further on. With w
      // = 4 and c = 3, block (1, 1) starts at 2 * 12 + 6 = 30.
      const size_t src = 2 * i * rowIn + 2 * j * c;
      const size_t dst = (i * static_cast<size_t>(newW) + j) * c;
      for (size_t k = 0; k < c; ++k) {
        const unsigned sum = unsigned(in[src + k]) + in[src + c + k] + in[src + rowIn + k] +
                             in[src + rowIn + c + k];
        // Adding 2 rounds to nearest: a sum of 6 gives 2, a sum of 5 gives 1.
        out[dst + k] = static_cast<uint16_t>((sum + 2) / 4);
      }
    }
  }
}

}  // namespace

void scaleImage(const uint8_t* in, int w, int h, int components, int newW, int newH,
                std::vector<uint8_t>& out) {
  CHECK(in != nullptr);
  CHECK(w > 0 && h > 0 && newW > 0 && newH > 0);
  CHECK(components >= 1 && components <= 4);
  const size_t inCount = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(components);
  const size_t outCount =
      static_cast<size_t>(newW) * static_cast<size_t>(newH) * static_cast<size_t>(components);
  std::vector<uint16_t> wide(inCount);
  // 255 * 257 is 65535, so the full range is used, and the high byte equals the original sample:
  // 200 becomes 51400, and 51400 >> 8 is 200 again.
  for (size_t k = 0; k < inCount; ++k) wide[k] = static_cast<uint16_t>(in[k] * 257);
  std::vector<uint16_t> scaled(outCount);
  // Both sides must halve exactly; 8 x 8 to 4 x 8 takes the general filter.
  if (w == 2 * newW && h == 2 * newH)
    halve(wide, w, components, newW, newH, scaled);
  else
    boxFilter(wide, w, h, components, newW, newH, scaled);
  out.resize(outCount);
  for (size_t k = 0; k < outCount; ++k) out[k] = static_cast<uint8_t>(scaled[k] >> 8);
}
