/*
 * Places the bar's end: 3 of 4 at width 420 gives 310 loading, 110 freeing.
 */
#include "render/WorldDisplay.h"

int64_t progressBarFillX(bool loading, int64_t n, int64_t total, int64_t windowWidth) {
  if (total <= 0) return loading ? 10 : windowWidth - 10;
  int64_t span = n * (windowWidth - 20) / total;
  return loading ? span + 10 : windowWidth - span - 10;
}
