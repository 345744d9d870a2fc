/*
 * Adds the console's file features beyond Open and Save to the frame: a recent-files submenu, drag
 * and drop of one local file, a commissioning report written to PDF or printed, and the response
 * graph saved as a picture. The constructor grafts these actions into the frame's first menu and
 * follows the window's FileUsed signal to update the recent list. Opening from the recent menu or
 * a drop goes through the window's OpenPath. Reports are built fresh from Record each time they
 * are exported or printed.
 */
#include "app/CConsoleDocuments.h"

#include "app/CConsoleFrame.h"
#include "app/CVexoDlg.h"
#include "engine/CSettingsText.h"
#include "platform/CUiPlatform.h"
#include "report/CReportDocument.h"
#include "report/ResponsePlot.h"

#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// The one local file a drag carries, or nothing.
std::filesystem::path DraggedFile(const QMimeData* mime) {
    // Anything but exactly one URL naming a local file gives an empty path, which callers treat as
    // nothing to open.
    if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1 ||
        !mime->urls().front().isLocalFile())
        return {};
    return mime->urls().front().toLocalFile().toStdString();
}

QString PathText(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

} // namespace

CConsoleDocuments::CConsoleDocuments(CConsoleFrame& frame, std::vector<std::filesystem::path> recent)
    : QObject(&frame), m_Frame(frame), m_Recent(std::move(recent)) {
    CVexoDlg& dlg = frame.GetDlg();
    // The File menu is taken to be the first entry of the menu bar, so the frame's menus must
    // exist before this runs.
    QMenu* file = frame.menuBar()->actions().front()->menu();
    // The submenu goes in just after the first File action. With one action or none, a null anchor
    // makes insertMenu append it at the end.
    QAction* before = file->actions().size() > 1 ? file->actions().at(1) : nullptr;
    m_pRecentMenu = new QMenu(tr("Open &Recent"), file);
    m_pRecentMenu->setObjectName(QStringLiteral("recentMenu"));
    file->insertMenu(before, m_pRecentMenu);
    connect(m_pRecentMenu, &QMenu::aboutToShow, this, &CConsoleDocuments::FillRecentMenu);
    // The list is filled once now so the submenu is usable at once. It is refilled on each
    // aboutToShow so files deleted since are dropped.
    FillRecentMenu();

    QAction* quit = dlg.GetAction(CVexoDlg::Act::Quit);
    // Each added action is inserted before Quit, so Quit stays below the new entries.
    const auto add = [&](const QString& text, const char* name, void (CConsoleDocuments::*slot)()) {
        auto* a = new QAction(text, file);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        file->insertAction(quit, a);
        return a;
    };
    add(tr("Export &Report..."), "exportReport", &CConsoleDocuments::ExportReport);
    add(tr("&Print..."), "printReport", &CConsoleDocuments::PrintReport)
        ->setShortcut(QKeySequence::Print);
    add(tr("Export &Graph..."), "exportGraph", &CConsoleDocuments::ExportGraph);
    file->insertSeparator(quit);

    // Each file the window reports as used moves into the recent list, and the submenu is rebuilt
    // right away.
    connect(&dlg, &CVexoDlg::FileUsed, this, [this](const QString& path) {
        m_Recent.Add(path.toStdString());
        FillRecentMenu();
    });
    frame.setAcceptDrops(true);
    // Drag and drop on the frame is handled in eventFilter, so the frame class itself needs no
    // drag handlers.
    frame.installEventFilter(this);
}

