#pragma once

#include <QBasicTimer>
#include <QWidget>

#include <filesystem>
#include <memory>

class CCommand;
class CTrafficLog;
class CTrafficFilter;
class CTrafficModel;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The traffic monitor: a window of its own, beside the console, listing every frame sent and
// received while it is open, with damaged frames and discarded bytes marked. Recording starts
// when it opens and stops when it closes (the command object's tap is removed). A capture is
// saved as text, one line per record, in the format dspsim --log writes. It closes like a tool
// window (Close, Esc, Ctrl+W) and opens beside its owner's window, later where it was left.
class CTrafficMonitor : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 100;

    CTrafficMonitor(CCommand& command, QWidget* parent = nullptr);
    ~CTrafficMonitor() override;

    // Shows the window (or raises it) and records.
    void Open();
    // What the table shows: meter traffic hidden or not, and a search by device ID or code.
    void SetHideMeters(bool hide);
    void SetSearch(const QString& text);
    CTrafficFilter& GetFilter() { return *m_pFilter; }
    // Where a window of the given size goes beside its owner (CToolWindow::PlaceBeside).
    static QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& room);
    bool IsRecording() const;
    // Takes the records made since the last refresh into the table; keeps the newest row in
    // view when the table was scrolled to the bottom.
    void Refresh();
    void OnClear();
    void OnPause(bool paused);
    // Asks for a file and writes the capture to it; false when nothing was written.
    bool OnSaveCapture();
    // Where the file dialog starts.
    void SetCaptureFolder(std::filesystem::path folder) { m_CaptureFolder = std::move(folder); }

    CTrafficLog& GetLog() { return *m_pLog; }
    CTrafficModel& GetModel() { return *m_pModel; }
    QTableView& GetView() { return *m_pView; }
    QString GetSummary() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void StopRecording();
    void ShowSummary();

    CCommand& m_Command;
    std::unique_ptr<CTrafficLog> m_pLog;
    // Declared so that each goes before what it uses: the view before its model, an inner
    // layout before the outer one.
    std::unique_ptr<CTrafficModel> m_pModel;
    std::unique_ptr<CTrafficFilter> m_pFilter;
    std::unique_ptr<QBoxLayout> m_pLayout;
    std::unique_ptr<QBoxLayout> m_pFilters;
    std::unique_ptr<QBoxLayout> m_pButtons;
    std::unique_ptr<QTableView> m_pView;
    std::unique_ptr<QCheckBox> m_pHideMeters;
    std::unique_ptr<QLineEdit> m_pSearch;
    std::unique_ptr<QPushButton> m_pClose;
    std::unique_ptr<QPushButton> m_pClear;
    std::unique_ptr<QPushButton> m_pPause;
    std::unique_ptr<QPushButton> m_pSave;
    std::unique_ptr<QLabel> m_pSummary;
    QBasicTimer m_Refresh;
    std::filesystem::path m_CaptureFolder;
    bool m_bPlaced = false; // once placed, it opens where the operator left it
};
