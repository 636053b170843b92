// SPDX-License-Identifier: MIT
#include "ReadableColor.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

// Finds text colours that reach a wanted contrast by trying mixes in small steps. Each sRGB
// channel is made linear here, the channels are weighted into a luminance, and contrastRatio
// compares two luminances; dimmedTextColor and readableAlertColor return the first mix that
// passes.
static double channelLuminance(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

static double relativeLuminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * channelLuminance(rgb.redF()) + 0.7152 * channelLuminance(rgb.greenF())
        + 0.0722 * channelLuminance(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Putting the lighter colour on top makes the order of arguments irrelevant, and 0.05 keeps
    // black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

static QColor mix(const QColor& from, const QColor& to, double towards)
{
    // Colours may be held in another model, as the HSL red below is, so both are converted before
    // their channels are mixed. Alpha is dropped: the result is opaque.
    const QColor f = from.toRgb();
    const QColor t = to.toRgb();
    return QColor::fromRgbF(static_cast<float>(f.redF() + (t.redF() - f.redF()) * towards),
        static_cast<float>(f.greenF() + (t.greenF() - f.greenF()) * towards),
        static_cast<float>(f.blueF() + (t.blueF() - f.blueF()) * towards));
}

QColor dimmedTextColor(
    const QColor& text, const QColor& background, std::initializer_list<QColor> backgrounds)
{
    // Starts at the most dimmed mix, so the first that passes is the faintest readable one. With
    // no backgrounds given, the half-way mix passes at once.
    for (double towardsBackground = 0.5; towardsBackground > 0.0; towardsBackground -= 0.05) {
        const QColor candidate = mix(text, background, towardsBackground);
        const bool readable = std::all_of(backgrounds.begin(), backgrounds.end(),
            [&](const QColor& on) { return contrastRatio(candidate, on) >= kReadableContrast; });
        if (readable)
            return candidate;
    }
    return text;
}

QColor readableAlertColor(const QColor& background)
{
    const bool darkBackground = background.toHsl().lightnessF() < 0.5;
    // From a clear red towards black or white until it reads on the background.
    const QColor red = QColor::fromHsl(0, 200, 128);
    const QColor end = darkBackground ? QColor(Qt::white) : QColor(Qt::black);
    for (double towardsEnd = 0.0; towardsEnd <= 1.0; towardsEnd += 0.05) {
        const QColor candidate = mix(red, end, towardsEnd);
        if (contrastRatio(candidate, background) >= kReadableContrast)
            return candidate;
    }
    return end;
}

}  // namespace toolkit
