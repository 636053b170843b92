// SPDX-License-Identifier: MIT
#pragma once
// What reaches the layout's owner while runWhileAnimating waits for its work. The wait's filter
// holds back input events only; an assistive tool's action, a timer or a queued call still runs
// in the wait's local loop. So every path from a control to the owner (a control's action, a
// cell's edit, a header click, a sheet's answer) asks here first: during the wait, only the
// modal window shown for it (the wait window with its Stop) reaches the owner.

#include <QObject>

#include <functional>

namespace toolkit {

// False while work is awaited, unless origin lies in the modal window shown for the wait.
bool reachesOwner(const QObject* origin);

enum class HeldDuringWait {
    // A press acts at once or never, as a click during the wait does.
    Dropped,
    // A control that already shows its new value (a typed text, a toggled box, a sheet that
    // closed): the owner hears of it once the work is done, so that the two agree again.
    UntilDone,
};

// Calls call at once when origin reaches the owner, otherwise as held says.
void callOwner(QObject* origin, HeldDuringWait held, std::function<void()> call);

// Queues the calls held until the work was done; the end of the outermost wait calls it.
void releaseHeldCalls();

}  // namespace toolkit
