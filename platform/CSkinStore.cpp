/*
 * Produces every skin picture from code and caches it. NaturalSize gives each bitmap number its
 * logical size. Render scales the fader art, or paints the icon, a page or a button into an image
 * at the device pixel ratio. Face and StyleFace turn those images into pixmaps kept in m_cache
 * under a packed 64-bit key. Prepare starts a render on another thread and keeps its future in
 * m_pending, and the next Face call for that key takes the image from the future instead of
 * rendering again.
 */
#include "platform/CSkinStore.h"

#include "platform/CButtonArt.h"
#include "platform/CFaderArt.h"
#include "platform/CIconArt.h"
#include "platform/CPageArt.h"
#include "platform/CStyleButtonArt.h"
#include "platform/SkinBitmaps.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace {

constexpr int kKindBitmap = 0;
constexpr int kKindStyle = 1;
constexpr int kIconSize = 64;

// Bitmap numbers are below this; the natural sizes are kept in a table of this length.
constexpr int kBitmapNumbers = 256;

// Rounds up, so 25 logical pixels at ratio 1.25 become 32 device pixels.
QSize DeviceSize(QSize size, qreal dpr) {
    return {static_cast<int>(std::ceil(size.width() * dpr)),
            static_cast<int>(std::ceil(size.height() * dpr))};
}

