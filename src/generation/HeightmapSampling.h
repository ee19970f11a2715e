#pragma once

#include "core/BasicVector.h"

#include <cstdint>

struct LoadedImage;

// How a height map picture is cut into the n x n regions of a landscape:
// picture x runs along world x, picture y along world z, and the red
// channel gives each sample's height.

// The picture area of the region (u, w), each from -n/2 to n/2 - 1: from
// `extremity1` to `extremity2`, truncated.
struct PictureArea {
  Int2 extremity1;
  Int2 extremity2;
};
PictureArea regionPictureArea(int width, int height, float u, float w, int n);

// s x s samples of the area (sample (i, k) at index i + k * s): the red
// byte times the height factor, divided by 10, plus 1.
void sampleRegionHeights(const LoadedImage& picture, const PictureArea& area, int s, int heightFactor,
                         uint8_t* samples);

// The centre cell of the region (u, w) of a landscape around `cell`.
Int3 heightmapRegionCentre(Int3 cell, int rangeGeneration, float u, float w);
