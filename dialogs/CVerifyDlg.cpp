/*
 * Builds the read-back result dialog: the constructor keeps the differences and creates each
 * control once, registering it under its ID in m_Controls so that GetTable can find the table
 * later through GetDlgItem. Each of the three buttons ends the dialog with its own result code,
 * which the caller reads to send again, take the processor's values or simply close.
 */
#include "dialogs/CVerifyDlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <array>

CVerifyDlg::CVerifyDlg(QWidget* parent, std::vector<SettingDifference> differences)
    : CDlgDialog(kTemplate, parent), m_Differences(std::move(differences)) {
    setWindowTitle(QStringLiteral("Verify"));
    CreateControls();
    setFixedSize(560, 340);
}

// Relies on CreateControls, which the constructor runs, having put a QTableWidget under kTable;
// qobject_cast gives null for any other kind of widget under that ID.
QTableWidget& CVerifyDlg::GetTable() const {
    return *qobject_cast<QTableWidget*>(GetDlgItem(kTable));
}

void CVerifyDlg::CreateControls() {
    auto& caption = m_Controls.Create<QLabel>(kCaption, QStringLiteral("Caption"), this);
    // The count picks singular or plural wording, so three differences read "The processor holds 3
    // settings differently from what was sent:".
    caption.setText(
        m_Differences.size() == 1
            ? QStringLiteral("The processor holds 1 setting differently from what was sent:")
            : QStringLiteral("The processor holds %1 settings differently from what was sent:")
                  .arg(m_Differences.size()));
    caption.setGeometry(12, 8, 536, 20);

    auto& table = m_Controls.Create<QTableWidget>(kTable, QStringLiteral("Differences"), this);
    table.setGeometry(12, 32, 536, 258);
    table.setColumnCount(4);
    table.setHorizontalHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Setting"),
                                     QStringLiteral("Console"), QStringLiteral("Processor")});
    table.setRowCount(static_cast<int>(m_Differences.size()));
    // The table only reports: cells cannot be edited, and a click selects the whole row.
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.verticalHeader()->setVisible(false);
    table.horizontalHeader()->setStretchLastSection(true);
    int row = 0;
    for (const SettingDifference& d : m_Differences) {
        const std::array<std::string, 4> cells{ProgramCompare::ChannelText(d.slot, d.channel),
                                               d.setting, d.console, d.processor};
        for (int col = 0; col < 4; ++col)
            table.setItem(row, col,
                          new QTableWidgetItem(QString::fromStdString(cells[std::size_t(col)])));
        ++row;
    }
    // The first three columns take 400 of the 536 pixels, and the stretched last column,
    // Processor, gets what is left.
    table.setColumnWidth(0, 130);
    table.setColumnWidth(1, 150);
    table.setColumnWidth(2, 120);

    struct Button {
        int id;
        const char* text;
        int x;
        int w;
        int result;
    };
    static constexpr std::array<Button, 3> kButtons{{
        {kSendAgain, "Send again", 12, 120, IDSENDAGAIN},
        {kTakeProcessor, "Take processor values", 140, 180, IDTAKEPROCESSOR},
        {IDCANCEL, "Close", 464, 84, IDCANCEL},
    }};
    // Each lambda captures its own button's result by value, so "Take processor values" ends the
    // dialog with IDTAKEPROCESSOR and Close with IDCANCEL.
    for (const Button& b : kButtons) {
        auto& button = m_Controls.Create<QPushButton>(b.id, QString::fromLatin1(b.text),
                                                      QString::fromLatin1(b.text), this);
        button.setGeometry(b.x, 302, b.w, 26);
        button.setAutoDefault(false);
        connect(&button, &QPushButton::clicked, this,
                [this, result = b.result] { EndDialog(result); });
    }
}
