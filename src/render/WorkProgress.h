#pragma once

#include <cstdint>
#include <string>

class WorldDisplay;

// When a long operation of the editor (a shadow pass, a landscape
// generation) redraws its progress: not before it has run
// FIRST_REDRAW_AFTER microseconds, then whenever REDRAW_INTERVAL more have
// passed since the last redraw.
class WorkProgressPacer {
 public:
  static constexpr int64_t FIRST_REDRAW_AFTER = 500000;
  static constexpr int64_t REDRAW_INTERVAL = 100000;

  explicit WorkProgressPacer(int64_t start) : last(start) {}
  // True when a redraw is due at `now`, which then counts as the last one.
  bool isDue(int64_t now);
  bool hasShown() const { return shown; }

 private:
  int64_t last;
  bool shown = false;
};

// The progress picture in window pixels (y down): the bar's frame, its
// filled part (from its left edge to fillRight) and where the line with the
// operation's name and the share starts.
struct WorkProgressLayout {
  int left, top, right, bottom;
  int fillRight;
  int textX, textY;
};

// Share done in whole percent, rounded down, 0 .. 100 (0 without a total).
int workProgressPercent(int64_t done, int64_t total);
// A bar 20 pixels high across the window 10 pixels from its sides, 40 above
// its bottom; the text above it. Integer arithmetic, product before division.
WorkProgressLayout workProgressLayout(int windowWidth, int windowHeight, int64_t done, int64_t total);
// "NAME: P % of N regions".
std::string workProgressText(const std::string& operation, int64_t done, int64_t total);

// One long operation's progress on a display: redrawn as paced, and once
// shown, closed (input that arrived meanwhile dropped and counted) when
// the operation ends.
class WorkProgress {
 public:
  WorkProgress(WorldDisplay& display, std::string operation, int64_t total);
  ~WorkProgress();
  WorkProgress(const WorkProgress&) = delete;
  WorkProgress& operator=(const WorkProgress&) = delete;

  void update(int64_t done);

 private:
  WorldDisplay& display;
  std::string operation;
  int64_t total;
  WorkProgressPacer pacer;
};
