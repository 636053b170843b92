// SPDX-License-Identifier: MIT
// What the filter and the counts cost at a large studio's scale: one filter pass over every
// entry (what a typed character costs before the view redraws), a full recount (what a bulk
// action adds), and a tick (what the counts add to one click: nothing that grows with the table).
//   session_bench [--entries=N]   (default 100,000 entries, a fifth of them installed)

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchHome.h"
#include "CacheStore.h"
#include "CacheTable.h"
#include "Globals.h"
#include "MyTableController.h"
#include "Registry.h"
#include "StatusCounts.h"

namespace {

// main may replace this before the benchmarks run. Studio reads it once, when it is first built,
// so a later change would have no effect.
std::size_t gEntries = 100000;

// A view that the data source is handed and never asks anything.
class NullOutlineView : public toolkit::OutlineView {
public:
    void setDataSource(toolkit::OutlineViewDataSource*) override { }
    void setDelegate(toolkit::OutlineViewDelegate*) override { }
    void reloadData() override { }
    void expandAll() override { }
    void fitColumnToTexts(int, const std::vector<std::string>&) override { }
    void setNeedsDisplay() override { }
    // Null and -1 answer that there is no such column, in line with a column count of 0.
    toolkit::TableColumn* tableColumnWithIdentifier(std::string_view) override { return nullptr; }
    int columnWithIdentifier(std::string_view) override { return -1; }
    int numberOfColumns() const override { return 0; }
    toolkit::TableColumn* tableColumnAt(int) override { return nullptr; }
    void moveColumn(int, int) override { }
    void selectColumn(int, bool) override { }
    int selectedColumn() const override { return -1; }
    void deselectColumn(int) override { }
    std::vector<toolkit::Item> selectedItems() const override { return {}; }
    toolkit::Item clickedItem() const override { return nullptr; }
    void setSortIndicatorColumn(int) override { }
};

// A text field without a widget: it only keeps the string, so that a benchmark can hand the
// controller typed text through the same interface as a real field.
class TypedText : public toolkit::TextField {
public:
    explicit TypedText(std::string text) : mText(std::move(text)) { }
    void setStringValue(const std::string& text) override { mText = text; }
    std::string stringValue() const override { return mText; }
    void setHidden(bool) override { }
    bool isHidden() const override { return false; }
    void setToolTip(const std::string&) override { }

private:
    std::string mText;
};

// Building one puts the whole process into the benchmark home: it writes the cache and the
// bundles, points HOME and the registry at them, and loads the cache into the global xmlData. The
// files have to exist before the load. Any failure aborts, as there would be nothing meaningful to
// measure.
struct Studio {
    Studio()
    {
        const std::string home = bench::makeScratchFolder("session");
        bench::StudioShape shape;
        shape.entries = gEntries;
        // With the default 100,000 entries this installs 20,000 components, four to a bundle, so
        // 5,000 bundles.
        shape.installed = gEntries / 5;
        shape.componentsPerBundle = 4;
        if (!bench::makeStudioHome(home, shape))
            std::abort();
        ::setenv("HOME", home.c_str(), 1);
        registry::configure(registry::Options({home + "/Library/Audio/Plug-Ins/Components"}));
        registry::noticeChangesAtNextLookup();
        xmlData = cache::loadAndVerifyCache(bench::cachePathIn(home), bench::checksumPathIn(home)).dictionary;
        // The table is asked for only if the load gave a dictionary; a cache without a table stops
        // the run as well.
        if (!xmlData || !audioUnitTable())
            std::abort();
    }
};

// The static is built at the first call and then shared. Each benchmark calls this before its
// timed loop, so the costly set-up happens once and stays out of the figures, even though the
// library may run a benchmark function several times to settle on an iteration count.
Studio& studio()
{
    static Studio shared;
    return shared;
}

void BM_FilterPass(benchmark::State& state, const char* text)
{
    studio();
    MyTableController controller;
    NullOutlineView view;
    TypedText typed(text);
    // The text is handed over once, before the loop, so the timed part is only the question for
    // the number of rows. The null item in that question stands for the root of the outline.
    controller.filterTextChanged(&typed);
    std::int32_t shown = 0;
    for (auto _ : state) {
        shown = controller.outlineViewNumberOfChildrenOfItem(view, nullptr);
        benchmark::DoNotOptimize(shown);
    }
    // Reported beside the time, these show how selective the typed text was: a pass that keeps few
    // rows and one that keeps many can cost differently over the same entries.
    state.counters["entries"] = static_cast<double>(audioUnitTable()->size());
    state.counters["shown"] = shown;
}
BENCHMARK_CAPTURE(BM_FilterPass, typed_text_matching_few, "zq")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterPass, typed_text_matching_many, "a")->Unit(benchmark::kMillisecond);

void BM_Recount(benchmark::State& state)
{
    studio();
    StatusCounts counts;
    for (auto _ : state) {
        // The same StatusCounts is recounted each time, as in a window that stays open. Passing
        // one result to DoNotOptimize keeps the compiler from dropping the work.
        counts.recount(audioUnitTable().get());
        benchmark::DoNotOptimize(counts.on);
    }
}
BENCHMARK(BM_Recount)->Unit(benchmark::kMillisecond);

void BM_TickWithCounts(benchmark::State& state)
{
    studio();
    MyTableController controller;
    NullOutlineView view;
    toolkit::TableColumn checkbox("checkbox", "");
    // The entry in the middle of the table, number 50,000 at the default size. It is looked up
    // before the loop, so finding it isn't timed; each iteration then sets the checkbox of this
    // one entry to false.
    const toolkit::Item item = itemOf(audioUnitTable()->at(audioUnitTable()->size() / 2));
    for (auto _ : state)
        controller.outlineViewSetObjectValueForTableColumnByItem(
            view, toolkit::ObjectValue(false), checkbox, item);
}
BENCHMARK(BM_TickWithCounts)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Read before any benchmark runs, because the first one builds the home from gEntries. The
    // prefix is 10 characters long, so the digits of "--entries=5000" start at argv[i] + 10. The
    // option stays in argv, and nothing here rejects arguments the library doesn't know.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--entries=", 10) == 0)
            gEntries = std::strtoul(argv[i] + 10, nullptr, 10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
