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

// The program's and the floor's runs taken in turn (program first in even runs, floor first
// in odd ones), so a change in the machine's load falls on both alike.
struct Pair {
    std::vector<double> program, floor;
};
Pair interleaved(int runs, const std::function<void()>& program, const std::function<void()>& floor,
                 const std::function<void()>& beforeProgram = {}, const std::function<void()>& afterProgram = {});

// Resident memory of this process, in bytes; the peak since the last resetPeak().
long long residentBytes();
long long peakBytes();
void resetPeak();

// How far the resident size rises above its level at the start while `body` runs.
long long peakRise(const std::function<void()>& body);

}  // namespace Measure