void CConsoleDocuments::FillRecentMenu() {
    // Files that no longer exist are taken off the list first and named by file name in the status
    // line.
    const std::vector<std::filesystem::path> gone = m_Recent.DropMissing();
    if (!gone.empty()) {
        std::string text = "No longer there, taken off the recent files:";
        for (const auto& p : gone)
            text += " " + p.filename().string();
        m_Frame.GetDlg().ShowStatus(text);
    }
    // Clearing deletes the old actions, so rebuilding never leaves duplicates. Each entry shows
    // the file name with the full path as tip and captures its own path for opening.
    m_pRecentMenu->clear();
    for (const std::filesystem::path& p : m_Recent.Files()) {
        QAction* a = m_pRecentMenu->addAction(PathText(p.filename()));
        a->setToolTip(PathText(p));
        a->setStatusTip(PathText(p));
        connect(a, &QAction::triggered, this, [this, p] { m_Frame.GetDlg().OpenPath(p); });
    }
    m_pRecentMenu->addSeparator();
    QAction* clear = m_pRecentMenu->addAction(tr("&Clear"));
    clear->setObjectName(QStringLiteral("clearRecent"));
    // Clear stays in the menu but is greyed out while the list is empty.
    clear->setEnabled(!m_Recent.Files().empty());
    connect(clear, &QAction::triggered, this, [this] {
        m_Recent.Clear();
        FillRecentMenu();
    });
    m_pRecentMenu->setEnabled(true);
}

bool CConsoleDocuments::eventFilter(QObject* watched, QEvent* event) {
    // Drag enter is always consumed but accepted only for a single local file, so other drags show
    // as refused.
    if (watched == &m_Frame && event->type() == QEvent::DragEnter) {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (!DraggedFile(e->mimeData()).empty())
            e->acceptProposedAction();
        return true;
    }
    // A usable drop opens the file through the window. Drops without one are still swallowed.
    if (watched == &m_Frame && event->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(event);
        const std::filesystem::path file = DraggedFile(e->mimeData());
        if (!file.empty()) {
            e->acceptProposedAction();
            m_Frame.GetDlg().OpenPath(file);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

CommissioningRecord CConsoleDocuments::Record() const {
    CVexoDlg& dlg = m_Frame.GetDlg();
    CommissioningRecord r;
    const CVexoDlg::StatusFields f = dlg.GetStatusFields();
    // Port, device id and slot names are filled only while connected. An id text that is not a
    // number becomes 0 through atoi.
    if (dlg.m_bConnected != 0) {
        r.port = f.portPath;
        r.deviceId = std::atoi(f.deviceId.c_str());
        r.slotNames.assign(dlg.GetSlotNames().begin(), dlg.GetSlotNames().end());
    }
    // The date is local time in ISO form, taken when the record is built.
    r.date = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
    r.program.CopyFrom(dlg.GetData());
    // The setting lines are described from the record's own program, so the text matches the
    // program in the report.
    for (const SettingLine& s : CSettingsText::Describe(r.program))
        r.settings.push_back({s.section, s.key, s.text});
    r.verification = f.verify;
    return r;
}

void CConsoleDocuments::ExportReport() {
    QString file = CUiPlatform::GetSaveFileName(&m_Frame, PathText(m_Frame.GetDlg().GetStartDir() / "report.pdf"),
                                                tr("PDF files (*.pdf)"));
    if (file.isEmpty())
        return;
    // The check ignores case. A typed "report" becomes "report.pdf", while "REPORT.PDF" stays as
    // it is.
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    CReportDocument doc(Record());
    QString error;
    // On failure the writer's error text is shown in a warning. On success the path goes to the
    // status line.
    if (!doc.WritePdf(file, error))
        CUiPlatform::MessageBox(&m_Frame, tr("The report could not be written"),
                                QMessageBox::Warning, error);
    else
        m_Frame.GetDlg().ShowStatus("Report written to " + file.toStdString());
}

void CConsoleDocuments::PrintReport() {
    QPrinter printer;
    QPrintDialog dialog(&printer, &m_Frame);
    // Nothing is built unless the print dialog is accepted.
    if (dialog.exec() != QDialog::Accepted)
        return;
    CReportDocument doc(Record());
    doc.Print(printer);
}

void CConsoleDocuments::ExportGraph() {
    const QString file = CUiPlatform::GetSaveFileName(
        &m_Frame, PathText(m_Frame.GetDlg().GetStartDir() / "response.png"),
        tr("PNG picture (*.png);;SVG drawing (*.svg)"));
    if (file.isEmpty())
        return;
    // The warning names only the file, since WriteGraph returns no reason.
    if (!report::WriteGraph(m_Frame.GetDlg().GetData(), file))
        CUiPlatform::MessageBox(&m_Frame, tr("The graph could not be written"),
                                QMessageBox::Warning, file);
}
