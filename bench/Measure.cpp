/*
 * Times callbacks with a steady clock and reads the process's memory figures from Linux's /proc.
 * Comparisons go through interleaved, which builds on times one run at a time, and median
 * condenses the resulting lists. For memory, peakRise resets the recorded peak, runs the body and
 * compares the new peak with the starting size.
 */
#include "Measure.h"

#include <QFile>

#include <algorithm>
#include <chrono>

namespace Measure {

std::vector<double> times(int runs, const std::function<void()>& body, const std::function<void()>& before,
                          const std::function<void()>& after)
{
    std::vector<double> out;
    for (int i = 0; i < runs; ++i) {
        // The before and after steps lie outside the timed span, and either may be empty.
        if (before)
            before();
        const auto start = std::chrono::steady_clock::now();
        body();
        const auto end = std::chrono::steady_clock::now();
        if (after)
            after();
        out.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return out;
}

Pair interleaved(int runs, const std::function<void()>& program, const std::function<void()>& floor,
                 const std::function<void()>& beforeProgram, const std::function<void()>& afterProgram)
{
    Pair out;
    for (int i = 0; i < runs; ++i) {
        auto runProgram = [&] { out.program.push_back(times(1, program, beforeProgram, afterProgram).front()); };
        auto runFloor = [&] { out.floor.push_back(times(1, floor).front()); };
        // Swapping the order on alternate runs keeps either side from always going first.
        if (i % 2 == 0) {
            runProgram();
            runFloor();
        } else {
            runFloor();
            runProgram();
        }
    }
    return out;
}

// Takes a copy because it sorts. An even count averages the middle two: 4, 1, 3, 2 gives 2.5; an
// empty list gives 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

namespace {

long long statusField(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The file states kilobytes, so "VmRSS: 5120 kB" yields 5242880. An unreadable file or
        // unknown field gives 0.
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

}  // namespace

long long residentBytes()
{
    return statusField("VmRSS");
}

long long peakBytes()
{
    return statusField("VmHWM");
}

void resetPeak()
{
    // "5" resets the peak resident size to the current one (Linux 4.0 and later).
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

long long peakRise(const std::function<void()>& body)
{
    resetPeak();
    const long long start = residentBytes();
    body();
    // Memory released by the body can make the difference negative, which is reported as 0.
    return std::max(0LL, std::max(peakBytes(), residentBytes()) - start);
}

}  // namespace Measure
