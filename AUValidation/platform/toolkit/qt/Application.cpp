// SPDX-License-Identifier: MIT
#include "Application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QTranslator>

#include <cstdio>

#include "ApplicationState.h"
#include "Bundle.h"

namespace toolkit {
namespace {

struct ApplicationState {
    ApplicationDelegate* delegate = nullptr;
    bool terminateRequested = false;
    bool inMainLoop = false;
    bool waitingForWork = false;
    std::optional<std::string> bundlePathOverride;
};

ApplicationState& state()
{
    static ApplicationState shared;
    return shared;
}

bool anyWindowShown()
{
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            return true;
    return false;
}

// The user's language first, then English; false when the folder has neither.
bool loadTranslation(QTranslator& translator, const QString& resources)
{
    return translator.load(QLocale(), QStringLiteral("Localizable"), QStringLiteral("_"), resources)
        || translator.load(QStringLiteral("Localizable_en"), resources);
}

std::vector<std::string> layoutFilesIn(const QString& resources)
{
    std::vector<std::string> paths;
    const QDir folder(resources);
    for (const QString& name : folder.entryList({QStringLiteral("*.ui")}, QDir::Files, QDir::Name)) {
        paths.push_back(folder.filePath(name).toStdString());
    }
    return paths;
}

// The windows' icon: the resources folder's images named after the application, one per size
// ("AUValidation.png", "AUValidation-32.png"); the desktop's theme icon of that name otherwise.
void loadWindowIcon(const QString& resources)
{
    QIcon icon;
    const QDir folder(resources);
    const QString name = QCoreApplication::applicationName();
    for (const QString& file : folder.entryList({name + QStringLiteral("*.png")}, QDir::Files, QDir::Name))
        icon.addFile(folder.filePath(file));
    if (icon.isNull())
        icon = QIcon::fromTheme(name);
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
}

// Said on stderr and, where a user can see windows, in a window of its own: started from the
// desktop's menu, the utility has no terminal to say it in.
int failToOpen(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    if (QGuiApplication::platformName() == QLatin1String("offscreen")
        || QGuiApplication::platformName() == QLatin1String("minimal"))
        return 1;
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
        QCoreApplication::translate("AlertSheet", "The window cannot be opened."), QMessageBox::Ok);
    box.setInformativeText(why);
    box.exec();
    return 1;
}

}  // namespace

void setApplicationDelegate(ApplicationDelegate* delegate)
{
    state().delegate = delegate;
}
ApplicationDelegate* applicationDelegate()
{
    return state().delegate;
}
bool isWaitingForWork()
{
    return state().waitingForWork;
}
void setWaitingForWork(bool waiting)
{
    state().waitingForWork = waiting;
}

int applicationMain(int argc, char** argv, const std::function<std::unique_ptr<NibOwner>()>& makeOwner)
{
    QApplication app(argc, argv);
    // Only terminate() ends the application; closing the last window does not.
    QApplication::setQuitOnLastWindowClosed(false);

    const std::string bundlePath = applicationBundlePath();
    const QString resources
        = bundlePath.empty() ? QString() : QString::fromStdString(bundle::resourcesFolderOf(bundlePath));
    // Named after the bundle, not after the command that started it (a link such as
    // /usr/bin/auvalidation): the windows' class is what desktop entries and window managers
    // match.
    if (!bundlePath.empty())
        QApplication::setApplicationName(QFileInfo(QString::fromStdString(bundlePath)).completeBaseName());
    QTranslator translator;
    QTranslator qtTranslator;
    if (!resources.isEmpty() && loadTranslation(translator, resources)) {
        QApplication::installTranslator(&translator);
        // Qt's own texts (a text field's context menu) in the same language as ours.
        if (qtTranslator.load(QStringLiteral("qtbase_") + translator.language(),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(&qtTranslator);
    }

    if (!resources.isEmpty())
        loadWindowIcon(resources);

    const std::vector<std::string> layouts
        = resources.isEmpty() ? std::vector<std::string>() : layoutFilesIn(resources);
    if (layouts.empty()) {
        if (bundlePath.empty())
            return failToOpen(QCoreApplication::translate(
                "AlertSheet", "no application bundle, so no window layouts to load"));
        return failToOpen(
            QCoreApplication::translate("AlertSheet", "%1: no window layouts (*.ui) in this folder")
                .arg(resources));
    }
    std::unique_ptr<NibOwner> owner = makeOwner ? makeOwner() : nullptr;
    if (!owner) {
        std::fprintf(stderr, "no owner for the window layouts\n");
        return 1;
    }
    std::unique_ptr<Nib> nib = loadNib(layouts, *owner);
    if (!nib)
        return failToOpen(QCoreApplication::translate(
            "AlertSheet", "%1: a window layout (*.ui) in this folder cannot be read")
                              .arg(resources));
    // Without a window shown at launch nothing could ever end the application.
    if (!terminateWasRequested() && !anyWindowShown()) {
        nib.reset();
        owner.reset();
        return failToOpen(QCoreApplication::translate(
            "AlertSheet", "%1: the main window's layout is missing from this folder")
                              .arg(resources));
    }

    int status = 0;
    if (!terminateWasRequested()) {
        state().inMainLoop = true;
        status = QApplication::exec();
        state().inMainLoop = false;
    }
    nib.reset();  // the layout refers to its owner, not the other way round
    owner.reset();
    return status;
}

int commandLineMain(int argc, char** argv, const std::function<int()>& work)
{
    QCoreApplication app(argc, argv);
    const std::string bundlePath = applicationBundlePath();
    if (!bundlePath.empty())
        QCoreApplication::setApplicationName(
            QFileInfo(QString::fromStdString(bundlePath)).completeBaseName());
    QTranslator translator;
    if (!bundlePath.empty()
        && loadTranslation(translator, QString::fromStdString(bundle::resourcesFolderOf(bundlePath))))
        QCoreApplication::installTranslator(&translator);
    return work ? work() : 0;
}

void terminate(Object*)
{
    ApplicationState& shared = state();
    if (shared.delegate != nullptr) {
        Object notification;
        shared.delegate->applicationWillTerminate(&notification);
    }
    shared.terminateRequested = true;
    // Leaves every running event loop, a local one of runWhileAnimating included. Outside the
    // main loop (tests) it must not be called: Qt would end every later local loop at once.
    if (shared.inMainLoop)
        QCoreApplication::exit(0);
}

bool terminateWasRequested()
{
    return state().terminateRequested;
}
void resetTerminateRequest()
{
    state().terminateRequested = false;
}

std::string localizedString(std::string_view key)
{
    const std::string text(key);
    return QCoreApplication::translate("Localizable", text.c_str()).toStdString();
}

std::string applicationBundlePath()
{
    const ApplicationState& shared = state();
    if (shared.bundlePathOverride)
        return *shared.bundlePathOverride;
    return bundle::mainBundlePath().value_or(std::string());
}

void setApplicationBundlePath(std::string path)
{
    state().bundlePathOverride = std::move(path);
}

bool launchApplication(const std::string& executablePath)
{
    return QProcess::startDetached(QString::fromStdString(executablePath), {});
}

}  // namespace toolkit
