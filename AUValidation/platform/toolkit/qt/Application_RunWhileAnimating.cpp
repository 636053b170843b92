#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <memory>

#include "Application.h"  // declares runWhileAnimating
#include "ApplicationState.h"

namespace toolkit {

// The main thread waits in a local event loop that leaves out user input: windows keep
// painting and the busy bar keeps moving, and clicks and keys wait until the work is done.
void runWhileAnimating(const std::function<void()>& work)
{
    if (!work)
        return;
    if (QCoreApplication::instance() == nullptr) {
        work();
        return;
    }
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create(work));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // A nested call keeps the outer wait's mark.
    const bool outerWait = isWaitingForWork();
    setWaitingForWork(true);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    setWaitingForWork(outerWait);
    // A terminate() meanwhile leaves the loop early; the work still ends before we return.
    worker->wait();
}

}  // namespace toolkit
