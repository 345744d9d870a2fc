#include "dialogs/CCopyDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <tuple>

namespace {

struct SideBox {
    const char* title;
    int x;
    int src;
    int dst;
};

constexpr SideBox kSides[] = {{"InPut", 12, CCopyDlg::kSrcIn, CCopyDlg::kDstIn},
                              {"OutPut", 176, CCopyDlg::kSrcOut, CCopyDlg::kDstOut}};
constexpr int kSideWidth = 152;

} // namespace

CCopyDlg::CCopyDlg(QWidget* parent) : CDlgDialog(kTemplate, parent) {
    setWindowTitle(QStringLiteral("Copy Channel"));
    CreateControls();
    setFixedSize(340, 232);
}

void CCopyDlg::CreateControls() {
    auto& in = m_Controls.Create<QRadioButton>(kRadioInput, QStringLiteral("Select  InPut"),
                                               QStringLiteral("Select  InPut"), this);
    in.setGeometry(24, 10, 130, 22);
    auto& out = m_Controls.Create<QRadioButton>(kRadioOutput, QStringLiteral("Select  OutPut"),
                                                QStringLiteral("Select  OutPut"), this);
    out.setGeometry(188, 10, 130, 22);

    std::size_t frame = 0;
    for (const SideBox& side : kSides) {
        const QString title = QString::fromLatin1(side.title);
        auto& group = m_Frames[frame++];
        group = std::make_unique<QGroupBox>(title, this);
        group->setGeometry(side.x, 38, kSideWidth, 144);
        for (const auto& [id, caption, y] :
             {std::tuple{side.src, QStringLiteral("Source"), 58},
              std::tuple{side.dst, QStringLiteral("Target"), 118}}) {
            auto& box = m_Frames[frame++];
            box = std::make_unique<QGroupBox>(caption, this);
            box->setGeometry(side.x + 8, y, kSideWidth - 16, 56);
            // The combos are the dialog's own children, above the frames, so that the frames
            // never own what the control map owns.
            auto& combo = m_Controls.Create<QComboBox>(id, title + QLatin1Char(' ') + caption,
                                                       this);
            combo.setGeometry(side.x + 18, y + 22, kSideWidth - 36, 24);
            combo.raise();
        }
    }

    auto& ok = m_Controls.Create<QPushButton>(IDOK, QStringLiteral("OK"), QStringLiteral("OK"),
                                              this);
    ok.setGeometry(152, 194, 84, 26);
    ok.setDefault(true);
    connect(&ok, &QPushButton::clicked, this, [this] { OnOK(); });
    auto& cancel = m_Controls.Create<QPushButton>(IDCANCEL, QStringLiteral("Cancel"),
                                                  QStringLiteral("Cancel"), this);
    cancel.setGeometry(244, 194, 84, 26);
    connect(&cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}
