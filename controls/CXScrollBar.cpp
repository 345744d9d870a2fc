/*
 * Draws a skinned vertical fader that takes the place of a placeholder widget and reports
 * scrolling through the VScroll signal. CreateFromStatic must run first. It places the bar,
 * captures the client rectangle and the images that painting and FaderGeometry use, and sets the
 * parent that Send needs. Positions run from 0 to the range span. Mouse events set held and
 * pending flags, and four timers drive repeat stepping, hover polling and throttled thumb-track
 * reports.
 */
#include "controls/CXScrollBar.h"

#include "controls/ControlId.h"
#include "controls/QtColour.h"
#include "controls/math/Rgb.h"
#include "platform/ISkinSource.h"
#include "platform/SkinBitmaps.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// Holding a cap steps once per kRepeatMs after a kRepeatDelayMs wait. A drag reports at most once
// per kTrackNotifyMs.
constexpr int kRepeatMs = 100;
constexpr int kRepeatDelayMs = 150;
constexpr int kHoverCheckMs = 50;
constexpr int kTrackNotifyMs = 200;
const QColor kBorder(76, 85, 118);
const QRgb kThumbShade = qRgb(91, 91, 91);

QImage Rgb32(const QPixmap& pm) {
    return pm.isNull() ? QImage() : pm.toImage().convertToFormat(QImage::Format_RGB32);
}

void FrameRect(QPainter& p, const QRect& r) {
    p.setPen(kBorder);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

} // namespace

CXScrollBar::CXScrollBar(const ISkinSource& skins, QWidget* parent)
    : QWidget(parent), m_Skins(skins) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

bool CXScrollBar::CreateFromStatic(QWidget& parent, QWidget* placeholder) {
    if (placeholder == nullptr)
        return false;
    m_pParent = &parent;
    QRect place = placeholder->geometry();
    // A placeholder inside a child of parent has its position mapped into parent's coordinates,
    // since the bar becomes a direct child of parent.
    if (placeholder->parentWidget() != &parent && placeholder->parentWidget() != nullptr)
        place.moveTopLeft(placeholder->parentWidget()->mapTo(&parent, place.topLeft()));
    placeholder->hide();
    setParent(&parent);
    setGeometry(place);
    show();

    const QPixmap thumb = m_Skins.Bitmap(skin::kFaderThumb, 1.0);
    if (!thumb.isNull()) {
        // The thumb bitmap's size sets the cap and thumb height used everywhere; without a thumb
        // bitmap the earlier values stay.
        const QSize size = thumb.deviceIndependentSize().toSize();
        m_nBitmapWidth = size.width();
        m_nBitmapHeight = size.height();
    }
    // The client rectangle is taken once, here; later resizes do not change the geometry the bar
    // paints and hit-tests with.
    m_rectClient = rect();
    m_imgTrack = Rgb32(m_Skins.Bitmap(skin::kFaderTrack, 1.0));
    m_imgTopCap = Rgb32(m_Skins.Bitmap(skin::kFaderTopCap, 1.0));
    m_imgBottomCap = Rgb32(m_Skins.Bitmap(skin::kFaderBottomCap, 1.0));
    BuildThumbImages();
    return true;
}

void CXScrollBar::SetRange(int min, int max, bool redraw) {
    m_nMinPos = min;
    m_nMaxPos = max;
    // Only the span is used for conversions, so positions run 0..span whatever min is:
    // SetRange(-10, 10) gives 0..20.
    m_nRange = std::abs(max - min);
    Draw();
    if (redraw)
        update();
}

int CXScrollBar::SetPos(int pos, bool redraw) {
    const int previous = m_nPos;
    m_nPos = pos;
    PositionToThumb();
    if (redraw)
        update();
    return previous;
}

void CXScrollBar::SetThumbColor(ColorRef colour) {
    m_crThumb = colour;
    // Once a thumb colour is set, key pixels of the thumb colour are recoloured in both images;
    // before that they keep the bitmap's own colour.
    m_bColorThumb = 1;
    BuildThumbImages();
}

FaderGeometry CXScrollBar::Geometry() const {
    return {m_rectClient.height(), m_nBitmapHeight};
}

QRect CXScrollBar::TopCap() const {
    return {0, 0, m_rectClient.width(), m_nBitmapHeight};
}

QRect CXScrollBar::BottomCap() const {
    return {0, m_rectClient.height() - m_nBitmapHeight, m_rectClient.width(), m_nBitmapHeight};
}

void CXScrollBar::PositionToThumb() {
    m_nThumbTop = Geometry().PositionToThumbTop(m_nPos, m_nRange);
    Draw();
}

void CXScrollBar::ThumbToPosition() {
    const FaderGeometry g = Geometry();
    m_nThumbTop = g.ClampThumbTop(m_nThumbTop);
    m_nPos = g.ThumbTopToPosition(m_nThumbTop, m_nRange);
}

