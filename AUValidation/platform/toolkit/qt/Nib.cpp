// SPDX-License-Identifier: MIT
#include "Nib.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTextEdit>
#include <QTreeView>
#include <QUiLoader>
#include <QWindow>

#include <cstdio>
#include <map>

#include "Application.h"
#include "ApplicationState.h"
#include "DialogAccessible.h"
#include "MessageBar.h"
#include "OwnerGate.h"
#include "QtBacked.h"
#include "QtButton.h"
#include "QtOutlineView.h"
#include "QtProgressIndicator.h"
#include "QtTextField.h"
#include "QtTextView.h"
#include "QtWindow.h"

namespace toolkit {
namespace {

// A menu item or other action that sends an action but is no outlet kind of its own.
class ActionItem : public Object { };

// The user asked to close a window (its close button or one of its close shortcuts). A window
// manager's close request is no input event, so the local loop of runWhileAnimating would pass
// it on; the owner must not act in the middle of the work, except through the modal window
// shown for it (closing the wait window stops the work).
void requestClose(NibOwner& owner, const std::string& action, Object* window, const QWidget* top)
{
    if (reachesOwner(top))
        owner.performAction(action, window);
}

// Turns the user's closing of a window into the window's close action; the owner decides
// whether the window really goes.
class CloseActionFilter : public QObject {
public:
    CloseActionFilter(NibOwner& owner, std::string action, Object* window)
        : mOwner(owner), mAction(std::move(action)), mWindow(window)
    { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        event->ignore();
        requestClose(mOwner, mAction, mWindow, qobject_cast<const QWidget*>(watched));
        return true;
    }

private:
    NibOwner& mOwner;
    std::string mAction;
    Object* mWindow;
};

// A field the user types a filter into: Escape with text in it clears the text and hands the
// keyboard to the window's "initialFocus" control, as search fields do, wherever the keyboard is
// in the window; with the field empty Escape does nothing (it never closes the window: one
// Escape too many after a dialog must not quit). "focusShortcut" reaches the field.
class SearchFieldFilter : public QObject {
public:
    explicit SearchFieldFilter(QLineEdit* field) : QObject(field), mField(field)
    {
        field->installEventFilter(this);
        auto* escape = new QShortcut(
            QKeySequence(Qt::Key_Escape), field->window(), nullptr, nullptr, Qt::WindowShortcut);
        QObject::connect(escape, &QShortcut::activated, field, [this] { clearField(); });
        const QString keys = field->property("focusShortcut").toString();
        if (keys.isEmpty())
            return;
        auto* shortcut
            = new QShortcut(QKeySequence(keys), field->window(), nullptr, nullptr, Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, field, [field] {
            field->setFocus(Qt::ShortcutFocusReason);
            field->selectAll();
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool escape = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
        if (watched != mField || !escape || mField->text().isEmpty())
            return QObject::eventFilter(watched, event);
        // Taking the override keeps the window's Escape shortcut from seeing the key.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            clearField();
        return true;
    }

private:
    void clearField()
    {
        if (mField->text().isEmpty())
            return;
        mField->clear();
        const QString focusName = mField->window()->property("initialFocus").toString();
        if (auto* next = focusName.isEmpty() ? nullptr : mField->window()->findChild<QWidget*>(focusName))
            next->setFocus(Qt::OtherFocusReason);
    }

    QLineEdit* mField;
};

std::vector<std::unique_ptr<TableColumn>> columnsOf(const QTreeView& view)
{
    const QStringList identifiers = view.property("columnIdentifiers").toString().split(u',');
    const QStringList titles = view.property("columnTitles").toString().split(u',');
    std::vector<std::unique_ptr<TableColumn>> columns;
    for (qsizetype i = 0; i < identifiers.size(); ++i) {
        const QString identifier = identifiers[i].trimmed();
        if (identifier.isEmpty())
            continue;
        const QString title = i < titles.size() ? titles[i].trimmed() : QString();
        columns.push_back(std::make_unique<TableColumn>(identifier.toStdString(), title.toStdString()));
    }
    return columns;
}

// "columnWidths" (comma-separated pixels, in the order of "columnIdentifiers") sizes the
// columns; a missing or unreadable width leaves Qt's default.
void applyColumnWidths(QTreeView& view)
{
    const QStringList widths = view.property("columnWidths").toString().split(u',', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < widths.size(); ++i) {
        bool ok = false;
        const int width = widths[i].trimmed().toInt(&ok);
        if (ok && width > 0)
            view.header()->resizeSection(static_cast<int>(i), width);
    }
}

class LoadedNib : public Nib {
public:
    ~LoadedNib() override
    {
        if (mDelegate != nullptr && applicationDelegate() == mDelegate)
            setApplicationDelegate(nullptr);
        mFilters.clear();
        mObjects.clear();  // before the widgets they stand for
        mTopLevels.clear();
    }

    Object* objectNamed(std::string_view name) const override
    {
        const auto found = mNamed.find(name);
        return found == mNamed.end() ? nullptr : found->second;
    }

    void adopt(std::unique_ptr<QWidget> topLevel) { mTopLevels.push_back(std::move(topLevel)); }
    const std::vector<std::unique_ptr<QWidget>>& topLevels() const { return mTopLevels; }

    template <typename T, typename... Args> T* make(Args&&... args)
    {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = object.get();
        mObjects.push_back(std::move(object));
        return raw;
    }

    void name(const QString& name, Object* object)
    {
        if (!name.isEmpty())
            mNamed.emplace(name.toStdString(), object);
    }

    void addFilter(std::unique_ptr<QObject> filter) { mFilters.push_back(std::move(filter)); }

    // A name in a layout that the owner does not know: said once on stderr, and kept.
    void reportUnknown(const std::string& file, const char* kind, const std::string& name)
    {
        std::string line = file + ": the owner has no " + kind + " named \"" + name + "\"";
        std::fprintf(stderr, "%s\n", line.c_str());
        mUnknown.push_back(std::move(line));
    }
    std::vector<std::string> unknownNames() const override { return mUnknown; }
    void registerDelegate(ApplicationDelegate* delegate)
    {
        mDelegate = delegate;
        setApplicationDelegate(delegate);
    }

private:
    std::vector<std::unique_ptr<QWidget>> mTopLevels;  // destroyed last
    std::vector<std::unique_ptr<Object>> mObjects;
    std::vector<std::unique_ptr<QObject>> mFilters;
    std::map<std::string, Object*, std::less<>> mNamed;
    ApplicationDelegate* mDelegate = nullptr;
    std::vector<std::string> mUnknown;
};

std::string actionOf(const QObject& object)
{
    return object.property("action").toString().toStdString();
}

// The outlet object for a widget of a known kind; null for any other widget.
Object* outletFor(LoadedNib& nib, QWidget* widget, NibOwner& owner)
{
    // The text field inside a spin box is part of the spin box's outlet.
    if (qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) != nullptr)
        return nullptr;
    if (auto* tree = qobject_cast<QTreeView*>(widget)) {
        auto* view = nib.make<QtOutlineView>(tree, columnsOf(*tree));
        applyColumnWidths(*tree);
        // "stretchColumn" names the column that takes the window's spare width.
        // It keeps room for its texts: "shrinkColumn" gives way first when the window is narrow,
        // then the table scrolls sideways.
        const std::string stretch = tree->property("stretchColumn").toString().toStdString();
        const std::string shrink = tree->property("shrinkColumn").toString().toStdString();
        view->setStretchColumn(view->columnWithIdentifier(stretch), view->columnWithIdentifier(shrink));
        // "sortableColumns" names the columns whose header sorts; the others' are no buttons.
        if (const QVariant sortable = tree->property("sortableColumns"); sortable.isValid()) {
            std::vector<std::string> identifiers;
            for (const QString& identifier : sortable.toString().split(u',', Qt::SkipEmptyParts))
                identifiers.push_back(identifier.trimmed().toStdString());
            view->setSortableColumns(identifiers);
        }
        // "rowTitleColumn" names the column whose text names each row for assistive tools.
        const std::string rowTitle = tree->property("rowTitleColumn").toString().toStdString();
        if (const int at = view->columnWithIdentifier(rowTitle); !rowTitle.empty() && at >= 0)
            view->model()->setRowTitleColumn(tree->header()->logicalIndex(at));
        if (auto* dataSource = dynamic_cast<OutlineViewDataSource*>(&owner))
            view->setDataSource(dataSource);
        if (auto* delegate = dynamic_cast<OutlineViewDelegate*>(&owner))
            view->setDelegate(delegate);
        view->setActionValidator(
            [&owner](const QAction& item) { return owner.isActionEnabled(actionOf(item)); });
        if (const std::string doubleAction = tree->property("doubleAction").toString().toStdString();
            !doubleAction.empty())
            view->setDoubleAction([&owner, doubleAction, view] { owner.performAction(doubleAction, view); });
        return view;
    }
    if (qobject_cast<QAbstractButton*>(widget) != nullptr)
        return nib.make<QtButton>(widget);
    if (auto* bar = qobject_cast<QProgressBar*>(widget))
        return nib.make<QtProgressIndicator>(bar);
    if (qobject_cast<QPlainTextEdit*>(widget) != nullptr || qobject_cast<QTextEdit*>(widget) != nullptr)
        return nib.make<QtTextView>(widget);
    if (qobject_cast<QLabel*>(widget) != nullptr || qobject_cast<QLineEdit*>(widget) != nullptr
        || qobject_cast<QSpinBox*>(widget) != nullptr)
        return nib.make<QtTextField>(widget);
    return nullptr;
}

void bindAction(QObject* control, Object* sender, NibOwner& owner)
{
    const std::string action = actionOf(*control);
    if (action.empty())
        return;
    const auto send = [&owner, action, sender] { owner.performAction(action, sender); };
    // A control that keeps a value (a check box, a text) already shows the change; a press
    // does not.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QObject::connect(button, &QAbstractButton::clicked, button, [button, send] {
            callOwner(
                button, button->isCheckable() ? HeldDuringWait::UntilDone : HeldDuringWait::Dropped, send);
        });
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(field, &QLineEdit::textChanged, field,
            [field, send] { callOwner(field, HeldDuringWait::UntilDone, send); });
        new SearchFieldFilter(field);
    } else if (auto* number = qobject_cast<QSpinBox*>(control)) {
        QObject::connect(number, &QSpinBox::valueChanged, number,
            [number, send] { callOwner(number, HeldDuringWait::UntilDone, send); });
    } else if (auto* item = qobject_cast<QAction*>(control)) {
        QObject::connect(item, &QAction::triggered, item, [item, send] {
            callOwner(item, item->isCheckable() ? HeldDuringWait::UntilDone : HeldDuringWait::Dropped, send);
        });
    }
}

