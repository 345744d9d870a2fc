#pragma once

#include "platform/ISkinSource.h"

#include <map>
#include <tuple>

// The one place that hands out the console's bitmaps by resource number. Everything is painted
// on first use for the asked device pixel ratio and kept, so repaints only copy pixmaps.
class CSkinStore : public ISkinSource {
public:
    QPixmap Bitmap(int id, qreal dpr) const override;
    QPixmap Face(int id, QSize size, qreal dpr) const override;
    QPixmap StyleFace(StyleState state, QSize size, qreal dpr) const override;

    // Natural size of bitmap `id` in logical pixels; empty for an unknown number.
    static QSize NaturalSize(int id);
    // Number of pixmaps painted so far (each is painted once per size and pixel ratio).
    std::size_t CachedCount() const { return m_cache.size(); }

private:
    // kind (bitmap face or style face), number or state, logical size, ratio in 1/100.
    using Key = std::tuple<int, int, int, int, int>;

    QPixmap Render(int id, QSize size, qreal dpr) const;

    mutable std::map<Key, QPixmap> m_cache;
};
