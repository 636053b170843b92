// SPDX-License-Identifier: MIT
#pragma once
// Figures measured beside their references in turns: ours, reference, ours, reference …, so
// that a machine whose speed drifts slows both sides of a pair alike. The ratio is taken pair by
// pair and its median reported with its spread, one line per figure:
//   RATIO|figure|ours|reference|ratio|goal|lowest ratio|highest ratio|pairs
// (times in milliseconds, medians), which bench/run gathers into one table.

#include <functional>
#include <string>
#include <vector>

namespace bench {

// One measured run: the seconds it took (a process's wall time, or a timed action in-process).
using Run = std::function<double()>;

// Runs action and returns the seconds it took.
double timed(const std::function<void()>& action);

struct PairedFigure {
    std::vector<double> ours, reference;  // seconds, run by run, in the order they ran
    double oursMedian() const;
    double referenceMedian() const;
    std::vector<double> ratios() const;  // ours / reference, pair by pair
};

// One warm-up of each, then `pairs` pairs in turns.
PairedFigure runPaired(const Run& ours, const Run& reference, int pairs);

// Prints the figure's RATIO line; scale turns seconds into the printed unit (milliseconds).
void printPaired(
    const std::string& figure, const PairedFigure& result, const std::string& goal, double scale = 1e3);

// The options every paired benchmark takes: --pairs=N and --only=TEXT (run the figures whose
// name holds TEXT).
struct PairOptions {
    int pairs = 0;  // 0: the benchmark's own default
    std::string only;
    bool runs(const std::string& figure) const
    {
        return only.empty() || figure.find(only) != std::string::npos;
    }
};

// Takes those options out of the arguments, leaving the others in order.
PairOptions takePairOptions(int& argc, char** argv);

// The median of values (0 for none).
double median(std::vector<double> values);

}  // namespace bench
