// What the benchmark programs share: measures with their targets, printed as one table, and
// the median of paired runs.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Measure {
  std::string what;
  double value;
  std::string unit;
  double limit;  // < 0: reported only
  bool ok() const { return limit < 0 || value <= limit; }
};

/// The median (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

/// Prints the table under `title`; true when every target is met.
inline bool PrintMeasures(const std::string& title, const std::vector<Measure>& measures) {
  bool all_ok = true;
  std::printf("%-70s %10s %8s\n", title.c_str(), "measure", "target");
  for (const Measure& m : measures) {
    char target[32] = "";
    if (m.limit >= 0) std::snprintf(target, sizeof target, "<= %g", m.limit);
    std::printf("%-70s %8.3f %-3s %-8s %s\n", m.what.c_str(), m.value, m.unit.c_str(), target,
                m.limit < 0 ? "" : (m.ok() ? "ok" : "MISSED"));
    all_ok = all_ok && m.ok();
  }
  return all_ok;
}

}  // namespace bench
