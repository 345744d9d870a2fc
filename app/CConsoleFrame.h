#pragma once

#include <QMainWindow>

#include <array>
#include <memory>

class CVexoDlg;
class QLabel;
class QToolBar;

// The frame around the console window: its menus, a tool bar for undo, redo and the A/B
// switch, and a status bar that shows what is true now. The window's client area stays as
// it is; the frame only grows by the bars around it.
class CConsoleFrame : public QMainWindow {
    Q_OBJECT

public:
    // Frames the given window, or a new one.
    explicit CConsoleFrame(std::unique_ptr<CVexoDlg> dlg = {}, QWidget* parent = nullptr);
    ~CConsoleFrame() override;

    CVexoDlg& GetDlg() const { return *m_pDlg; }
    QToolBar& GetToolBar() const { return *m_pToolBar; }
    // The status bar's permanent fields, in the order shown.
    enum class Field { Port, DeviceId, Link, Pacing, Program, Verify, Count };
    QLabel& GetField(Field f) const;
    QLabel& GetNews() const { return *m_pNews; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenus();
    void AddMeasureMenus();
    void CreateStatusBar();
    void RefreshStatus();

    CVexoDlg* m_pDlg = nullptr;       // the central widget, owned by the frame
    QToolBar* m_pToolBar = nullptr;   // owned by the frame
    QLabel* m_pNews = nullptr;        // owned by the status bar
    std::array<QLabel*, static_cast<std::size_t>(Field::Count)> m_aFields{}; // owned by the status bar
};
