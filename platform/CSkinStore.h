#pragma once

#include "platform/ISkinSource.h"

#include <cstdint>
#include <unordered_map>

// The one place that hands out the console's bitmaps by resource number. Everything is painted
// on first use for the asked device pixel ratio and kept, so repaints only copy pixmaps.
class CSkinStore : public ISkinSource {
public:
    QPixmap Bitmap(int id, qreal dpr) const override;
    QPixmap Face(int id, QSize size, qreal dpr) const override;
    QPixmap StyleFace(StyleState state, QSize size, qreal dpr) const override;

    // Natural size of bitmap `id` in logical pixels; empty for an unknown number. Worked out
    // once for all numbers: a lookup paints nothing.
    static QSize NaturalSize(int id);
    // Number of pixmaps painted so far (each is painted once per size and pixel ratio).
    std::size_t CachedCount() const { return m_cache.size(); }

private:
    // kind (bitmap face or style face), number or state, logical size and ratio in 1/100,
    // packed into one word so that a cached lookup is one hash probe.
    using Key = std::uint64_t;
    static Key MakeKey(int kind, int id, QSize size, qreal dpr);

    QPixmap Render(int id, QSize size, qreal dpr) const;

    mutable std::unordered_map<Key, QPixmap> m_cache;
};
