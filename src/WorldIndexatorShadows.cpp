#include "WorldIndexator.h"

// The shadow computation is not built yet: both passes change nothing.
void WorldIndexator::computeShadowsAll() {}

void WorldIndexator::computeShadowsAt(Float3) {}