struct PendingOutlet {
    QString name;
    Object* object;
    const std::string* file;  // the layout it comes from
};

void checkAction(LoadedNib& nib, const NibOwner& owner, const std::string& action, const std::string& file)
{
    if (!action.empty() && !owner.respondsToAction(action))
        nib.reportUnknown(file, "action", action);
}

void bindWindow(LoadedNib& nib, QWidget* top, const std::string& file, NibOwner& owner,
    std::vector<PendingOutlet>& outlets)
{
    keepInScreen(*top);
    if (top->windowModality() != Qt::NonModal)
        markModalForAssistiveTools(*top);
    auto* window = nib.make<QtWindow>(top);
    nib.name(top->objectName(), window);
    if (!top->objectName().isEmpty())
        outlets.push_back({top->objectName(), window, &file});
    const std::string closeAction = top->property("closeAction").toString().toStdString();
    checkAction(nib, owner, closeAction, file);
    // Without a close action, "closeShortcuts" simply put the window away.
    if (closeAction.empty()) {
        const QStringList keys = top->property("closeShortcuts").toString().split(u',', Qt::SkipEmptyParts);
        for (const QString& key : keys) {
            auto* shortcut
                = new QShortcut(QKeySequence(key.trimmed()), top, nullptr, nullptr, Qt::WindowShortcut);
            QObject::connect(shortcut, &QShortcut::activated, top, [window] { window->close(); });
        }
    }
    if (!closeAction.empty()) {
        auto filter = std::make_unique<CloseActionFilter>(owner, closeAction, window);
        top->installEventFilter(filter.get());
        nib.addFilter(std::move(filter));
        // "closeShortcuts" (comma-separated key sequences) close the window as its close button does.
        const QStringList keys = top->property("closeShortcuts").toString().split(u',', Qt::SkipEmptyParts);
        for (const QString& key : keys) {
            auto* shortcut
                = new QShortcut(QKeySequence(key.trimmed()), top, nullptr, nullptr, Qt::WindowShortcut);
            QObject::connect(shortcut, &QShortcut::activated, top,
                [&owner, closeAction, window, top] { requestClose(owner, closeAction, window, top); });
        }
    }
    for (auto* bar : top->findChildren<QFrame*>())
        if (bar->property("messageBar").toBool())
            makeMessageBar(*bar);
    // Binding a widget may replace parts of it (an outline view gets its own header): the
    // parts found before that are not visited once gone.
    std::vector<QPointer<QWidget>> children;
    for (QWidget* child : top->findChildren<QWidget*>())
        children.emplace_back(child);
    for (const QPointer<QWidget>& found : children) {
        QWidget* child = found.data();
        if (child == nullptr)
            continue;
        Object* outlet = outletFor(nib, child, owner);
        if (outlet == nullptr)
            continue;
        nib.name(child->objectName(), outlet);
        // Only push buttons are button outlets; other buttons may still send actions.
        const bool isOutletKind = qobject_cast<QAbstractButton*>(child) == nullptr
            || qobject_cast<QPushButton*>(child) != nullptr;
        if (isOutletKind && !child->objectName().isEmpty())
            outlets.push_back({child->objectName(), outlet, &file});
        checkAction(nib, owner, actionOf(*child), file);
        bindAction(child, outlet, owner);
    }
    for (QAction* item : top->findChildren<QAction*>()) {
        if (actionOf(*item).empty())
            continue;
        checkAction(nib, owner, actionOf(*item), file);
        Object* sender = nib.make<ActionItem>();
        nib.name(item->objectName(), sender);
        bindAction(item, sender, owner);
    }
}

