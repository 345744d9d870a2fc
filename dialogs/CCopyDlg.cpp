/*
 * Builds and runs the Copy Channel dialog. Two radios choose the input or output side, and each
 * side has a source combo and a target combo inside nested frames. OnInitDialog refills the combos
 * for the channel configuration and resets all four stored rows. Combo changes go through
 * OnSelChange into those rows, and radio clicks go through OnSide to enable one pair of combos.
 * The getters return both pairs, and the caller picks one pair by GetSide.
 */
#include "dialogs/CCopyDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <tuple>

namespace {

// Layout of one side: its frame title, the frame's left edge, and the control IDs of its source
// and target combos.
struct SideBox {
    const char* title;
    int x;
    int src;
    int dst;
};

constexpr SideBox kSides[] = {{"InPut", 12, CCopyDlg::kSrcIn, CCopyDlg::kDstIn},
                              {"OutPut", 176, CCopyDlg::kSrcOut, CCopyDlg::kDstOut}};
// Width of each side frame. The Source and Target groups sit 8 pixels inside it on each edge (152
// - 16), and their combos sit 18 pixels inside (152 - 36).
constexpr int kSideWidth = 152;

} // namespace

CCopyDlg::CCopyDlg(QWidget* parent, int config) : CDlgDialog(kTemplate, parent), m_nConfig(config) {
    setWindowTitle(QStringLiteral("Copy Channel"));
    CreateControls();
    setFixedSize(340, 232);
}

void CCopyDlg::CreateControls() {
    auto& in = m_Controls.Create<QRadioButton>(kRadioInput, QStringLiteral("Select  InPut"),
                                               QStringLiteral("Select  InPut"), this);
    in.setGeometry(24, 10, 130, 22);
    connect(&in, &QRadioButton::clicked, this, [this] { OnSide(0); });
    auto& out = m_Controls.Create<QRadioButton>(kRadioOutput, QStringLiteral("Select  OutPut"),
                                                QStringLiteral("Select  OutPut"), this);
    out.setGeometry(188, 10, 130, 22);
    connect(&out, &QRadioButton::clicked, this, [this] { OnSide(1); });

    // Frames are stored in creation order: a side frame, then its Source and Target groups. The
    // InPut side therefore fills slots 0 to 2 and the OutPut side slots 3 to 5.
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
            // The init-capture copies the ID out of the structured binding, so each combo's
            // handler reports its own control ID.
            connect(&combo, &QComboBox::currentIndexChanged, this,
                    [this, id = id](int row) { OnSelChange(id, row); });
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

void CCopyDlg::OnInitDialog() {
    // Configuration 0 is the only one this window offers: two inputs, four outputs.
    const int inputs = m_nConfig == 0 ? 2 : 4;
    const int outputs = m_nConfig == 0 ? 4 : 8;
    m_nSide = 0;
    // Every row is reset to 0 before the combos are refilled. Clearing a combo reports row -1,
    // which OnSelChange ignores, and the first added item then makes row 0 current again.
    m_nSrcIn = m_nDstIn = m_nSrcOut = m_nDstOut = 0;
    for (const int id : {kSrcIn, kDstIn}) {
        WithItem<QComboBox>(id, [inputs](QComboBox& combo) {
            combo.clear();
            for (int i = 0; i < inputs; ++i)
                combo.addItem(QStringLiteral("InPut %1").arg(QChar('A' + i)));
            combo.setCurrentIndex(0);
        });
    }
    for (const int id : {kSrcOut, kDstOut}) {
        WithItem<QComboBox>(id, [outputs](QComboBox& combo) {
            combo.clear();
            for (int i = 0; i < outputs; ++i)
                combo.addItem(QStringLiteral("OutPut %1").arg(i + 1));
            combo.setCurrentIndex(0);
        });
    }
    // Checking a radio from code emits no clicked signal, so OnSide is called directly to enable
    // only the input combos.
    WithItem<QRadioButton>(kRadioInput, [](QRadioButton& r) { r.setChecked(true); });
    OnSide(0);
}

void CCopyDlg::OnSide(int side) {
    EnableItem(kSrcIn, side == 0);
    EnableItem(kDstIn, side == 0);
    EnableItem(kSrcOut, side == 1);
    EnableItem(kDstOut, side == 1);
}

void CCopyDlg::OnSelChange(int id, int row) {
    // Row -1 comes from a combo with no current item, for example while it is being cleared; the
    // stored row is kept.
    if (row < 0)
        return;
    switch (id) {
    case kSrcIn:
        m_nSrcIn = row;
        break;
    case kDstIn:
        m_nDstIn = row;
        break;
    case kSrcOut:
        m_nSrcOut = row;
        break;
    case kDstOut:
        m_nDstOut = row;
        break;
    default:
        break;
    }
}

void CCopyDlg::OnOK() {
    const auto* out = qobject_cast<QRadioButton*>(GetDlgItem(kRadioOutput));
    // If the output radio cannot be found, side 0 (input) is recorded.
    m_nSide = (out != nullptr && out->isChecked()) ? 1 : 0;
    EndDialog(IDOK);
}
