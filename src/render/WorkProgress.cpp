/*
 * Paces and lays out the progress of a long operation. The constructor starts the clock, update
 * reaches the display only when the pacer says a redraw is due, and the destructor ends the
 * display's progress only if something was shown.
 */
#include "render/WorkProgress.h"

#include "core/Clock.h"
#include "core/Fatal.h"
#include "render/WorldDisplay.h"

#include <algorithm>

bool WorkProgressPacer::isDue(int64_t now) {
  const int64_t wait = shown ? REDRAW_INTERVAL : FIRST_REDRAW_AFTER;
  if (now - last < wait) return false;
  // Counted from now, not from when the redraw fell due, so a late call causes no burst of
  // redraws.
  last = now;
  shown = true;
  return true;
}

int workProgressPercent(int64_t done, int64_t total) {
  if (total <= 0) return 0;
  const int64_t clamped = std::clamp<int64_t>(done, 0, total);
  // Multiplied first: 2 of 3 gives 200 / 3 = 66, where dividing first would give 0.
  return static_cast<int>(clamped * 100 / total);
}

WorkProgressLayout workProgressLayout(int windowWidth, int windowHeight, int64_t done, int64_t total) {
  WorkProgressLayout layout;
  layout.left = 10;
  // A window under 20 pixels wide gets an empty bar, not a negative span.
  layout.right = std::max(layout.left, windowWidth - 10);
  layout.bottom = windowHeight - 40;
  layout.top = layout.bottom - 20;
  const int64_t span = layout.right - layout.left;
  const int64_t clamped = total > 0 ? std::clamp<int64_t>(done, 0, total) : 0;
  // In a window 220 wide the span is 200, so 1 of 4 gives 10 + 50 = 60.
  layout.fillRight = layout.left + static_cast<int>(total > 0 ? clamped * span / total : 0);
  layout.textX = layout.left;
  layout.textY = layout.top - 20;
  return layout;
}

std::string workProgressText(const std::string& operation, int64_t done, int64_t total) {
  return operation + ": " + std::to_string(workProgressPercent(done, total)) + " % of " + std::to_string(total) +
         " regions";
}

WorkProgress::WorkProgress(WorldDisplay& display_, std::string operation_, int64_t total_)
    : display(display_), operation(std::move(operation_)), total(total_), pacer(monotonicMicroseconds()) {
  CHECK(total >= 0);
}

WorkProgress::~WorkProgress() {
  if (pacer.hasShown()) display.endWorkProgress(operation);
}

void WorkProgress::update(int64_t done) {
  if (pacer.isDue(monotonicMicroseconds())) display.showWorkProgress(operation, done, total);
}