void CXScrollBar::Draw() {
    if (m_nRange != 0)
        m_rectThumb = QRect(0, m_nThumbTop, m_rectClient.width(), m_nBitmapHeight);
    else
        m_rectThumb = QRect(QPoint(-1, -1), QPoint(-2, -2));
    update();
}

void CXScrollBar::BuildThumbImages() {
    const QImage art = Rgb32(m_Skins.Bitmap(skin::kFaderThumb, 1.0));
    if (art.isNull()) {
        m_imgThumb = m_imgThumbHot = QImage();
        return;
    }
    const auto trackPixel = [this](int x) {
        if (m_imgTrack.isNull())
            return qRgb(0, 0, 0);
        // Key pixels over the track take the colour of the track's first row in the same column,
        // or its last column for a wider thumb. With no track image they turn black.
        return m_imgTrack.pixel(std::min(x, m_imgTrack.width() - 1), 0);
    };
    const auto recolour = [&](ColorRef thumbColour) {
        QImage img = art;
        for (int x = 0; x < img.width(); ++x) {
            for (int y = 0; y < img.height(); ++y) {
                const QRgb c = img.pixel(x, y);
                if (qRed(c) != 0 || qGreen(c) != 0)
                    continue;
                switch (qBlue(c)) {
                case skin::kThumbKeyColour:
                    if (m_bColorThumb)
                        img.setPixel(x, y, FromColorRef(thumbColour).rgb());
                    break;
                case skin::kThumbKeyShade:
                    img.setPixel(x, y, kThumbShade);
                    break;
                case skin::kThumbKeyTrackTop:
                case skin::kThumbKeyTrackBottom:
                    // The track's top and bottom rows are the same stretched row.
                    img.setPixel(x, y, trackPixel(x));
                    break;
                default:
                    break;
                }
            }
        }
        return img;
    };
    m_imgThumb = recolour(m_crThumb);
    m_imgThumbHot = recolour(m_crThumbHot);
}

void CXScrollBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int W = m_rectClient.width();
    const int H = m_rectClient.height();
    const int h = m_nBitmapHeight;
    const QRect capSource(0, 0, m_nBitmapWidth, h);
    if (!m_imgTopCap.isNull())
        p.drawImage(TopCap(), m_imgTopCap, capSource);
    FrameRect(p, TopCap());
    if (!m_imgTrack.isNull())
        p.drawImage(QRect(0, h, W, H - 2 * h), m_imgTrack, QRect(0, 0, m_imgTrack.width(), 1));
    if (!m_imgBottomCap.isNull())
        p.drawImage(BottomCap(), m_imgBottomCap, capSource);
    FrameRect(p, BottomCap());
    if (m_nRange != 0 && !m_imgThumb.isNull())
        p.drawImage(m_rectThumb, m_bOverThumb ? m_imgThumbHot : m_imgThumb);
    FrameRect(p, m_rectClient);
}

bool CXScrollBar::Send(int code) {
    if (!m_pParent)
        return true;
    // Only thumb-track and end-scroll carry the position, as its low 16 bits; line steps send 0.
    const int high = (code == SB_THUMBTRACK || code == SB_ENDSCROLL) ? (m_nPos & 0xFFFF) : 0;
    const QPointer<CXScrollBar> self(this);
    emit VScroll(ControlId::Of(*this), code, high);
    // A slot may delete the bar during the emit; the guarded pointer then turns null, and each
    // caller returns at once on false. Before CreateFromStatic nothing is sent, and the result is
    // true.
    return !self.isNull();
}

bool CXScrollBar::StepUp() {
    // The report goes out even when the position did not move. The thumb moves only after the
    // report, once the bar is known to still exist.
    if (m_nPos > 0)
        --m_nPos;
    if (!Send(SB_LINEUP))
        return false;
    PositionToThumb();
    return true;
}

bool CXScrollBar::StepDown() {
    if (m_nPos < m_nRange)
        ++m_nPos;
    if (!Send(SB_LINEDOWN))
        return false;
    PositionToThumb();
    return true;
}

void CXScrollBar::StartTimer(int id, int periodMs) {
    m_Timers.at(static_cast<std::size_t>(id - 1)).start(periodMs, this);
}

void CXScrollBar::StopTimer(int id) {
    m_Timers.at(static_cast<std::size_t>(id - 1)).stop();
}

bool CXScrollBar::IsTimerRunning(int id) const {
    return id >= kTimerRepeat && id <= kTimerTrack &&
           m_Timers[static_cast<std::size_t>(id - 1)].isActive();
}

void CXScrollBar::SetOverThumb(bool over) {
    m_bOverThumb = over ? 1 : 0;
    if (over)
        setCursor(Qt::SizeAllCursor);
    else
        unsetCursor();
}

void CXScrollBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The mouse stays with the fader until the button comes up (Qt's implicit grab).
    const QPoint pt = event->position().toPoint();
    const int h = m_nBitmapHeight;
    // A press on the thumb reports at once and starts the drag-report timer. A press on a cap only
    // arms the repeat delay; its step comes on release over the cap, or when repeating begins.
    if (pt.y() >= m_nThumbTop && pt.y() <= m_nThumbTop + h - 1) {
        m_bThumbHeld = 1;
        if (!Send(SB_THUMBTRACK))
            return;
        StartTimer(kTimerTrack, kTrackNotifyMs);
    } else if (BottomCap().contains(pt)) {
        m_bBottomHeld = 1;
        StartTimer(kTimerRepeatDelay, kRepeatDelayMs);
    } else if (TopCap().contains(pt)) {
        m_bTopHeld = 1;
        StartTimer(kTimerRepeatDelay, kRepeatDelayMs);
    } else {
        // A press on the bare track centres the thumb on the pointer: with h 20, row 100 gives a
        // thumb top of 90. Nothing is reported until the release.
        m_nThumbTop = pt.y() - h / 2;
        ThumbToPosition();
        Draw();
    }
}

void CXScrollBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    const bool over = m_rectThumb.contains(pt);
    const bool changed = over != (m_bOverThumb != 0);
    if (changed)
        SetOverThumb(over);
    if (m_bThumbHeld)
        m_bDragging = 1;
    if (m_bDragging) {
        m_nThumbTop = pt.y() - m_nBitmapHeight / 2;
        ThumbToPosition();
        // Drag positions are only marked pending; the drag-report timer sends them, at most one
        // per tick.
        m_bTrackPending = 1;
        Draw();
    }
    if (changed) {
        update();
        // Polling starts on each crossing of the thumb edge, since the pointer can leave without
        // another move event.
        StartTimer(kTimerHover, kHoverCheckMs);
    }
}

void CXScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint pt = event->position().toPoint();
    const bool thumbWasHeld = m_bThumbHeld != 0;
    // The thumb first snaps to the stored position, so after a drag it rests where that position
    // puts it.
    PositionToThumb();
    // The repeat-delay timer is left running; when it fires, the held flags are already clear, so
    // it only stops itself.
    StopTimer(kTimerRepeat);
    if (TopCap().contains(pt)) {
        if (!StepUp())
            return;
    } else if (BottomCap().contains(pt)) {
        if (!StepDown())
            return;
    } else if (m_rectThumb.contains(pt)) {
        SetOverThumb(true);
        update();
        m_bTrackPending = 0;
        if (!Send(SB_THUMBTRACK))
            return;
        StopTimer(kTimerTrack);
        StartTimer(kTimerHover, kHoverCheckMs);
    } else if (thumbWasHeld && m_bTrackPending) {
        // A drag that ends off the thumb (past an end of the track) still tells the owner
        // where it ended, instead of leaving that to a stray tick of the drag timer.
        m_bTrackPending = 0;
        if (!Send(SB_THUMBTRACK))
            return;
    }
    if (thumbWasHeld)
        StopTimer(kTimerTrack);
    m_bTopHeld = 0;
    m_bBottomHeld = 0;
    m_bThumbHeld = 0;
    m_bDragging = 0;
    Send(SB_ENDSCROLL);
}

void CXScrollBar::OnTimer(int id) {
    switch (id) {
    case kTimerRepeat:
        if (m_bTopHeld) {
            if (!StepUp())
                return;
        }
        if (m_bBottomHeld)
            StepDown();
        break;
    case kTimerRepeatDelay:
        // The delay fires once: it stops itself and hands over to the faster repeat timer if a cap
        // is still held.
        StopTimer(kTimerRepeatDelay);
        if (m_bTopHeld || m_bBottomHeld)
            StartTimer(kTimerRepeat, kRepeatMs);
        break;
    case kTimerHover:
        if (!m_rectThumb.contains(mapFromGlobal(QCursor::pos()))) {
            SetOverThumb(false);
            // While the thumb is held a drag past the end of the track must not lose its
            // last position.
            if (!m_bThumbHeld)
                m_bTrackPending = 0;
            StopTimer(kTimerHover);
            update();
        }
        break;
    case kTimerTrack:
        if (m_bTrackPending) {
            m_bTrackPending = 0;
            Send(SB_THUMBTRACK);
        }
        break;
    default:
        break;
    }
}

void CXScrollBar::timerEvent(QTimerEvent* event) {
    for (int id = kTimerRepeat; id <= kTimerTrack; ++id) {
        if (m_Timers[static_cast<std::size_t>(id - 1)].timerId() == event->timerId()) {
            OnTimer(id);
            return;
        }
    }
    QWidget::timerEvent(event);
}