// "transientFor" names the window that this one belongs to: it is shown as that window's dialog
// (no task-bar entry of its own, kept above it by the window manager) and centred over it.
void makeTransient(LoadedNib& nib, QWidget& top)
{
    const QString parentName = top.property("transientFor").toString();
    if (parentName.isEmpty())
        return;
    auto* window = dynamic_cast<QtWindow*>(nib.objectNamed(top.objectName().toStdString()));
    QWidget* parent = widgetOf(nib.objectNamed(parentName.toStdString()));
    if (window == nullptr || parent == nullptr || !parent->isWindow() || parent == &top)
        return;
    top.setWindowFlag(Qt::Dialog, true);
    // "maximizable" false: a title and a close button only, as a dialog that informs has.
    if (top.property("maximizable").isValid() && !top.property("maximizable").toBool())
        top.setWindowFlags(
            Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    exposeAsDialog(top);
    top.winId();
    parent->winId();
    if (top.windowHandle() != nullptr && parent->windowHandle() != nullptr)
        top.windowHandle()->setTransientParent(parent->windowHandle());
    window->setTransientParent(parent);
}

}  // namespace

std::unique_ptr<Nib> loadNib(const std::vector<std::string>& uiFilePaths, NibOwner& owner)
{
    auto nib = std::make_unique<LoadedNib>();
    // The layouts use Qt's own widgets only. A loader loads Designer's widget plugins from the
    // library paths as it is made (the Quick widget's brings QML and the network stack with
    // it), which only slows every start: it is made while Qt knows no library paths.
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    QUiLoader loader;
    QCoreApplication::setLibraryPaths(libraryPaths);
    for (const std::string& path : uiFilePaths) {
        QFile file(QString::fromStdString(path));
        std::unique_ptr<QWidget> top(file.open(QIODevice::ReadOnly) ? loader.load(&file) : nullptr);
        if (!top) {
            std::fprintf(stderr, "%s: cannot load the window layout\n", path.c_str());
            return nullptr;
        }
        nib->adopt(std::move(top));
    }

    std::vector<PendingOutlet> outlets;
    for (std::size_t i = 0; i < nib->topLevels().size(); ++i)
        bindWindow(*nib, nib->topLevels()[i].get(), uiFilePaths[i], owner, outlets);
    for (const auto& top : nib->topLevels())
        makeTransient(*nib, *top);
    for (const PendingOutlet& outlet : outlets) {
        const std::string name = outlet.name.toStdString();
        if (!owner.connectOutlet(name, outlet.object))
            nib->reportUnknown(*outlet.file, "outlet", name);
    }
    if (auto* delegate = dynamic_cast<ApplicationDelegate*>(&owner))
        nib->registerDelegate(delegate);

    owner.awakeFromNib();

    for (const auto& top : nib->topLevels()) {
        if (top->property("visibleAtLaunch").toBool()) {
            // "initialFocus" names the control that has the keyboard when the window opens.
            const QString focusName = top->property("initialFocus").toString();
            if (auto* focus = focusName.isEmpty() ? nullptr : top->findChild<QWidget*>(focusName))
                focus->setFocus(Qt::OtherFocusReason);
            fitIntoScreen(*top);
            top->show();
            fitIntoScreen(*top);
            top->raise();
            top->activateWindow();
        }
    }
    return nib;
}

}  // namespace toolkit
