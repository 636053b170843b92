// SPDX-License-Identifier: MIT
#include "PairedRuns.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

double timed(const std::function<void()>& action)
{
    // The steady clock is never set back, so a change of the system time cannot distort the
    // figure.
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

PairOptions takePairOptions(int& argc, char** argv)
{
    PairOptions options;
    // The kept arguments are moved down in place. kept never passes i, so no unread argument is
    // overwritten: prog --pairs=5 x becomes prog x, with argc 2.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pairs=", 8) == 0)
            options.pairs = std::atoi(argv[i] + 8);
        else if (std::strncmp(argv[i], "--only=", 7) == 0)
            options.only = argv[i] + 7;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return options;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    // values is a copy, so sorting leaves the caller's run order alone, which ratios() needs to
    // pair by index.
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // An even count takes the mean of the middle two: 1, 2, 4, 8 gives 3.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double PairedFigure::oursMedian() const
{
    return median(ours);
}

double PairedFigure::referenceMedian() const
{
    return median(reference);
}

std::vector<double> PairedFigure::ratios() const
{
    std::vector<double> result;
    // A pair whose reference is not above 0 is dropped, so the result can be shorter than ours.
    for (std::size_t i = 0; i < ours.size() && i < reference.size(); ++i)
        if (reference[i] > 0)
            result.push_back(ours[i] / reference[i]);
    return result;
}

PairedFigure runPaired(const Run& ours, const Run& reference, int pairs)
{
    // The warm-up times are discarded, so first-run costs stay out of the pairs.
    ours();
    reference();
    PairedFigure result;
    for (int i = 0; i < pairs; ++i) {
        result.ours.push_back(ours());
        result.reference.push_back(reference());
    }
    return result;
}

void printPaired(const std::string& figure, const PairedFigure& result, const std::string& goal, double scale)
{
    const std::vector<double> ratios = result.ratios();
    if (ratios.empty())
        return;
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    // The ratio is the median of the pairs' ratios, not the quotient of the medians: ours 2, 9, 4
    // against 1, 3, 4 gives ratios 2, 3, 1 and prints 2.00, though the medians are 4 and 3. The
    // last field counts the ratios used.
    std::printf("RATIO|%s|%.1f|%.1f|%.2f|%s|%.2f|%.2f|%zu\n", figure.c_str(), result.oursMedian() * scale,
        result.referenceMedian() * scale, median(ratios), goal.c_str(), *lowest, *highest, ratios.size());
    std::fflush(stdout);
}

}  // namespace bench
