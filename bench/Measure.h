#pragma once
// Timing and memory of one benchmark case.
#include <QString>

#include <functional>
#include <vector>

namespace Measure {

// Milliseconds of each run of `body`; `before` and `after` run untimed around every run.
std::vector<double> times(int runs, const std::function<void()>& body, const std::function<void()>& before = {},
                          const std::function<void()>& after = {});
double median(std::vector<double> values);

// Resident memory of this process, in bytes; the peak since the last resetPeak().
long long residentBytes();
long long peakBytes();
void resetPeak();

// How far the resident size rises above its level at the start while `body` runs.
long long peakRise(const std::function<void()>& body);

}  // namespace Measure
