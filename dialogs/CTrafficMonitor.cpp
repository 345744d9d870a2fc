/*
 * Hosts the traffic monitor tool window. It owns the log, the model over it, the filter and the
 * view. While the window is open, the command's traffic tap points at this log. A timer then calls
 * Refresh every kRefreshMs, and Refresh moves new records into the view in one Sync. Closing or
 * destroying the window detaches the tap and stops the timer. Pausing keeps the tap attached but
 * pauses the log. Saving writes the log's whole capture text, whatever the filter hides.
 */
#include "dialogs/CTrafficMonitor.h"

#include "comm/CCommand.h"
#include "comm/CTrafficLog.h"
#include "comm/Serial/NetworkPortName.h"
#include "dialogs/CToolWindow.h"
#include "dialogs/CTrafficFilter.h"
#include "dialogs/CTrafficModel.h"
#include "model/DurableFile.h"
#include "platform/CUiPlatform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {
// Every row has this fixed height, because the vertical header uses Fixed resize mode.
constexpr int kRowHeight = 18;
} // namespace

CTrafficMonitor::CTrafficMonitor(CCommand& command, QWidget* parent)
    : QWidget(parent, Qt::Window), m_Command(command), m_pLog(std::make_unique<CTrafficLog>()) {
    setWindowTitle(QStringLiteral("Traffic monitor"));
    setObjectName(QStringLiteral("trafficMonitor"));
    resize(980, 520);

    // The model keeps a reference to the log, so the log has to live as long as the model.
    m_pModel = std::make_unique<CTrafficModel>(*m_pLog);
    m_pFilter = std::make_unique<CTrafficFilter>();
    m_pFilter->setSourceModel(m_pModel.get());
    m_pView = std::make_unique<QTableView>(this);
    m_pView->setObjectName(QStringLiteral("trafficTable"));
    m_pView->setModel(m_pFilter.get());
    m_pView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pView->setWordWrap(false);
    m_pView->verticalHeader()->hide();
    m_pView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pView->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_pView->horizontalHeader()->setStretchLastSection(true);
    // Widths are in Column order. The last column stretches, and Time is resized below.
    static constexpr int kWidths[CTrafficModel::ColumnCount] = {92, 74, 34, 52, 36, 30, 36, 36, 290, 300};
    for (int c = 0; c < CTrafficModel::ColumnCount; ++c)
        m_pView->setColumnWidth(c, kWidths[c]);
    // The time stamp in the fixed font, whole.
    const QFontMetrics fixed(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Wide enough for a whole "00:00:00.000" stamp in the fixed font, plus 16 pixels of padding.
    m_pView->setColumnWidth(CTrafficModel::Time,
                            fixed.horizontalAdvance(QStringLiteral("00:00:00.000")) + 16);

    m_pClear = std::make_unique<QPushButton>(QStringLiteral("Clear"), this);
    m_pClear->setObjectName(QStringLiteral("clearCapture"));
    connect(m_pClear.get(), &QPushButton::clicked, this, [this] { OnClear(); });
    m_pPause = std::make_unique<QPushButton>(QStringLiteral("Pause"), this);
    m_pPause->setObjectName(QStringLiteral("pauseCapture"));
    m_pPause->setCheckable(true);
    connect(m_pPause.get(), &QPushButton::toggled, this, [this](bool on) { OnPause(on); });
    m_pSave = std::make_unique<QPushButton>(QStringLiteral("Save capture..."), this);
    m_pSave->setObjectName(QStringLiteral("saveCapture"));
    connect(m_pSave.get(), &QPushButton::clicked, this, [this] { OnSaveCapture(); });
    m_pSummary = std::make_unique<QLabel>(this);
    m_pSummary->setObjectName(QStringLiteral("captureSummary"));
    m_pClose = std::make_unique<QPushButton>(QStringLiteral("Close"), this);
    m_pClose->setObjectName(QStringLiteral("closeMonitor"));
    m_pClose->setToolTip(QStringLiteral("Close the monitor; recording stops (Esc, Ctrl+W)"));
    connect(m_pClose.get(), &QPushButton::clicked, this, &QWidget::close);
    // Esc and Ctrl+W go through close, just like the button, so closeEvent stops recording for all
    // three.
    CToolWindow::AddCloseKeys(*this);

    m_pHideMeters = std::make_unique<QCheckBox>(QStringLiteral("Hide meter frames"), this);
    m_pHideMeters->setObjectName(QStringLiteral("hideMeters"));
    m_pHideMeters->setToolTip(QStringLiteral("Leave out the level requests and replies"));
    connect(m_pHideMeters.get(), &QCheckBox::toggled, this, [this](bool on) { SetHideMeters(on); });
    m_pSearch = std::make_unique<QLineEdit>(this);
    m_pSearch->setObjectName(QStringLiteral("searchTraffic"));
    m_pSearch->setPlaceholderText(QStringLiteral("Device ID or code"));
    m_pSearch->setToolTip(QStringLiteral(
        "A number shows one device ID, a single character one command code (as in the Code "
        "column); other text is looked for in the code and the meaning"));
    m_pSearch->setClearButtonEnabled(true);
    connect(m_pSearch.get(), &QLineEdit::textChanged, this,
            [this](const QString& text) { SetSearch(text); });

    m_pLayout = std::make_unique<QVBoxLayout>(this);
    m_pLayout->setContentsMargins(8, 8, 8, 8);
    m_pFilters = std::make_unique<QHBoxLayout>();
    m_pFilters->addWidget(m_pSearch.get(), 1);
    m_pFilters->addWidget(m_pHideMeters.get());
    m_pLayout->addLayout(m_pFilters.get());
    m_pLayout->addWidget(m_pView.get(), 1);
    m_pButtons = std::make_unique<QHBoxLayout>();
    m_pButtons->addWidget(m_pClear.get());
    m_pButtons->addWidget(m_pPause.get());
    m_pButtons->addWidget(m_pSave.get());
    m_pButtons->addSpacing(16);
    m_pButtons->addWidget(m_pSummary.get(), 1);
    m_pButtons->addWidget(m_pClose.get());
    m_pLayout->addLayout(m_pButtons.get());
    // Sets the text before the first refresh, so the label never starts empty.
    ShowSummary();
}

CTrafficMonitor::~CTrafficMonitor() {
    // Detaches the tap before the owned log is destroyed, so the command is not left pointing at
    // it.
    StopRecording();
}

void CTrafficMonitor::Open() {
    // Each Open attaches the tap again, so reopening after a close resumes recording. The timer is
    // started only when it is not already running.
    m_Command.SetTrafficTap(m_pLog.get());
    if (!m_Refresh.isActive())
        m_Refresh.start(kRefreshMs, this);
    CToolWindow::Open(*this, m_bPlaced);
}

QPoint CTrafficMonitor::PlaceBeside(const QRect& owner, const QSize& size, const QRect& room) {
    // Passes no clearTop, so the default INT_MIN applies and the placement never moves down for
    // the owner's menus.
    return CToolWindow::PlaceBeside(owner, size, room);
}

void CTrafficMonitor::SetHideMeters(bool hide) {
    m_pFilter->SetHideMeters(hide);
    // setChecked fires toggled, which calls this method again; the filter and the box then already
    // agree, so the second call stops there.
    if (m_pHideMeters->isChecked() != hide)
        m_pHideMeters->setChecked(hide);
}

void CTrafficMonitor::SetSearch(const QString& text) {
    m_pFilter->SetSearch(text);
    // setText fires textChanged and calls this again; the filter sees the same trimmed text and
    // does nothing.
    if (m_pSearch->text() != text)
        m_pSearch->setText(text);
}

bool CTrafficMonitor::IsRecording() const {
    return m_Command.GetTrafficTap() == m_pLog.get();
}

void CTrafficMonitor::StopRecording() {
    // Clears the tap only when it is this log, so a tap set elsewhere is left alone.
    if (IsRecording())
        m_Command.SetTrafficTap(nullptr);
    m_Refresh.stop();
}

void CTrafficMonitor::closeEvent(QCloseEvent* event) {
    StopRecording();
    // A final refresh shows the records captured between the last timer tick and the close.
    Refresh();
    event->accept();
}

void CTrafficMonitor::timerEvent(QTimerEvent* event) {
    // Only this window's refresh timer is handled here; any other timer goes to the base class.
    if (event->timerId() == m_Refresh.timerId())
        Refresh();
    else
        QWidget::timerEvent(event);
}

void CTrafficMonitor::Refresh() {
    const QScrollBar* bar = m_pView->verticalScrollBar();
    // Checked before Sync. The view follows new rows only if the user was already at the bottom,
    // so a user scrolled up to read stays where they are.
    const bool atBottom = bar->value() >= bar->maximum();
    const int rows = m_pModel->rowCount();
    m_pModel->Sync();
    if (atBottom && m_pModel->rowCount() != rows)
        m_pView->scrollToBottom();
    ShowSummary();
}

void CTrafficMonitor::OnClear() {
    m_pLog->Clear();
    // Refreshing right away lets Sync drop the rows the log no longer holds, instead of waiting
    // for the next tick.
    Refresh();
}

void CTrafficMonitor::OnPause(bool paused) {
    // Called by the button's toggled signal or directly; the guard stops the signal from calling
    // back more than once.
    m_pLog->SetPaused(paused);
    if (m_pPause->isChecked() != paused)
        m_pPause->setChecked(paused);
    ShowSummary();
}

bool CTrafficMonitor::OnSaveCapture() {
    // Brings the view and summary up to date with the log before the save dialog opens.
    Refresh();
    const QString name = QStringLiteral("capture-%1.txt")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const std::filesystem::path start = m_CaptureFolder / name.toStdString();
    const QString path = CUiPlatform::GetSaveFileName(this, QString::fromStdString(start.string()),
                                                      QStringLiteral("Capture (*.txt);;All files (*)"));
    // An empty path means the user cancelled the dialog.
    if (path.isEmpty())
        return false;
    const std::string text = m_pLog->CaptureText();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const FileResult written =
        WriteFileDurably(std::filesystem::path(path.toStdString()), std::span(bytes, text.size()));
    if (!written) {
        CUiPlatform::MessageBox(this, QStringLiteral("Capture not saved"), QMessageBox::Warning,
                                QString::fromStdString(written.error));
        return false;
    }
    // This note lasts until the next ShowSummary; while recording, the next timer refresh replaces
    // it.
    m_pSummary->setText(GetSummary() + QStringLiteral(" · saved to ") + path);
    return true;
}

QString CTrafficMonitor::GetSummary() const {
    // Size is the number of records held now, and Capacity is how many the ring keeps before it
    // reuses space.
    QString text = QStringLiteral("%1 records (last %2 kept) · %3 damaged · %4 discarded")
                       .arg(m_pLog->Size())
                       .arg(m_pLog->Capacity())
                       .arg(m_pLog->Count(TraceKind::Damaged))
                       .arg(m_pLog->Count(TraceKind::Discarded));
    // A line in another room: which host these frames went through.
    if (const std::string port = m_Command.GetPortName(); IsNetworkPortName(port))
        text = QString::fromStdString(NetworkPortLabel(port)) + QStringLiteral(" · ") + text;
    // "Not recording" is shown instead of "paused", because pausing only matters while the tap is
    // attached.
    if (!IsRecording())
        text += QStringLiteral(" · not recording");
    else if (m_pLog->IsPaused())
        text += QStringLiteral(" · paused");
    return text;
}

void CTrafficMonitor::ShowSummary() {
    m_pSummary->setText(GetSummary());
}
