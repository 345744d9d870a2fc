/*
 * Builds the About box. It loads the application icon from the skin source at the screen's pixel
 * ratio and scales it to a 48-pixel square. Then it places the labels and the OK button at fixed
 * positions and makes OK accept the dialog.
 */
#include "app/CAboutDlg.h"

#include "platform/ISkinSource.h"
#include "platform/SkinBitmaps.h"

namespace {
constexpr int kIconSize = 48;
}

CAboutDlg::CAboutDlg(const ISkinSource& skins, QWidget* parent)
    : QDialog(parent), m_Icon(this), m_Version(QStringLiteral("Dsp 1.0 版"), this),
      m_About(QStringLiteral("Control console for the 4-in, 8-out loudspeaker processor"), this),
      m_Ok(QStringLiteral("确定"), this) {
    setWindowTitle(QStringLiteral("关于 Dsp"));
    setObjectName(QStringLiteral("dlg100"));
    const qreal dpr = devicePixelRatioF();
    // The pixmap is scaled in device pixels and then tagged with the ratio. At a ratio of 2 it
    // holds 96 by 96 pixels yet lays out as 48 by 48.
    QPixmap icon = skins.Bitmap(skin::kAppIcon, dpr)
                       .scaled(QSize(kIconSize, kIconSize) * dpr, Qt::KeepAspectRatio,
                               Qt::SmoothTransformation);
    icon.setDevicePixelRatio(dpr);
    m_Icon.setPixmap(icon);
    m_Version.setObjectName(QStringLiteral("version"));
    m_Ok.setDefault(true);
    connect(&m_Ok, &QPushButton::clicked, this, &QDialog::accept);

    // A fixed layout: the box never changes size.
    m_Icon.setGeometry(16, 16, kIconSize, kIconSize);
    m_Version.setGeometry(80, 16, 300, 22);
    m_About.setWordWrap(true);
    m_About.setGeometry(80, 40, 316, 40);
    m_Ok.setGeometry(312, 88, 84, 28);
    // The width is the OK button's right edge (312 + 84 = 396) plus a 16-pixel margin. The height
    // is its bottom (88 + 28 = 116) plus 12.
    setFixedSize(412, 128);
}
