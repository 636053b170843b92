// SPDX-License-Identifier: MIT
#pragma once
// Colours that stay readable: a disabled cell's text is dimmed only as far as it keeps a
// contrast of 4.5:1 (the common legibility floor) against every background it is drawn on.

#include <QColor>

#include <initializer_list>

namespace toolkit {

inline constexpr double kReadableContrast = 4.5;

// The contrast ratio of two colours, from 1 (same luminance) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// Text half-way between `text` and `background`, moved back towards `text` until it is readable
// on every one of `backgrounds`; `text` itself when even that is not.
QColor dimmedTextColor(
    const QColor& text, const QColor& background, std::initializer_list<QColor> backgrounds);

// A red for text that must stand out, as dark (on a light background) or as light (on a dark
// one) as it must be to keep the readable contrast on that background.
QColor readableAlertColor(const QColor& background);

}  // namespace toolkit
