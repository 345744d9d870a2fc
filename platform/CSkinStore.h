#pragma once

#include "platform/ISkinSource.h"

#include <QImage>

#include <cstdint>
#include <future>
#include <unordered_map>

// The one place that hands out the console's bitmaps by resource number. Everything is painted
// on first use for the asked device pixel ratio and kept, so repaints only copy pixmaps.
class CSkinStore : public ISkinSource {
public:
    QPixmap Bitmap(int id, qreal dpr) const override;
    QPixmap Face(int id, QSize size, qreal dpr) const override;
    QPixmap StyleFace(StyleState state, QSize size, qreal dpr) const override;

    // Starts painting bitmap `id` at its natural size on another thread; the first Bitmap or
    // Face that asks for it takes the picture. For the page background, the largest piece of
    // the window's first paint.
    void Prepare(int id, qreal dpr);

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

    // Paints into an image, not a pixmap, so that it can run on any thread.
    static QImage Render(int id, QSize size, qreal dpr);

    mutable std::unordered_map<Key, QPixmap> m_cache;
    // A painting still under way is waited for when the store goes, so that it never outlives
    // the application whose fonts it uses.
    mutable std::unordered_map<Key, std::future<QImage>> m_pending;
};
