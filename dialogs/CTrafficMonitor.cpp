#include "dialogs/CTrafficMonitor.h"

#include "comm/CCommand.h"
#include "comm/CTrafficLog.h"
#include "dialogs/CTrafficModel.h"
#include "model/DurableFile.h"
#include "platform/CUiPlatform.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {
constexpr int kRowHeight = 18;
} // namespace

CTrafficMonitor::CTrafficMonitor(CCommand& command, QWidget* parent)
    : QWidget(parent, Qt::Window), m_Command(command), m_pLog(std::make_unique<CTrafficLog>()) {
    setWindowTitle(QStringLiteral("Traffic monitor"));
    setObjectName(QStringLiteral("trafficMonitor"));
    resize(980, 520);

    m_pModel = std::make_unique<CTrafficModel>(*m_pLog);
    m_pView = std::make_unique<QTableView>(this);
    m_pView->setObjectName(QStringLiteral("trafficTable"));
    m_pView->setModel(m_pModel.get());
    m_pView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pView->setWordWrap(false);
    m_pView->verticalHeader()->hide();
    m_pView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pView->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_pView->horizontalHeader()->setStretchLastSection(true);
    static constexpr int kWidths[CTrafficModel::ColumnCount] = {92, 74, 34, 52, 36, 30, 36, 36, 290, 300};
    for (int c = 0; c < CTrafficModel::ColumnCount; ++c)
        m_pView->setColumnWidth(c, kWidths[c]);
    // The time stamp in the fixed font, whole.
    const QFontMetrics fixed(QFontDatabase::systemFont(QFontDatabase::FixedFont));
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

    m_pLayout = std::make_unique<QVBoxLayout>(this);
    m_pLayout->setContentsMargins(8, 8, 8, 8);
    m_pLayout->addWidget(m_pView.get(), 1);
    m_pButtons = std::make_unique<QHBoxLayout>();
    m_pButtons->addWidget(m_pClear.get());
    m_pButtons->addWidget(m_pPause.get());
    m_pButtons->addWidget(m_pSave.get());
    m_pButtons->addSpacing(16);
    m_pButtons->addWidget(m_pSummary.get(), 1);
    m_pLayout->addLayout(m_pButtons.get());
    ShowSummary();
}

CTrafficMonitor::~CTrafficMonitor() {
    StopRecording();
}

void CTrafficMonitor::Open() {
    m_Command.SetTrafficTap(m_pLog.get());
    if (!m_Refresh.isActive())
        m_Refresh.start(kRefreshMs, this);
    show();
    raise();
    activateWindow();
}

bool CTrafficMonitor::IsRecording() const {
    return m_Command.GetTrafficTap() == m_pLog.get();
}

void CTrafficMonitor::StopRecording() {
    if (IsRecording())
        m_Command.SetTrafficTap(nullptr);
    m_Refresh.stop();
}

void CTrafficMonitor::closeEvent(QCloseEvent* event) {
    StopRecording();
    Refresh();
    event->accept();
}

void CTrafficMonitor::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_Refresh.timerId())
        Refresh();
    else
        QWidget::timerEvent(event);
}

void CTrafficMonitor::Refresh() {
    const QScrollBar* bar = m_pView->verticalScrollBar();
    const bool atBottom = bar->value() >= bar->maximum();
    const int rows = m_pModel->rowCount();
    m_pModel->Sync();
    if (atBottom && m_pModel->rowCount() != rows)
        m_pView->scrollToBottom();
    ShowSummary();
}

void CTrafficMonitor::OnClear() {
    m_pLog->Clear();
    Refresh();
}

void CTrafficMonitor::OnPause(bool paused) {
    m_pLog->SetPaused(paused);
    if (m_pPause->isChecked() != paused)
        m_pPause->setChecked(paused);
    ShowSummary();
}

bool CTrafficMonitor::OnSaveCapture() {
    Refresh();
    const QString name = QStringLiteral("capture-%1.txt")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const std::filesystem::path start = m_CaptureFolder / name.toStdString();
    const QString path = CUiPlatform::GetSaveFileName(this, QString::fromStdString(start.string()),
                                                      QStringLiteral("Capture (*.txt);;All files (*)"));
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
    m_pSummary->setText(GetSummary() + QStringLiteral(" · saved to ") + path);
    return true;
}

QString CTrafficMonitor::GetSummary() const {
    QString text = QStringLiteral("%1 records (last %2 kept) · %3 damaged · %4 discarded")
                       .arg(m_pLog->Size())
                       .arg(m_pLog->Capacity())
                       .arg(m_pLog->Count(TraceKind::Damaged))
                       .arg(m_pLog->Count(TraceKind::Discarded));
    if (!IsRecording())
        text += QStringLiteral(" · not recording");
    else if (m_pLog->IsPaused())
        text += QStringLiteral(" · paused");
    return text;
}

void CTrafficMonitor::ShowSummary() {
    m_pSummary->setText(GetSummary());
}
