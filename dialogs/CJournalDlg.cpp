/*
 * Shows the journal of changes sent, filtered by a UTC start time and one device ID. Refresh
 * builds a JournalFilter from the two fields, reads the whole journal again through CJournal,
 * applies the filter and replaces the text. It runs on Open, on each change of the ID, when
 * editing of the time field finishes, and on the Refresh button.
 */
#include "dialogs/CJournalDlg.h"

#include "dialogs/CToolWindow.h"
#include "journal/JournalFilter.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The ID spin box's top value; the 0 below it stands for all IDs.
constexpr int kMaxId = 250;
constexpr int kWidth = 900;
constexpr int kHeight = 420;

} // namespace

CJournalDlg::CJournalDlg(CJournal journal, QWidget* parent)
    : QWidget(parent, Qt::Window), m_Journal(std::move(journal)) {
    setObjectName(QStringLiteral("journalWindow"));
    setWindowTitle(tr("Journal of changes sent"));
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(tr("Since (UTC):"), this));
    m_pSince = new QLineEdit(this);
    m_pSince->setPlaceholderText(QStringLiteral("2026-12-13T16:45"));
    m_pSince->setToolTip(tr("From this UTC time on: a date, a date and time to the minute, or to "
                            "the second; empty for the whole journal"));
    filters->addWidget(m_pSince);
    filters->addWidget(new QLabel(tr("Device ID:"), this));
    m_pId = new QSpinBox(this);
    m_pId->setRange(0, kMaxId);
    // Value 0 shows as "all", and Refresh then sets no ID filter.
    m_pId->setSpecialValueText(tr("all"));
    filters->addWidget(m_pId);
    auto* refresh = new QPushButton(tr("&Refresh"), this);
    filters->addWidget(refresh);
    m_pText = new QPlainTextEdit(this);
    m_pText->setReadOnly(true);
    m_pText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_pSummary = new QLabel(this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pSummary, 1);
    bottom->addWidget(CToolWindow::MakeCloseButton(*this, QStringLiteral("closeJournal"),
                                                   tr("Close the journal (Esc, Ctrl+W)")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_pText, 1);
    layout->addLayout(bottom);
    resize(kWidth, kHeight);
    connect(m_pSince, &QLineEdit::editingFinished, this, &CJournalDlg::Refresh);
    // Each step of the spin box reads the journal again, not only a finished edit.
    connect(m_pId, &QSpinBox::valueChanged, this, &CJournalDlg::Refresh);
    connect(refresh, &QPushButton::clicked, this, &CJournalDlg::Refresh);
}

void CJournalDlg::Refresh() {
    JournalFilter filter;
    if (m_pId->value() != 0)
        filter.id = m_pId->value();
    // An empty time field means the whole journal. A time that ParseSince rejects puts the reason
    // in the summary and returns, leaving the earlier text as it was.
    const std::string since = m_pSince->text().trimmed().toStdString();
    if (!since.empty()) {
        const auto parsed = JournalFilter::ParseSince(since);
        if (!parsed) {
            m_pSummary->setText(tr("\"%1\" is not a UTC time such as 2026-12-13 or "
                                   "2026-12-13T16:45")
                                    .arg(QString::fromStdString(since)));
            return;
        }
        filter.since = *parsed;
    }
    const std::vector<JournalEntry> entries = filter.Apply(m_Journal.ReadAll());
    QString text;
    for (const JournalEntry& e : entries)
        text += QString::fromStdString(e.ToText()) + QLatin1Char('\n');
    m_pText->setPlainText(text);
    // Scrolled to the end, where the newest entries are.
    m_pText->verticalScrollBar()->setValue(m_pText->verticalScrollBar()->maximum());
    // %n picks the singular or plural form from the entry count; the path shows which journal file
    // was read.
    m_pSummary->setText(tr("%n change(s) from %1", nullptr, static_cast<int>(entries.size()))
                            .arg(QString::fromStdString(m_Journal.FilePath().string())));
}

void CJournalDlg::Open() {
    // Reads the journal before showing, so the window opens on the file's current content.
    Refresh();
    CToolWindow::Open(*this, m_bPlaced);
}
