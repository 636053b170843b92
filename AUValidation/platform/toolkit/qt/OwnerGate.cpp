// SPDX-License-Identifier: MIT
#include "OwnerGate.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <vector>

#include "ApplicationState.h"

namespace toolkit {
namespace {

struct HeldCall {
    QPointer<QObject> origin;
    std::function<void()> call;
};

std::vector<HeldCall>& heldCalls()
{
    static std::vector<HeldCall> held;
    return held;
}

}  // namespace

bool reachesOwner(const QObject* origin)
{
    if (!isWaitingForWork())
        return true;
    const QWidget* modal = QApplication::activeModalWidget();
    const auto* widget = qobject_cast<const QWidget*>(origin);
    return modal != nullptr && widget != nullptr && widget->window() == modal;
}

void callOwner(QObject* origin, HeldDuringWait held, std::function<void()> call)
{
    if (reachesOwner(origin)) {
        call();
        return;
    }
    if (held == HeldDuringWait::Dropped || origin == nullptr)
        return;
    // A control's latest value stands for every change it went through meanwhile.
    std::vector<HeldCall>& calls = heldCalls();
    std::erase_if(calls, [origin](const HeldCall& earlier) { return earlier.origin == origin; });
    calls.push_back({origin, std::move(call)});
}

// Each call goes through the gate again: a new wait begun before it runs holds it once more.
// A control destroyed meanwhile takes its call with it.
void releaseHeldCalls()
{
    std::vector<HeldCall> calls;
    calls.swap(heldCalls());
    for (HeldCall& held : calls) {
        QObject* origin = held.origin.data();
        if (origin == nullptr)
            continue;
        QMetaObject::invokeMethod(
            origin,
            [origin, call = std::move(held.call)] { callOwner(origin, HeldDuringWait::UntilDone, call); },
            Qt::QueuedConnection);
    }
}

}  // namespace toolkit
