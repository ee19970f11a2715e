#pragma once

#include <cstdint>
#include <vector>

// Resamples a w x h picture of 8-bit samples (1 to 4 per pixel) to newW x newH
// with the box filter GLU's image scaling uses, so that textures come out as
// they would through gluScaleImage with default pixel-store state: samples
// widen to 16 bits (x 257), each output pixel averages the input area under
// its footprint (at least one input pixel wide, wrapping at the edges), and
// results narrow back by dropping the low byte. Exact halving takes the
// rounded mean of each 2 x 2 block.
void scaleImage(const uint8_t* in, int w, int h, int components, int newW, int newH,
                std::vector<uint8_t>& out);
