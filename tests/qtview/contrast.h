// Contrast of text as drawn: relative luminance and contrast ratio of two
// colours (1 : 1 to 21 : 1), and the text and background of a rendered area.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <map>

namespace qvtest {

inline double Luminance(const QColor &c)
{
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

inline double Contrast(const QColor &a, const QColor &b)
{
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct DrawnText {
    QColor back, text;
    double contrast = 1;
};

// In area of image: the background is the most frequent colour, the text
// the pixel that stands out most from it.
inline DrawnText TextIn(const QImage &image, QRect area)
{
    area &= image.rect();
    std::map<QRgb, int> count;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++count[image.pixel(x, y)];
    DrawnText t;
    if (count.empty()) return t;
    auto most = std::max_element(count.begin(), count.end(),
                                 [](const auto &a, const auto &b) { return a.second < b.second; });
    t.back = QColor::fromRgb(most->first);
    t.text = t.back;
    for (const auto &[rgb, n] : count) {
        double c = Contrast(QColor::fromRgb(rgb), t.back);
        if (c > t.contrast) {
            t.contrast = c;
            t.text = QColor::fromRgb(rgb);
        }
    }
    return t;
}

// The text of a button as drawn: the middle of its face, clear of its frame.
inline DrawnText ButtonText(const QImage &face)
{
    return TextIn(face, QRect(face.width() / 5, face.height() / 4, face.width() * 3 / 5, face.height() / 2));
}

}  // namespace qvtest
