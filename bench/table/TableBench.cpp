// SPDX-License-Identifier: MIT
// The table at one size (--entries=N, every component installed; --pairs=N; --only=TEXT runs
// the figures whose name holds TEXT), each figure run in turns with its reference in the same
// process: a header click that sorts (by name; by result, which asks the registry) against a
// stable sort by keys that were ready before the click and a stock model reset; a click on a
// header that does not sort against a viewport update; a reload against a stock model reset; a
// save against writing the same bytes with fdatasync plus their MD5; a typed character in the
// filter against QSortFilterProxyModel over the same rows; an arrow-key move against the same
// move in a stock view (with accessibility on or off). Every figure includes laying out and
// painting the view until the event queue is empty.

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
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
#include "PairedRuns.h"
#include "QtBacked.h"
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
        registry::configure(registry::Options({home + "/Library/Audio/Plug-Ins/Components"}));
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

// One sample of an action: k times in a row, the seconds per time.
bench::Run repeated(std::function<void()> action, int times)
{
    return [action = std::move(action), times] {
        double seconds = 0;
        for (int i = 0; i < times; ++i)
            seconds += bench::timed(action);
        return seconds / times;
    };
}

// How many times an action must run for one sample to last about a tenth of a second.
int timesFor(const std::function<void()>& action)
{
    const double once = std::max(bench::timed(action), 1e-6);
    return std::clamp(static_cast<int>(0.1 / once), 1, 1000);
}

// The figure's two sides, each made of an untimed step that sets the scene and the timed action.
bench::Run sample(std::function<void()> setUp, std::function<void()> action, int times)
{
    return [setUp = std::move(setUp), action = std::move(action), times] {
        double seconds = 0;
        for (int i = 0; i < times; ++i) {
            setUp();
            seconds += bench::timed(action);
        }
        return seconds / times;
    };
}

// The keys of every entry, taken before any click, as a table model that had its data ready
// would have them: texts folded, the result and the installed state.
struct ReadyKeys {
    bool installed;
    std::int32_t code;
    QString maker, name;
};

std::vector<ReadyKeys> readyKeys(const Studio& s)
{
    std::vector<ReadyKeys> keys;
    for (const plist::Value& element : s.table().items()) {
        const plist::Dictionary& e = entry::asEntry(element);
        const std::string* name = entry::text(e, entry::kAUName);
        const std::string* maker = entry::text(e, entry::kManuName);
        keys.push_back({isInstalled(e), entry::resultCode(e),
            QString::fromStdString(maker != nullptr ? *maker : std::string()).toCaseFolded(),
            QString::fromStdString(name != nullptr ? *name : std::string()).toCaseFolded()});
    }
    return keys;
}

enum class ReadyOrder { byMaker, byName, byResult };

// A stable sort of the stock rows by ready keys, then one stock model reset, layout and paint.
void readySort(Studio& s, const std::vector<ReadyKeys>& keys, ReadyOrder by)
{
    std::vector<std::uint32_t> order = s.stock->order();
    std::stable_sort(order.begin(), order.end(), [&keys, by](std::uint32_t a, std::uint32_t b) {
        const ReadyKeys& ka = keys[a];
        const ReadyKeys& kb = keys[b];
        if (by == ReadyOrder::byResult) {
            if (ka.installed != kb.installed)
                return kb.installed;
            if (ka.code != kb.code)
                return ka.code < kb.code;
        }
        if (by != ReadyOrder::byName)
            if (const int makers = ka.maker.compare(kb.maker))
                return makers < 0;
        return ka.name.compare(kb.name) < 0;
    });
    s.stock->resetOrder(std::move(order));
    settle();
}

void save(Studio& s)
{
    const std::string folder = s.home + "/save";
    std::filesystem::create_directories(folder);
    if (cache::writeCacheAndChecksum(xmlData.get(), folder + "/cache.plist", folder + "/checksum")) {
        std::fprintf(stderr, "the save failed\n");
        std::exit(1);
    }
}

// The same bytes written once with fdatasync, and their MD5.
void writeAndDigest(Studio& s)
{
    const std::string path = s.home + "/raw-write";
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
}

// One arrow-key move in a view, down and up in turns from the middle row, as a user steps
// through the table; with accessibility on, the view's focus and selection events and what a
// screen reader asks of the cell they name are part of it.
std::function<void()> arrowKeyMove(QTreeView& view)
{
    view.window()->activateWindow();
    view.setFocus();
    const QModelIndex middle = view.model()->index(view.model()->rowCount() / 2, 1);
    view.setCurrentIndex(middle);
    view.scrollTo(middle);
    settle();
    auto down = std::make_shared<bool>(true);
    return [&view, down] {
        const Qt::Key key = *down ? Qt::Key_Down : Qt::Key_Up;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        QApplication::sendEvent(&view, &release);
        settle();
        *down = !*down;
    };
}

