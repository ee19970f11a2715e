#pragma once

// The machine's load as the benchmarks print it beside their figures.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

inline std::string machineLoad() {
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) != 3) return "load average unknown";
  char line[128];
  std::snprintf(line, sizeof line, "load average %.2f %.2f %.2f on %ld cores", load[0], load[1], load[2],
                sysconf(_SC_NPROCESSORS_ONLN));
  return line;
}
