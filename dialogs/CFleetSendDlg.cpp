/*
 * Builds a tool window that gathers processor IDs for a fleet send and then mirrors the run
 * reported back. The operator ticks found IDs and types more. OnSend merges them through
 * ChosenIds, clears the last run's table, progress and warnings, lists each ID as waiting, and
 * hands the IDs and the Keep going choice to the send callback. The caller then drives the display
 * through ShowUnit, ShowProgress, ShowWarning, ShowSummary and SetRunning. Stop only forwards to
 * the stop callback.
 */
#include "dialogs/CFleetSendDlg.h"

#include "dialogs/CToolWindow.h"
#include "model/DeviceIds.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

constexpr int kFleetWidth = 640;
constexpr int kFleetHeight = 460;
// Column indexes of the run table; kFleetColumns is their count and sizes the table.
enum FleetColumn { kColId, kColState, kColReason, kFleetColumns };

} // namespace

CFleetSendDlg::CFleetSendDlg(SendFn send, std::function<void()> stop, QWidget* parent)
    : QWidget(parent, Qt::Window), m_Send(std::move(send)), m_Stop(std::move(stop)) {
    setObjectName(QStringLiteral("fleetSendWindow"));
    setWindowTitle(tr("Send this program to several processors"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Processors found by the last search:"), this));
    m_pIds = new QListWidget(this);
    m_pIds->setMaximumHeight(120);
    layout->addWidget(m_pIds);
    auto* typed = new QHBoxLayout;
    auto* typedCaption = new QLabel(tr("More &IDs:"), this);
    typed->addWidget(typedCaption);
    m_pTyped = new QLineEdit(this);
    // The caption's key (Alt+I) goes to the field; the ampersand is not shown.
    typedCaption->setBuddy(m_pTyped);
    m_pTyped->setPlaceholderText(QStringLiteral("3,5,7"));
    m_pTyped->setToolTip(tr("Device IDs 1 to 250, separated by commas"));
    typed->addWidget(m_pTyped);
    layout->addLayout(typed);
    m_pKeepGoing = new QCheckBox(tr("&Keep going: leave the units that took the program when "
                                    "another fails"),
                                 this);
    layout->addWidget(m_pKeepGoing);
    auto* buttons = new QHBoxLayout;
    m_pSend = new QPushButton(tr("&Send"), this);
    m_pStop = new QPushButton(tr("S&top"), this);
    m_pStop->setEnabled(false);
    buttons->addWidget(m_pSend);
    buttons->addWidget(m_pStop);
    buttons->addStretch();
    // Closing only hides the window: a run goes on, and the window shows it when reopened.
    m_pClose = CToolWindow::MakeCloseButton(*this, QStringLiteral("closeFleetSend"),
                                            tr("Close the window; a run goes on (Esc, Ctrl+W)"));
    buttons->addWidget(m_pClose);
    layout->addLayout(buttons);
    m_pTable = new QTableWidget(0, kFleetColumns, this);
    m_pTable->setHorizontalHeaderLabels({tr("ID"), tr("State"), tr("Reason")});
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->verticalHeader()->hide();
    layout->addWidget(m_pTable);
    m_pProgress = new QProgressBar(this);
    // An idle bar, range 0 to 1 at 0, so it shows empty until the first ShowProgress.
    m_pProgress->setRange(0, 1);
    m_pProgress->setValue(0);
    m_pProgress->setTextVisible(true);
    layout->addWidget(m_pProgress);
    m_pWarnings = new QLabel(this);
    m_pWarnings->setWordWrap(true);
    m_pWarnings->setTextFormat(Qt::PlainText);
    // Hidden until ShowWarning adds its first line.
    m_pWarnings->hide();
    layout->addWidget(m_pWarnings);
    m_pSummary = new QLabel(this);
    m_pSummary->setWordWrap(true);
    layout->addWidget(m_pSummary);
    resize(kFleetWidth, kFleetHeight);
    connect(m_pSend, &QPushButton::clicked, this, [this] { OnSend(); });
    connect(m_pStop, &QPushButton::clicked, this, [this] {
        // Stop is disabled at once, so repeated clicks call the stop callback only once per run;
        // SetRunning(true) offers it again.
        m_pStop->setEnabled(false);
        if (m_Stop)
            m_Stop();
    });
}

// Rebuilds the list from a new search but keeps ticks: an ID ticked before and still found stays
// ticked. For example, ticked {3,5} and found {5,7} leaves 5 ticked and 7 not, and the tick on 3
// is dropped. The ID sits in UserRole, so the item text is free to be translated.
void CFleetSendDlg::SetFoundIds(const std::vector<int>& ids) {
    std::set<int> ticked;
    for (int row = 0; row < m_pIds->count(); ++row)
        if (m_pIds->item(row)->checkState() == Qt::Checked)
            ticked.insert(m_pIds->item(row)->data(Qt::UserRole).toInt());
    m_pIds->clear();
    for (const int id : ids) {
        auto* item = new QListWidgetItem(tr("Device %1").arg(id), m_pIds);
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked.count(id) != 0 ? Qt::Checked : Qt::Unchecked);
    }
}

// The std::set removes duplicates and sorts. Ticked 5 and typed " 7, 3,,5" give 3, 5, 7, with the
// empty part skipped. The first typed part that is not a whole number from kMinDeviceId to
// kMaxDeviceId stops with `error` naming it, and `ids` is left untouched.
bool CFleetSendDlg::ChosenIds(std::vector<int>& ids, std::string& error) const {
    std::set<int> chosen;
    for (int row = 0; row < m_pIds->count(); ++row)
        if (m_pIds->item(row)->checkState() == Qt::Checked)
            chosen.insert(m_pIds->item(row)->data(Qt::UserRole).toInt());
    for (const QString& part : m_pTyped->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (!ok || id < kMinDeviceId || id > kMaxDeviceId) {
            error = "\"" + part.trimmed().toStdString() + "\" is not a device ID (1 to " +
                    std::to_string(kMaxDeviceId) + ")";
            return false;
        }
        chosen.insert(id);
    }
    ids.assign(chosen.begin(), chosen.end());
    return true;
}

// Finds the row by the ID text in column kColId. Rows are made only here, each with all three
// items, so the item calls find one. A new ID is appended at the bottom, so rows keep the order of
// first mention.
void CFleetSendDlg::ShowUnit(int id, const QString& state, const QString& reason) {
    int row = 0;
    while (row < m_pTable->rowCount() && m_pTable->item(row, kColId)->text().toInt() != id)
        ++row;
    if (row == m_pTable->rowCount()) {
        m_pTable->insertRow(row);
        m_pTable->setItem(row, kColId, new QTableWidgetItem(QString::number(id)));
        m_pTable->setItem(row, kColState, new QTableWidgetItem);
        m_pTable->setItem(row, kColReason, new QTableWidgetItem);
    }
    m_pTable->item(row, kColState)->setText(state);
    m_pTable->item(row, kColReason)->setText(reason);
}

void CFleetSendDlg::SetRunning(bool running) {
    m_pSend->setEnabled(!running);
    m_pStop->setEnabled(running);
    m_pIds->setEnabled(!running);
    m_pTyped->setEnabled(!running);
    m_pKeepGoing->setEnabled(!running);
}

void CFleetSendDlg::ShowSummary(const QString& text) {
    m_pSummary->setText(text);
}

void CFleetSendDlg::ShowProgress(const QString& label, int step, int top) {
    // A top of zero or less becomes 1, and the step is clamped into range. Top 0 with step 3 gives
    // range 0 to 1 at 1; top 10 with step 12 gives 10 of 10.
    m_pProgress->setRange(0, std::max(top, 1));
    m_pProgress->setValue(std::clamp(step, 0, std::max(top, 1)));
    // The label is shown as it is: '%' would be taken for a placeholder.
    QString shown = label;
    // The format ends with the value and maximum placeholders, so the bar reads as the label
    // followed by step and top.
    m_pProgress->setFormat(shown.replace(QLatin1Char('%'), QStringLiteral("%%")) +
                           QStringLiteral(": %v/%m"));
}

// Appends the text as a new line below earlier warnings; only OnSend clears them.
void CFleetSendDlg::ShowWarning(const QString& text) {
    const QString shown = m_pWarnings->text();
    m_pWarnings->setText(shown.isEmpty() ? text : shown + QLatin1Char('\n') + text);
    m_pWarnings->show();
}

void CFleetSendDlg::Open() {
    CToolWindow::Open(*this, m_bPlaced);
}

void CFleetSendDlg::OnSend() {
    std::vector<int> ids;
    std::string error;
    // Input is checked before anything is cleared, so a bad ID or an empty choice leaves the last
    // run's table on show, with the reason in the summary.
    if (!ChosenIds(ids, error)) {
        ShowSummary(QString::fromStdString(error));
        return;
    }
    if (ids.empty()) {
        ShowSummary(tr("Tick or type the IDs of the processors to send to."));
        return;
    }
    m_pTable->setRowCount(0);
    m_pProgress->setRange(0, 1);
    m_pProgress->setValue(0);
    // Drops the label format that ShowProgress set during the last run.
    m_pProgress->resetFormat();
    m_pWarnings->clear();
    m_pWarnings->hide();
    // Every chosen ID gets its row now, ascending, before the send callback reports on any of
    // them.
    for (const int id : ids)
        ShowUnit(id, tr("waiting"));
    ShowSummary(QString());
    if (m_Send)
        m_Send(ids, m_pKeepGoing->isChecked());
}
