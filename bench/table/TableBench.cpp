// The table at one size (--entries=N, every component installed), each figure beside its
// reference in the same process: a header click that sorts (by name; by result, which asks
// the registry) against taking the keys once, std::stable_sort and a stock model reset; a
// click on a header that does not sort against a viewport update; a reload against a stock
// model reset; a save against writing the same bytes with fdatasync plus their MD5; an arrow-key
// move against the same move in a stock view (with accessibility on or off). Every
// figure includes laying out and painting the view until the event queue is empty.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>

#include "BenchHome.h"
#include "BenchReport.h"
#include "CacheEntry.h"
#include "CacheStore.h"
#include "FileBytes.h"
#include "Globals.h"
#include "IsInstalled.h"
#include "MyTableController.h"
#include "Nib.h"
#include "QtObjects.h"
#include "Registry.h"
#include "StockTableModel.h"

namespace {

std::size_t gEntries = 20000;

// Runs everything the event loop has for the views: delayed layouts, then paints.
void settle()
{
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct Studio {
    std::string home = bench::makeScratchFolder("table");
    std::unique_ptr<MyTableController> controller;
    std::unique_ptr<toolkit::Nib> nib;
    QTreeView* tree = nullptr;
    std::unique_ptr<QTreeView> stockTree;
    bench::StockTableModel* stock = nullptr;
    bundle::Bytes savedBytes;

    Studio()
    {
        bench::StudioShape shape;
        shape.entries = gEntries;
        shape.installed = gEntries;
        shape.componentsPerBundle = 100;
        if (home.empty() || !bench::makeStudioHome(home, shape))
            std::abort();
        ::setenv("HOME", home.c_str(), 1);
        registry::setComponentFolders({home + "/Library/Audio/Plug-Ins/Components"});
        controller = std::make_unique<MyTableController>();
        std::vector<std::string> layouts;
        for (const char* name : {"MainMenu.ui", "ValidationLog.ui", "WaitWindow.ui"})
            layouts.push_back(std::string(AUV_LAYOUT_DIR) + "/" + name);
        nib = toolkit::loadNib(layouts, *controller);
        tree = nib ? toolkit::treeViewOf(dynamic_cast<toolkit::OutlineView*>(nib->objectNamed("outlineView")))
                   : nullptr;
        if (tree == nullptr)
            std::abort();
        tree->window()->show();
        settle();
        makeStockView();
        savedBytes = *bundle::readFileBytes(bench::cachePathIn(home));
    }
    ~Studio() { std::filesystem::remove_all(home); }

    // The same entries as ready texts in a plain view of the same size and columns.
    void makeStockView()
    {
        std::vector<bench::StockRow> rows;
        for (const plist::Value& element : table().items()) {
            const plist::Dictionary& e = entry::asEntry(element);
            const auto text = [&e](const char* key) {
                const std::string* t = entry::text(e, key);
                return t != nullptr ? QString::fromStdString(*t) : QString();
            };
            rows.push_back({entry::enableState(e), text(entry::kAUName), text(entry::kManuName),
                QStringLiteral("1.0.0"), QStringLiteral("Passed")});
        }
        auto* model = new bench::StockTableModel(std::move(rows));
        stockTree = std::make_unique<QTreeView>();
        stockTree->setUniformRowHeights(true);
        stockTree->setRootIsDecorated(false);
        stockTree->setModel(model);
        model->setParent(stockTree.get());
        for (int c = 0; c < 6; ++c)
            stockTree->setColumnWidth(c, tree->header()->sectionSize(tree->header()->logicalIndex(c)));
        stockTree->resize(tree->size());
        stockTree->show();
        stock = model;
        std::vector<std::uint32_t> order(stock->rows().size());
        std::iota(order.begin(), order.end(), 0u);
        stock->resetOrder(std::move(order));
        settle();
    }

    const plist::Array& table() const { return *xmlData->find(cache::kAudioUnitTableKey)->asArray(); }

    toolkit::OutlineView& view() const
    {
        return *dynamic_cast<toolkit::OutlineView*>(nib->objectNamed("outlineView"));
    }
    // As a click on the header of the column with that identifier.
    void clickHeader(const char* identifier)
    {
        emit tree->header()->sectionClicked(
            tree->header()->logicalIndex(view().columnWithIdentifier(identifier)));
        settle();
    }
};

// Made at the first use and ended before the application, which its views need.
std::unique_ptr<Studio> gStudio;
Studio& studio()
{
    if (!gStudio)
        gStudio = std::make_unique<Studio>();
    return *gStudio;
}

void BM_HeaderClickSortByName(benchmark::State& state)
{
    Studio& s = studio();
    for (auto _ : state)
        s.clickHeader("name");
}

void BM_HeaderClickSortByResult(benchmark::State& state)
{
    Studio& s = studio();
    for (auto _ : state)
        s.clickHeader("comp");
}

// Keys once per entry (texts folded with Qt, the installed state when asked for), a stable
// sort, one stock model reset, layout and paint.
void referenceSort(bool byResult)
{
    Studio& s = studio();
    struct Key {
        bool installed;
        std::int32_t code;
        QString maker, name;
    };
    const auto& items = s.table().items();
    std::vector<Key> keys;
    keys.reserve(items.size());
    for (const plist::Value& element : items) {
        const plist::Dictionary& e = entry::asEntry(element);
        const std::string* name = entry::text(e, entry::kAUName);
        const std::string* maker = entry::text(e, entry::kManuName);
        keys.push_back({byResult && isInstalled(e), byResult ? entry::resultCode(e) : 0,
            QString::fromStdString(maker != nullptr ? *maker : std::string()).toCaseFolded(),
            QString::fromStdString(name != nullptr ? *name : std::string()).toCaseFolded()});
    }
    std::vector<std::uint32_t> order(items.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&keys, byResult](std::uint32_t a, std::uint32_t b) {
        const Key& ka = keys[a];
        const Key& kb = keys[b];
        if (byResult) {
            if (ka.installed != kb.installed)
                return kb.installed;
            if (ka.code != kb.code)
                return ka.code < kb.code;
            if (const int makers = ka.maker.compare(kb.maker))
                return makers < 0;
        }
        return ka.name.compare(kb.name) < 0;
    });
    s.stock->resetOrder(std::move(order));
    settle();
}

void BM_RefSortByName(benchmark::State& state)
{
    for (auto _ : state)
        referenceSort(false);
}

void BM_RefSortByResult(benchmark::State& state)
{
    for (auto _ : state)
        referenceSort(true);
}

void BM_HeaderClickNoSort(benchmark::State& state)
{
    Studio& s = studio();
    for (auto _ : state)
        s.clickHeader("vers");
}

void BM_RefViewportUpdate(benchmark::State& state)
{
    Studio& s = studio();
    for (auto _ : state) {
        s.stockTree->viewport()->update();
        settle();
    }
}

void BM_ReloadData(benchmark::State& state)
{
    Studio& s = studio();
    for (auto _ : state) {
        s.view().reloadData();
        settle();
    }
}

void BM_RefModelReset(benchmark::State& state)
{
    Studio& s = studio();
    std::vector<std::uint32_t> order(s.stock->rows().size());
    std::iota(order.begin(), order.end(), 0u);
    for (auto _ : state) {
        s.stock->resetOrder(order);
        settle();
    }
}

// One arrow-key move in a view, down and up in turns from the middle row, as a user steps
// through the table; with accessibility on, the view's focus and selection events and what a
// screen reader asks of the cell they name are part of it.
void arrowKeyMoves(benchmark::State& state, QTreeView& view)
{
    view.window()->activateWindow();
    view.setFocus();
    const QModelIndex middle = view.model()->index(view.model()->rowCount() / 2, 1);
    view.setCurrentIndex(middle);
    view.scrollTo(middle);
    settle();
    bool down = true;
    for (auto _ : state) {
        const Qt::Key key = down ? Qt::Key_Down : Qt::Key_Up;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        QApplication::sendEvent(&view, &release);
        settle();
        down = !down;
    }
    if (view.currentIndex().row() != middle.row() && view.currentIndex().row() != middle.row() + 1)
        state.SkipWithError("the keys did not move the current row");
}

void BM_ArrowKeyMove(benchmark::State& state)
{
    arrowKeyMoves(state, *studio().tree);
}

void BM_RefArrowKeyMove(benchmark::State& state)
{
    arrowKeyMoves(state, *studio().stockTree);
}

void BM_Save(benchmark::State& state)
{
    Studio& s = studio();
    const std::string folder = s.home + "/save";
    std::filesystem::create_directories(folder);
    for (auto _ : state) {
        if (cache::writeCacheAndChecksum(xmlData.get(), folder + "/cache.plist", folder + "/checksum"))
            state.SkipWithError("save failed");
    }
}

// The same bytes written once with fdatasync, and their MD5.
void BM_RefWriteAndMD5(benchmark::State& state)
{
    Studio& s = studio();
    const std::string path = s.home + "/raw-write";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::size_t done = 0;
        while (done < s.savedBytes.size()) {
            const ssize_t n = ::write(fd, s.savedBytes.data() + done, s.savedBytes.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::fdatasync(fd);
        ::close(fd);
        unsigned char digest[16];
        unsigned int length = 0;
        EVP_Digest(s.savedBytes.data(), s.savedBytes.size(), digest, &length, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
}

void configure(benchmark::internal::Benchmark* b)
{
    const int repetitions = gEntries >= 100000 ? 5 : 9;
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.2)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    bench::initialize(argc, argv, &gEntries);
    for (const auto& [name, function] :
        std::initializer_list<std::pair<const char*, void (*)(benchmark::State&)>>{
            {"BM_HeaderClickSortByName", BM_HeaderClickSortByName},
            {"BM_RefSortByName", BM_RefSortByName},
            {"BM_HeaderClickSortByResult", BM_HeaderClickSortByResult},
            {"BM_RefSortByResult", BM_RefSortByResult},
            {"BM_HeaderClickNoSort", BM_HeaderClickNoSort},
            {"BM_RefViewportUpdate", BM_RefViewportUpdate},
            {"BM_ReloadData", BM_ReloadData},
            {"BM_RefModelReset", BM_RefModelReset},
            {"BM_ArrowKeyMove", BM_ArrowKeyMove},
            {"BM_RefArrowKeyMove", BM_RefArrowKeyMove},
            {"BM_Save", BM_Save},
            {"BM_RefWriteAndMD5", BM_RefWriteAndMD5},
        })
        configure(benchmark::RegisterBenchmark(name, function));
    // On a desktop with accessibility, Qt turns it on once it has reached the bus.
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        QElapsedTimer waited;
        waited.start();
        while (!QAccessible::isActive() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    studio();
    std::fprintf(stderr, "accessibility %s\n", QAccessible::isActive() ? "on" : "off");
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string at = " at " + std::to_string(gEntries);
    const auto ratio = [&](const char* figure, const char* ours, const char* reference, const char* goal) {
        bench::printRatio(figure + at, reporter.seconds(ours), reporter.seconds(reference), goal);
    };
    ratio("header click, sort by name", "BM_HeaderClickSortByName", "BM_RefSortByName", "<= 1.5");
    ratio("header click, sort by result (all installed)", "BM_HeaderClickSortByResult", "BM_RefSortByResult",
        "<= 1.5");
    ratio("header click without sort (vers)", "BM_HeaderClickNoSort", "BM_RefViewportUpdate", "<= 2");
    ratio("reloadData", "BM_ReloadData", "BM_RefModelReset", "<= 2");
    ratio("save", "BM_Save", "BM_RefWriteAndMD5", "<= 1.5");
    // bench/run runs the moves again on a desktop with an accessibility bus and a listener.
    if (QAccessible::isActive())
        ratio("arrow-key move, accessibility on", "BM_ArrowKeyMove", "BM_RefArrowKeyMove", "ours <= 16 ms");
    else
        ratio("arrow-key move, accessibility off", "BM_ArrowKeyMove", "BM_RefArrowKeyMove", "-");
    gStudio.reset();
    benchmark::Shutdown();
    return 0;
}
