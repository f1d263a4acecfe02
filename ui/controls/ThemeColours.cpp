// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/ThemeColours.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(double dChannel)
{
    // sRGB channel value (0..1) to linear light, as WCAG 2 defines relative luminance.
    return dChannel <= 0.04045 ? dChannel / 12.92 : std::pow((dChannel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& colour)
{
    // Alpha is ignored; the colours are taken as opaque.
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) + 0.0722 * Linear(colour.blueF());
}

double LeastContrast(const QColor& colour, std::initializer_list<QColor> backgrounds)
{
    // 21 is the highest ratio possible, so with no backgrounds any colour passes.
    double dLeast = 21.0;
    for (const QColor& background : backgrounds)
        dLeast = std::min(dLeast, ContrastRatio(colour, background));
    return dLeast;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double dA = RelativeLuminance(a);
    const double dB = RelativeLuminance(b);
    // Adding 0.05 to both keeps the ratio finite: black on white gives (1 + 0.05) / (0 + 0.05) =
    // 21.
    return (std::max(dA, dB) + 0.05) / (std::min(dA, dB) + 0.05);
}

QColor ReadableOn(const QColor& colour, std::initializer_list<QColor> backgrounds, double dMinRatio)
{
    // A colour that already reaches the ratio is returned unchanged.
    if (LeastContrast(colour, backgrounds) >= dMinRatio)
        return colour;
    // Step the lightness away from the original both ways; the nearer shade
    // that reads well wins, so the colour keeps its meaning.
    const QColor hsl = colour.toHsl();
    constexpr int kSteps = 100;
    // Lightness moves in steps of 0.01; at each distance the darker shade is tried before the
    // lighter.
    for (int nStep = 1; nStep <= kSteps; ++nStep) {
        for (const int nSign : {-1, 1}) {
            const double dLightness = hsl.lightnessF() + nSign * double(nStep) / kSteps;
            // Shades past pure black or white are skipped, and the other direction may still
            // succeed.
            if (dLightness < 0.0 || dLightness > 1.0)
                continue;
            // Whole 8-bit channels, as the list stores its colours.
            const QColor shade(QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(dLightness)).rgb());
            if (LeastContrast(shade, backgrounds) >= dMinRatio)
                return shade;
        }
    }
    const QColor black(Qt::black), white(Qt::white);
    // Ties go to black.
    return LeastContrast(black, backgrounds) >= LeastContrast(white, backgrounds) ? black : white;
}

QColor Blend(const QColor& base, const QColor& over, double dAmount)
{
    // Per-channel linear mix: dAmount 0 gives base and 1 gives over, while 0.25 of white over
    // black gives about a quarter of full intensity in each channel.
    const auto mix = [dAmount](double dBase, double dOver) { return dBase + (dOver - dBase) * dAmount; };
    return QColor(QColor::fromRgbF(float(mix(base.redF(), over.redF())), float(mix(base.greenF(), over.greenF())),
                                   float(mix(base.blueF(), over.blueF())))
                      .rgb());
}
