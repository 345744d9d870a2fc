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

QPixmap NewPixmap(QSize size, qreal dpr) {
    QPixmap pm(QSize(static_cast<int>(std::ceil(size.width() * dpr)),
                     static_cast<int>(std::ceil(size.height() * dpr))));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
}

} // namespace

QSize CSkinStore::NaturalSize(int id) {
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
    if (id < 0 || id >= kBitmapNumbers)
        return {};
    return kSizes[static_cast<std::size_t>(id)];
}

CSkinStore::Key CSkinStore::MakeKey(int kind, int id, QSize size, qreal dpr) {
    // 1 bit kind, 15 bits number, 16 bits each for width, height and ratio; the callers
    // have refused sizes and ratios that do not fit.
    const auto field = [](int v) { return static_cast<Key>(static_cast<std::uint16_t>(v)); };
    const int ratio = static_cast<int>(std::lround(dpr * 100.0));
    return (static_cast<Key>(kind) << 63) | (field(id & 0x7FFF) << 48) |
           (field(size.width()) << 32) | (field(size.height()) << 16) | field(ratio);
}

namespace {

bool Fits(QSize size, qreal dpr) {
    constexpr int kMax = 0xFFFF;
    return !size.isEmpty() && size.width() <= kMax && size.height() <= kMax && dpr > 0 &&
           dpr * 100.0 <= kMax;
}

} // namespace

QPixmap CSkinStore::Bitmap(int id, qreal dpr) const {
    return Face(id, NaturalSize(id), dpr);
}

QPixmap CSkinStore::Face(int id, QSize size, qreal dpr) const {
    if (!Fits(size, dpr) || NaturalSize(id).isEmpty())
        return {};
    const Key key = MakeKey(kKindBitmap, id, size, dpr);
    if (const auto it = m_cache.find(key); it != m_cache.end())
        return it->second;
    QPixmap pm = Render(id, size, dpr);
    m_cache.emplace(key, pm);
    return pm;
}

QPixmap CSkinStore::StyleFace(StyleState state, QSize size, qreal dpr) const {
    if (!Fits(size, dpr))
        return {};
    const Key key = MakeKey(kKindStyle, state, size, dpr);
    if (const auto it = m_cache.find(key); it != m_cache.end())
        return it->second;
    QPixmap pm = NewPixmap(size, dpr);
    {
        QPainter p(&pm);
        CStyleButtonArt::Paint(p, state, size);
    }
    m_cache.emplace(key, pm);
    return pm;
}

QPixmap CSkinStore::Render(int id, QSize size, qreal dpr) const {
    const QImage fader = CFaderArt::Image(id);
    if (!fader.isNull()) {
        // Pixel art: scale without smoothing so the thumb's key pixels keep their exact values.
        QPixmap pm =
            QPixmap::fromImage(fader.scaled(static_cast<int>(std::ceil(size.width() * dpr)),
                                            static_cast<int>(std::ceil(size.height() * dpr)),
                                            Qt::IgnoreAspectRatio, Qt::FastTransformation));
        pm.setDevicePixelRatio(dpr);
        return pm;
    }
    QPixmap pm = NewPixmap(size, dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (id == skin::kAppIcon) {
        CIconArt::Paint(p, std::min(size.width(), size.height()));
    } else if (id == skin::kInputPage || id == skin::kOutputPage || id == skin::kEqPage) {
        p.scale(static_cast<qreal>(size.width()) / skin::kPageWidth,
                static_cast<qreal>(size.height()) / skin::kPageHeight);
        CPageArt::Paint(p, id);
    } else {
        CButtonArt::Paint(p, id, size);
    }
    return pm;
}
