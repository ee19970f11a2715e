// The TGA reader through the picture loader.
#include "ImageFuzzTarget.h"

CUBEWORLD_IMAGE_FUZZ_TARGET("fuzz.tga")
