// SPDX-License-Identifier: MIT
#include "Workspace.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace toolkit {

// Passes std::string text and paths to Qt's desktop services: the URL opener, a file manager on
// the session bus and the clipboard. showItemsInFileManager builds its bus arguments with
// fileURLWithPath; the other functions stand alone. No state is kept between calls, and without a
// clipboard a copy does nothing and a paste gives an empty string.
std::string fileURLWithPath(const std::string& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
}

bool openURL(const std::string& url)
{
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

bool showItemsInFileManager(const std::vector<std::string>& paths)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || paths.empty())
        return false;
    QStringList uris;
    for (const std::string& path : paths)
        uris.push_back(QString::fromStdString(fileURLWithPath(path)));
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    // ShowItems takes a string list and then one string, so the second argument is sent even
    // though it is empty.
    call << uris << QString();
    // A file manager started by the bus for this call answers within moments; the window
    // waits no longer than that for one that never comes.
    constexpr int kAnswerTimeoutMs = 5000;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kAnswerTimeoutMs);
    // An error or a timeout comes back as another message type, so both give false.
    return reply.type() == QDBusMessage::ReplyMessage;
}

void copyToPasteboard(const std::string& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(text));
}

std::string pasteboardText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr ? clipboard->text().toStdString() : std::string();
}

}  // namespace toolkit
