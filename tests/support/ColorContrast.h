#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

// The contrast ratio of two colours as the accessibility guidelines count it: 1 for the same
// colour, 21 for black on white; text wants 4.5, a picture 3.
inline double Luminance(const QColor &color)
{
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) +
           0.0722 * channel(color.blue());
}

inline double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixels of the area that stand out from the background by the ratio.
inline int PixelsStandingOut(const QImage &image, const QRect &area, const QColor &background,
                             double ratio)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && Contrast(image.pixelColor(x, y), background) >= ratio)
                ++count;
    return count;
}
