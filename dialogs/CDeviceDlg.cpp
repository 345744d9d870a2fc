/*
 * Builds and runs the Device dialog, which either gives the connected processor a new ID or
 * reconnects to another processor found by the last search. OnInitDialog fills the new-ID combo
 * with the whole ID range and the found combo from CDeviceSearch. It preselects the current ID in
 * both and shows any IDs the search suspects are shared. The combo handlers update the chosen IDs
 * only on a user choice, so OnInitDialog also seeds both with the current ID. OnOK then records
 * the mode from the Reconnect radio.
 */
#include "dialogs/CDeviceDlg.h"

#include "comm/CDeviceSearch.h"
#include "model/DeviceIds.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

CDeviceDlg::CDeviceDlg(QWidget* parent) : CDlgDialog(kTemplate, parent) {
    setWindowTitle(QStringLiteral("Device"));
    CreateControls();
    setFixedSize(340, 150);
}

void CDeviceDlg::CreateControls() {
    auto& change = m_Controls.Create<QRadioButton>(
        kRadioChange, QStringLiteral("Change Current Device ID"),
        QStringLiteral("Change Current Device ID"), this);
    change.setGeometry(16, 14, 200, 22);
    change.setChecked(true);
    m_pToCaption = std::make_unique<QLabel>(QStringLiteral("To"), this);
    m_pToCaption->setGeometry(224, 14, 24, 22);
    auto& to = m_Controls.Create<QComboBox>(kNewIdCombo, QStringLiteral("New device ID"), this);
    to.setGeometry(252, 12, 72, 24);
    connect(&to, &QComboBox::activated, this,
            [this](int index) { m_nNewId = static_cast<std::uint8_t>(index + 1); });

    auto& reconnect = m_Controls.Create<QRadioButton>(
        kRadioReconnect, QStringLiteral("Re-Connect to Device"),
        QStringLiteral("Re-Connect to Device"), this);
    reconnect.setGeometry(16, 52, 200, 22);
    m_pIdCaption = std::make_unique<QLabel>(QStringLiteral("ID"), this);
    m_pIdCaption->setGeometry(224, 52, 24, 22);
    auto& found = m_Controls.Create<QComboBox>(kFoundIdCombo, QStringLiteral("Found device ID"),
                                               this);
    found.setGeometry(252, 50, 72, 24);
    connect(&found, &QComboBox::activated, this, [this, &found](int index) {
        // The found list holds only the IDs the search returned, so the ID is read back from the
        // item's text rather than worked out from the row.
        m_nReconnectId = static_cast<std::uint8_t>(found.itemText(index).toInt());
    });

    m_pDuplicates = std::make_unique<QLabel>(this);
    m_pDuplicates->setObjectName(QStringLiteral("duplicateIds"));
    m_pDuplicates->setGeometry(16, 80, 308, 22);
    m_pDuplicates->setStyleSheet(QStringLiteral("color: #b00000"));

    auto& ok = m_Controls.Create<QPushButton>(IDOK, QStringLiteral("OK"), QStringLiteral("OK"),
                                              this);
    ok.setGeometry(148, 110, 84, 26);
    ok.setDefault(true);
    connect(&ok, &QPushButton::clicked, this, [this] { OnOK(); });
    auto& cancel = m_Controls.Create<QPushButton>(IDCANCEL, QStringLiteral("Cancel"),
                                                  QStringLiteral("Cancel"), this);
    cancel.setGeometry(240, 110, 84, 26);
    connect(&cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CDeviceDlg::OnInitDialog() {
    WithItem<QComboBox>(kNewIdCombo, [](QComboBox& to) {
        to.clear();
        for (int id = CDeviceSearch::kFirstId; id <= CDeviceSearch::kLastId; ++id)
            to.addItem(QString::number(id));
        // A current ID of 0 leaves this list with no selection.
        to.setCurrentIndex(g_CurrentDeviceId >= 1 ? g_CurrentDeviceId - 1 : -1);
    });
    m_nNewId = g_CurrentDeviceId;
    WithItem<QComboBox>(kFoundIdCombo, [](QComboBox& found) {
        found.clear();
        for (const std::uint8_t id : CDeviceSearch::FoundIds())
            found.addItem(QString::number(id));
        // findText gives -1 when the current ID was not among those found. The list is then left
        // without a selection, while the stored reconnect ID is still the current one.
        found.setCurrentIndex(found.findText(QString::number(g_CurrentDeviceId)));
    });
    m_nReconnectId = g_CurrentDeviceId;
    QStringList suspects;
    for (const std::uint8_t id : CDeviceSearch::PossibleDuplicates())
        suspects << QString::number(id);
    m_pDuplicates->setText(suspects.isEmpty() ? QString()
                                              : QStringLiteral("Possible duplicate ID: %1")
                                                    .arg(suspects.join(QStringLiteral(", "))));
    // The red notice takes up space only when there is something to warn about, for example
    // "Possible duplicate ID: 3, 7".
    m_pDuplicates->setVisible(!suspects.isEmpty());
}

void CDeviceDlg::OnOK() {
    m_nMode = GetDlgItemAs<QRadioButton>(kRadioReconnect)->isChecked() ? ModeReconnect
                                                                        : ModeChangeId;
    EndDialog(IDOK);
}