// A typed character in a line edit, then its removal: two filter passes, the seconds of one.
void typeAndErase(QLineEdit& field)
{
    for (const Qt::Key key : {Qt::Key_E, Qt::Key_Backspace}) {
        const QString text = key == Qt::Key_E ? QStringLiteral("e") : QString();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(&field, &press);
        QApplication::sendEvent(&field, &release);
        settle();
    }
}

bench::PairOptions gOptions;

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    gOptions = bench::takePairOptions(argc, argv);
    bench::initialize(argc, argv, &gEntries);
    const int pairs = gOptions.pairs > 0 ? gOptions.pairs : (gEntries >= 100000 ? 5 : 9);
    // On a desktop with accessibility, Qt turns it on once it has reached the bus.
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        QElapsedTimer waited;
        waited.start();
        while (!QAccessible::isActive() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    Studio& s = studio();
    std::fprintf(stderr, "accessibility %s\n", QAccessible::isActive() ? "on" : "off");
    const std::string at = " at " + std::to_string(gEntries);
    const auto figure = [&](const std::string& name, const bench::Run& ours, const bench::Run& reference,
                            const char* goal) {
        if (gOptions.runs(name))
            bench::printPaired(name + at, bench::runPaired(ours, reference, pairs), goal);
    };

    const std::vector<ReadyKeys> keys = readyKeys(s);
    figure("header click, sort by name / ready keys, stable_sort, stock reset",
        sample([&] { s.clickHeader("manu"); }, [&] { s.clickHeader("name"); }, 1),
        sample([&] { readySort(s, keys, ReadyOrder::byMaker); },
            [&] { readySort(s, keys, ReadyOrder::byName); }, 1),
        "<= 1.5");
    figure("header click, sort by result (all installed) / the same",
        sample([&] { s.clickHeader("name"); }, [&] { s.clickHeader("comp"); }, 1),
        sample([&] { readySort(s, keys, ReadyOrder::byName); },
            [&] { readySort(s, keys, ReadyOrder::byResult); }, 1),
        "<= 1.5");
    const auto noSortClick = [&] { s.clickHeader("vers"); };
    const auto viewportUpdate = [&] {
        s.stockTree->viewport()->update();
        settle();
    };
    figure("header click without sort (vers) / viewport update", repeated(noSortClick, timesFor(noSortClick)),
        repeated(viewportUpdate, timesFor(viewportUpdate)), "<= 2");
    const auto reload = [&] {
        s.view().reloadData();
        settle();
    };
    const auto stockReset = [&] {
        s.stock->resetOrder(s.stock->order());
        settle();
    };
    figure("reloadData / stock model reset", repeated(reload, timesFor(reload)),
        repeated(stockReset, timesFor(stockReset)), "<= 1.5");
    figure(
        "save / the same bytes written with fdatasync, and their MD5",
        [&] { return bench::timed([&] { save(s); }); },
        [&] { return bench::timed([&] { writeAndDigest(s); }); }, "<= 1.5");
    if (auto* field = s.tree->window()->findChild<QLineEdit*>(QStringLiteral("filterField"))) {
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(s.stock);
        proxy.setFilterKeyColumn(-1);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        QLineEdit stockField;
        QObject::connect(
            &stockField, &QLineEdit::textChanged, &proxy, &QSortFilterProxyModel::setFilterFixedString);
        s.stockTree->setModel(&proxy);
        figure(
            "one filter keystroke / QSortFilterProxyModel over the same rows",
            [&] { return bench::timed([&] { typeAndErase(*field); }) / 2; },
            [&] { return bench::timed([&] { typeAndErase(stockField); }) / 2; }, "ours < 50 ms at 100,000");
        s.stockTree->setModel(s.stock);
    }
    // bench/run runs the moves again on a desktop with an accessibility bus and a listener.
    const std::function<void()> ourMove = arrowKeyMove(*s.tree);
    const std::function<void()> stockMove = arrowKeyMove(*s.stockTree);
    const int moves = std::max(timesFor(ourMove), timesFor(stockMove));
    figure(QAccessible::isActive() ? "arrow-key move, accessibility on / stock view"
                                   : "arrow-key move, accessibility off / stock view",
        repeated(ourMove, moves), repeated(stockMove, moves),
        QAccessible::isActive() ? "ours <= 16 ms" : "-");
    gStudio.reset();
    return 0;
}
