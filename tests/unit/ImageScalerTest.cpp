#include "image/ImageScaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> scaled(const std::vector<uint8_t>& in, int w, int h, int components, int newW,
                            int newH) {
  std::vector<uint8_t> out;
  scaleImage(in.data(), w, h, components, newW, newH, out);
  return out;
}

TEST(ImageScaler, OnePixelIsReplicated) {
  EXPECT_EQ(scaled({9, 128, 255}, 1, 1, 3, 2, 2),
            (std::vector<uint8_t>{9, 128, 255, 9, 128, 255, 9, 128, 255, 9, 128, 255}));
  EXPECT_EQ(scaled({0, 1, 254, 255}, 1, 1, 4, 4, 2), std::vector<uint8_t>({0, 1, 254, 255, 0, 1, 254, 255, 0, 1,
                                                                            254, 255, 0, 1, 254, 255, 0, 1, 254, 255,
                                                                            0, 1, 254, 255, 0, 1, 254, 255, 0, 1,
                                                                            254, 255}));
}

// Enlarging weighs the samples under a one-pixel footprint around each
// output centre; the footprints at the edges wrap to the opposite side
// (the 25 is an eighth of the last sample, 200).
TEST(ImageScaler, EnlargingUsesWrappingOnePixelFootprints) {
  EXPECT_EQ(scaled({0, 100, 200}, 3, 1, 1, 4, 1), (std::vector<uint8_t>{25, 62, 138, 175}));
  EXPECT_EQ(scaled({0, 100, 200}, 1, 3, 1, 1, 4), (std::vector<uint8_t>{25, 62, 138, 175}));
  // Components are filtered independently.
  EXPECT_EQ(scaled({0, 200, 100, 100, 200, 0}, 3, 1, 2, 4, 1),
            (std::vector<uint8_t>{25, 175, 62, 138, 138, 62, 175, 25}));
}

// Exact halving rounds the 2 x 2 mean; the general filter would give 127.
TEST(ImageScaler, ExactHalvingRoundsTheBlockMean) {
  EXPECT_EQ(scaled({255, 255, 0, 0}, 2, 2, 1, 1, 1), std::vector<uint8_t>{128});
  EXPECT_EQ(scaled({0, 4, 8, 12, 255, 255, 255, 255}, 4, 2, 1, 2, 1), (std::vector<uint8_t>{129, 133}));
}

TEST(ImageScaler, ShrinkingAveragesTheCoveredArea) {
  // 3 -> 2: each output covers one and a half inputs.
  EXPECT_EQ(scaled({0, 90, 180}, 3, 1, 1, 2, 1), (std::vector<uint8_t>{30, 150}));
}

TEST(ImageScaler, SameSizeCopies) {
  const std::vector<uint8_t> in = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(scaled(in, 2, 2, 3, 2, 2), in);
}

// A flat picture stays flat whatever the sizes: the weights of every
// footprint add up to its area.
TEST(ImageScaler, FlatPicturesStayFlat) {
  const int sizes[][4] = {{3, 5, 4, 8}, {257, 3, 512, 4}, {7, 7, 2, 3}, {5, 1, 16, 2}, {300, 200, 512, 256}};
  for (const auto& s : sizes) {
    const std::vector<uint8_t> in(static_cast<size_t>(s[0] * s[1] * 4), 201);
    const std::vector<uint8_t> out = scaled(in, s[0], s[1], 4, s[2], s[3]);
    ASSERT_EQ(out.size(), static_cast<size_t>(s[2] * s[3] * 4));
    for (uint8_t v : out) ASSERT_EQ(v, 201) << s[0] << "x" << s[1] << " -> " << s[2] << "x" << s[3];
  }
}

}  // namespace