QPixmap NewPixmap(QSize size, qreal dpr) {
    QPixmap pm(DeviceSize(size, dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
}

// What a transparent raster pixmap holds, so that the picture is the same either way.
QImage NewImage(QSize size, qreal dpr) {
    // Premultiplied ARGB filled with transparent, so areas left unpainted stay see-through.
    QImage image(DeviceSize(size, dpr), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QSize CSkinStore::NaturalSize(int id) {
    // Built once, on the first call, by asking pages, the icon, the fader and the buttons in that
    // order; the buttons' answer covers every number left over.
    static const std::array<QSize, kBitmapNumbers> kSizes = [] {
        std::array<QSize, kBitmapNumbers> sizes{};
        for (int n = 0; n < kBitmapNumbers; ++n) {
            QSize& size = sizes[static_cast<std::size_t>(n)];
            if (n == skin::kInputPage || n == skin::kOutputPage || n == skin::kEqPage)
                size = QSize(skin::kPageWidth, skin::kPageHeight);
            else if (n == skin::kAppIcon)
                size = QSize(kIconSize, kIconSize);
            else if (const QImage fader = CFaderArt::Image(n); !fader.isNull())
                size = fader.size();
            else
                size = CButtonArt::NaturalSize(n);
        }
        return sizes;
    }();
    // Out-of-range numbers, including negative ones, give an empty size, which Face treats as
    // unknown.
    if (id < 0 || id >= kBitmapNumbers)
        return {};
    return kSizes[static_cast<std::size_t>(id)];
}

CSkinStore::Key CSkinStore::MakeKey(int kind, int id, QSize size, qreal dpr) {
    // 1 bit kind, 15 bits number, 16 bits each for width, height and ratio; the callers
    // have refused sizes and ratios that do not fit.
    const auto field = [](int v) { return static_cast<Key>(static_cast<std::uint16_t>(v)); };
    // The ratio is kept in hundredths: 1.25 becomes 125, so ratios that round to the same
    // hundredth share a cache entry.
    const int ratio = static_cast<int>(std::lround(dpr * 100.0));
    // Example: kind 0, id 7, size 12 x 25 at ratio 2 puts 7 in bits 48..62, 12 in 32..47, 25 in
    // 16..31 and 200 in 0..15.
    return (static_cast<Key>(kind) << 63) | (field(id & 0x7FFF) << 48) |
           (field(size.width()) << 32) | (field(size.height()) << 16) | field(ratio);
}

namespace {

bool Fits(QSize size, qreal dpr) {
    constexpr int kMax = 0xFFFF;
    // Empty sizes, sides above 65535 and ratios above 655.35 are refused, so every value fits its
    // 16-bit field.
    return !size.isEmpty() && size.width() <= kMax && size.height() <= kMax && dpr > 0 &&
           dpr * 100.0 <= kMax;
}

} // namespace

QPixmap CSkinStore::Bitmap(int id, qreal dpr) const {
    // Uses the natural size; Face also accepts other sizes, and each is cached separately.
    return Face(id, NaturalSize(id), dpr);
}

QPixmap CSkinStore::Face(int id, QSize size, qreal dpr) const {
    if (!Fits(size, dpr) || NaturalSize(id).isEmpty())
        return {};
    const Key key = MakeKey(kKindBitmap, id, size, dpr);
    // On a cache hit the stored pixmap is returned; QPixmap shares its data implicitly, so
    // repeated calls are cheap.
    if (const auto it = m_cache.find(key); it != m_cache.end())
        return it->second;
    QImage image;
    if (const auto it = m_pending.find(key); it != m_pending.end()) {
        // get waits until the background render finishes. The entry is then erased, so each future
        // is consumed only once.
        image = it->second.get();
        m_pending.erase(it);
    } else {
        image = Render(id, size, dpr);
    }
    // The pixmap is made here on the calling thread; only the image comes from the worker.
    QPixmap pm = QPixmap::fromImage(std::move(image));
    m_cache.emplace(key, pm);
    return pm;
}

void CSkinStore::Prepare(int id, qreal dpr) {
    const QSize size = NaturalSize(id);
    if (!Fits(size, dpr))
        return;
    const Key key = MakeKey(kKindBitmap, id, size, dpr);
    // A key that is already cached or already rendering is not started a second time.
    if (m_cache.count(key) != 0 || m_pending.count(key) != 0)
        return;
    // The task captures id, size and ratio by value and calls the static Render, so it holds no
    // pointer into the store.
    m_pending.emplace(key, std::async(std::launch::async, [id, size, dpr] {
                          return Render(id, size, dpr);
                      }));
}

QPixmap CSkinStore::StyleFace(StyleState state, QSize size, qreal dpr) const {
    if (!Fits(size, dpr))
        return {};
    // The kind bit keeps style faces apart from bitmaps that have the same number.
    const Key key = MakeKey(kKindStyle, state, size, dpr);
    if (const auto it = m_cache.find(key); it != m_cache.end())
        return it->second;
    // Style faces are painted straight into a pixmap on the calling thread; Prepare never renders
    // them ahead of time.
    QPixmap pm = NewPixmap(size, dpr);
    {
        // The painter's scope ends before the pixmap is cached, so painting is finished when it is
        // stored.
        QPainter p(&pm);
        CStyleButtonArt::Paint(p, state, size);
    }
    m_cache.emplace(key, pm);
    return pm;
}

QImage CSkinStore::Render(int id, QSize size, qreal dpr) {
    const QImage fader = CFaderArt::Image(id);
    // Fast transformation copies the nearest pixels. For example, the 12 x 1 track row requested
    // at 12 x 300 with ratio 2 becomes 24 x 600, each colour repeated without blending.
    if (!fader.isNull()) {
        // Pixel art: scale without smoothing so the thumb's key pixels keep their exact values.
        QImage image = fader.scaled(DeviceSize(size, dpr), Qt::IgnoreAspectRatio,
                                    Qt::FastTransformation);
        image.setDevicePixelRatio(dpr);
        return image;
    }
    QImage image = NewImage(size, dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (id == skin::kAppIcon) {
        // The icon is painted in the top-left square whose side is the smaller dimension.
        CIconArt::Paint(p, std::min(size.width(), size.height()));
    } else if (id == skin::kInputPage || id == skin::kOutputPage || id == skin::kEqPage) {
        // Pages are painted in 1020 x 742 logical units and scaled to the requested size, which
        // may differ in each axis.
        p.scale(static_cast<qreal>(size.width()) / skin::kPageWidth,
                static_cast<qreal>(size.height()) / skin::kPageHeight);
        CPageArt::Paint(p, id);
    } else {
        CButtonArt::Paint(p, id, size);
    }
    // Ending the painter before returning finishes all drawing on the image.
    p.end();
    return image;
}
