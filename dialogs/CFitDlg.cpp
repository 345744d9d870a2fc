/*
 * Lets the operator set the limits for fitting a channel's equaliser to a measurement, try them
 * through a preview function the caller supplies, and accept only what was previewed. Preview
 * passes the current Settings to that function and shows its report. A successful outcome enables
 * Accept and makes it the default button. Any edit to a setting runs SettingsChanged, which
 * disables Accept again and gives the default back to Preview. As a result, Accept can only
 * confirm the settings of the last successful preview.
 */
#include "dialogs/CFitDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kMaxBands = 6;
constexpr double kMinQ = 0.05;
constexpr double kMaxQ = 3.0;

// The range is set before the value, so a starting value outside the range is clamped to the
// nearest limit.
QDoubleSpinBox* MakeSpin(QWidget* parent, const char* name, double lo, double hi, double step,
                         int decimals, double value, const QString& suffix) {
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    // Numbers read and typed with '.' whatever the desktop's locale.
    spin->setLocale(QLocale::c());
    spin->setRange(lo, hi);
    spin->setSingleStep(step);
    spin->setDecimals(decimals);
    spin->setValue(value);
    spin->setSuffix(suffix);
    return spin;
}

} // namespace

CFitDlg::CFitDlg(const QString& channel, const Settings& initial, PreviewFn preview, QWidget* parent)
    : QDialog(parent), m_Preview(std::move(preview)) {
    setObjectName(QStringLiteral("fitDlg"));
    setWindowTitle(tr("Fit equaliser to measurement: %1").arg(channel));
    auto* form = new QFormLayout;
    m_pBands = new QSpinBox(this);
    m_pBands->setObjectName(QStringLiteral("fitBands"));
    m_pBands->setRange(1, kMaxBands);
    m_pBands->setValue(initial.bands);
    form->addRow(tr("Most &bands to set"), m_pBands);
    m_pReplace = new QCheckBox(tr("&Refit bands already in use"), this);
    m_pReplace->setObjectName(QStringLiteral("fitReplace"));
    m_pReplace->setChecked(initial.replaceBands);
    form->addRow(QString(), m_pReplace);
    m_pLow = MakeSpin(this, "fitLow", 20.0, 20000.0, 10.0, 0, initial.lowHz, tr(" Hz"));
    m_pHigh = MakeSpin(this, "fitHigh", 20.0, 20000.0, 100.0, 0, initial.highHz, tr(" Hz"));
    form->addRow(tr("Range &from"), m_pLow);
    form->addRow(tr("Range &to"), m_pHigh);
    m_pBoost = MakeSpin(this, "fitBoost", 0.0, 20.0, 0.5, 1, initial.maxBoostDb, tr(" dB"));
    form->addRow(tr("Maximum b&oost"), m_pBoost);
    // Q moves in steps equal to its own lower limit, 0.05, and is shown with two decimals between
    // 0.05 and 3.0.
    m_pMaxQ = MakeSpin(this, "fitMaxQ", kMinQ, kMaxQ, kMinQ, 2, initial.maxQ, {});
    form->addRow(tr("Maximum &Q"), m_pMaxQ);

    m_pReport = new QLabel(tr("Preview shows the fitted bands on the graph; nothing is sent "
                              "before Accept."),
                           this);
    m_pReport->setObjectName(QStringLiteral("fitReport"));
    m_pReport->setWordWrap(true);
    m_pReport->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pReport->setMinimumWidth(380);

    auto* buttons = new QDialogButtonBox(this);
    m_pPreview = buttons->addButton(tr("&Preview"), QDialogButtonBox::ActionRole);
    m_pPreview->setObjectName(QStringLiteral("fitPreview"));
    m_pAccept = buttons->addButton(tr("&Accept"), QDialogButtonBox::AcceptRole);
    m_pAccept->setObjectName(QStringLiteral("fitAccept"));
    m_pAccept->setEnabled(false);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("fitCancel"));
    m_pPreview->setDefault(true);
    connect(m_pPreview, &QPushButton::clicked, this, &CFitDlg::Preview);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Every control that feeds GetSettings is connected here, so no setting can change after a
    // preview without Accept being disabled.
    connect(m_pBands, &QSpinBox::valueChanged, this, &CFitDlg::SettingsChanged);
    for (QDoubleSpinBox* spin : {m_pLow, m_pHigh, m_pBoost, m_pMaxQ})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &CFitDlg::SettingsChanged);
    connect(m_pReplace, &QCheckBox::toggled, this, &CFitDlg::SettingsChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_pReport);
    layout->addWidget(buttons);
}

CFitDlg::Settings CFitDlg::GetSettings() const {
    // Brace initialisation fills the fields of Settings in declaration order, so this order must
    // follow the struct.
    return {m_pBands->value(), m_pLow->value(), m_pHigh->value(),
            m_pBoost->value(), m_pMaxQ->value(), m_pReplace->isChecked()};
}

void CFitDlg::Preview() {
    // When no preview function was given, an empty Outcome{} is used instead of calling it.
    const Outcome outcome = m_Preview ? m_Preview(GetSettings()) : Outcome{};
    m_pReport->setText(outcome.report);
    m_pAccept->setEnabled(outcome.ok);
    // After a good preview, pressing Enter accepts. A failed preview leaves Accept disabled and
    // Preview as the default button.
    if (outcome.ok)
        m_pAccept->setDefault(true);
}

void CFitDlg::SettingsChanged() {
    // What Accept would send is what the graph shows: new settings need a new preview.
    m_pAccept->setEnabled(false);
    m_pPreview->setDefault(true);
}
