#pragma once

#include <cstdint>

class WorldIndexator;

// The number of cells that two or more zones of one region cover, zones of
// a type index from 0 to nbCubeTypes - 1 only (others are neither drawn
// nor solid; zone faces rounded to the nearest cell; zones made by this system never
// reach past their region). A world saved before pastes replaced what lay
// in their box may hold such cells. Saturates at the largest int64_t.
int64_t countCellsCoveredTwice(const WorldIndexator& indexator, int nbCubeTypes);
