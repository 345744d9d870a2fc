#include "platform/CSkinStore.h"

#include "platform/CButtonArt.h"
#include "platform/CFaderArt.h"
#include "platform/CIconArt.h"
#include "platform/CPageArt.h"
#include "platform/CStyleButtonArt.h"
#include "platform/SkinBitmaps.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int kKindBitmap = 0;
constexpr int kKindStyle = 1;
constexpr int kIconSize = 64;

int RatioKey(qreal dpr) {
    return static_cast<int>(std::lround(dpr * 100.0));
}

QPixmap NewPixmap(QSize size, qreal dpr) {
    QPixmap pm(QSize(static_cast<int>(std::ceil(size.width() * dpr)),
                     static_cast<int>(std::ceil(size.height() * dpr))));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
}

} // namespace

QSize CSkinStore::NaturalSize(int id) {
    if (id == skin::kInputPage || id == skin::kOutputPage || id == skin::kEqPage)
        return {skin::kPageWidth, skin::kPageHeight};
    if (id == skin::kAppIcon)
        return {kIconSize, kIconSize};
    const QImage fader = CFaderArt::Image(id);
    if (!fader.isNull())
        return fader.size();
    return CButtonArt::NaturalSize(id);
}

QPixmap CSkinStore::Bitmap(int id, qreal dpr) const {
    return Face(id, NaturalSize(id), dpr);
}

QPixmap CSkinStore::Face(int id, QSize size, qreal dpr) const {
    if (NaturalSize(id).isEmpty() || size.isEmpty() || dpr <= 0)
        return {};
    const Key key{kKindBitmap, id, size.width(), size.height(), RatioKey(dpr)};
    if (const auto it = m_cache.find(key); it != m_cache.end())
        return it->second;
    QPixmap pm = Render(id, size, dpr);
    m_cache.emplace(key, pm);
    return pm;
}

QPixmap CSkinStore::StyleFace(StyleState state, QSize size, qreal dpr) const {
    if (size.isEmpty() || dpr <= 0)
        return {};
    const Key key{kKindStyle, state, size.width(), size.height(), RatioKey(dpr)};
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
