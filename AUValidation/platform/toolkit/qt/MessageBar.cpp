// SPDX-License-Identifier: MIT
#include "MessageBar.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPalette>

namespace toolkit {

namespace {

// Follows the parts' own showing and hiding: the owner shows or hides a part, never the bar.
class BarVisibility : public QObject {
public:
    // The bar is the filter's QObject parent and deletes it, so no caller keeps the pointer.
    explicit BarVisibility(QFrame& bar) : QObject(&bar), mBar(bar) { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends these two on a part's own show or hide even while the bar is hidden; a plain
        // Show event would not come then, and the bar could not reappear.
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            update();
        return QObject::eventFilter(watched, event);
    }

    void update()
    {
        bool anyShown = false;
        // isHidden() reads the part's own flag. isVisible() would be false for every part of a
        // hidden bar and keep it hidden for good. A bar without parts ends up hidden.
        for (const QWidget* part : mBar.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            anyShown = anyShown || !part->isHidden();
        mBar.setVisible(anyShown);
    }

private:
    QFrame& mBar;
};

}  // namespace

void makeMessageBar(QFrame& bar)
{
    bar.setFrameShape(QFrame::StyledPanel);
    bar.setAutoFillBackground(true);
    // A tint of the selection colour over the window's, which keeps the text readable in light
    // and dark themes alike.
    QPalette palette = bar.palette();
    const QColor window = palette.color(QPalette::Window);
    const QColor accent = palette.color(QPalette::Highlight);
    // The weights add up to 100, so a channel stays within 0 to 255: window 240 and accent 40 give
    // (20400 + 600) / 100 = 210.
    const auto mix = [&](int w, int a) { return (w * 85 + a * 15) / 100; };
    palette.setColor(QPalette::Window,
        QColor(mix(window.red(), accent.red()), mix(window.green(), accent.green()),
            mix(window.blue(), accent.blue())));
    bar.setPalette(palette);
    if (auto* box = qobject_cast<QBoxLayout*>(bar.layout())) {
        box->setContentsMargins(8, 4, 4, 4);
        box->setSpacing(6);
        // Spacers and nested layouts have no widget here; the cast then yields null and they are
        // skipped.
        for (int i = 0; i < box->count(); ++i)
            if (auto* label = qobject_cast<QLabel*>(box->itemAt(i)->widget()))
                box->setStretchFactor(label, 1);
    }
    bar.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* visibility = new BarVisibility(bar);
    for (QWidget* part : bar.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QAbstractButton*>(part) != nullptr)
            part->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        else if (auto* label = qobject_cast<QLabel*>(part))
            label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        part->installEventFilter(visibility);
    }
    // Parts hidden before the filter was installed sent it no event, so the starting state is
    // worked out once here.
    visibility->update();
}

}  // namespace toolkit
