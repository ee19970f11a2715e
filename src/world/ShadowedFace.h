#pragma once

// How much darker the picture of a face in shadow is than the lit one, per
// channel (red, green, blue; alpha stays): the demo's shadowed pictures and
// those made for the colours of voxel models share it.
constexpr float SHADOWED_FACE_FACTORS[3] = {0.52f, 0.55f, 0.62f};
