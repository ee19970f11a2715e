/*
 * Finds which part of a height map picture belongs to one region, reads a square grid of heights
 * from such an area, and places the region's centre in the world. Picture area and centre are
 * worked out from the same u and w, so neighbouring regions take neighbouring parts of the
 * picture.
 */
#include "generation/HeightmapSampling.h"

#include "core/Fatal.h"
#include "image/ImageLoader.h"

namespace {

int areaEdge(int size, float index, int n) {
  // Adding n / 2 moves the lowest index to the picture's start: with size 512 and n 4, index -2
  // gives 0 and index 2 gives 512.
  return static_cast<int>(static_cast<float>(size) * (index + static_cast<float>(n / 2)) / static_cast<float>(n));
}

}  // namespace

PictureArea regionPictureArea(int width, int height, float u, float w, int n) {
  PictureArea area;
  area.extremity1 = Int2(areaEdge(width, u, n), areaEdge(height, w, n));
  area.extremity2 = Int2(areaEdge(width, u + 1.f, n), areaEdge(height, w + 1.f, n));
  return area;
}

void sampleRegionHeights(const LoadedImage& picture, const PictureArea& area, int s, int heightFactor,
                         uint8_t* samples) {
  CHECK(s >= 0);
  const Int2 e1 = area.extremity1, e2 = area.extremity2;
  const int bytesPerPixel = picture.isAlpha ? 4 : 3;
  for (int i = 0; i < s; ++i)
    for (int k = 0; k < s; ++k) {
      // Dividing by s stops short of the far edge, where the next region starts: from 128 to 256
      // with s 32, the last sample reads 252.
      const Int2 coordinatesInHeightmapImage(e1.x() + (i * (e2.x() - e1.x())) / s,
                                             e1.y() + (k * (e2.y() - e1.y())) / s);
      CHECK_AS(coordinatesInHeightmapImage.x() >= e1.x(), "coordinatesInHeightmapImage.x() >= imagePosExtremity1.x()");
      CHECK_AS(coordinatesInHeightmapImage.y() >= e1.y(), "coordinatesInHeightmapImage.y() >= imagePosExtremity1.y()");
      CHECK_AS(coordinatesInHeightmapImage.x() <= e2.x(), "coordinatesInHeightmapImage.x() <= imagePosExtremity2.x()");
      CHECK_AS(coordinatesInHeightmapImage.y() <= e2.y(), "coordinatesInHeightmapImage.y() <= imagePosExtremity2.y()");
      // Every pixel read lies in the picture, whatever the area.
      CHECK(coordinatesInHeightmapImage.x() >= 0 && coordinatesInHeightmapImage.x() < picture.width &&
            coordinatesInHeightmapImage.y() >= 0 && coordinatesInHeightmapImage.y() < picture.height);
      const size_t pixel = (static_cast<size_t>(coordinatesInHeightmapImage.y()) * static_cast<size_t>(picture.width) +
                            static_cast<size_t>(coordinatesInHeightmapImage.x())) *
                           static_cast<size_t>(bytesPerPixel);
      // The added 1 keeps a black pixel one cube high. At factor 10 a byte of 254 gives 255, the
      // most a sample holds; 255 gives 256 and fails the check.
      const int height = (picture.pixels[pixel] * heightFactor) / 10 + 1;
      CHECK(height >= 1 && height <= 255);
      samples[static_cast<size_t>(i + k * s)] = static_cast<uint8_t>(height);
    }
}

Int3 heightmapRegionCentre(Int3 cell, int rangeGeneration, float u, float w) {
  const float range = static_cast<float>(rangeGeneration);
  // Half the range is added because u marks the region's low side: range 32 and u -2 put that side
  // at -64 and the centre at -48.
  return Int3(cell.x() + rangeGeneration / 2 + static_cast<int>(range * u), cell.y(),
              cell.z() + rangeGeneration / 2 + static_cast<int>(range * w));
}
