#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The live program sent to several processors of the line: the IDs to tick (or type), the
// rule for a failure, and a row per unit that fills as the run goes. A tool window: Close, Esc
// and Ctrl+W close it; it opens beside the console, later where it was left.
class CFleetSendDlg : public QWidget {
    Q_OBJECT

public:
    // Called with the chosen IDs, in order, and the "Keep going" choice.
    using SendFn = std::function<void(const std::vector<int>& ids, bool keepGoing)>;

    CFleetSendDlg(SendFn send, std::function<void()> stop, QWidget* parent = nullptr);

    // The IDs offered for ticking (the last search's).
    void SetFoundIds(const std::vector<int>& ids);
    // The ticked IDs and the typed ones ("3,5,7"), each once, ascending. False with `error`
    // when a typed one is not an ID.
    bool ChosenIds(std::vector<int>& ids, std::string& error) const;
    // A unit's row, added the first time its ID is named.
    void ShowUnit(int id, const QString& state, const QString& reason = QString());
    // While a run goes, Send waits and Stop is offered.
    void SetRunning(bool running);
    void ShowSummary(const QString& text);
    // The transfer under way (such as "send device 5") and how far it is.
    void ShowProgress(const QString& label, int step, int top);
    // What the operator must learn beside the units' states (a journal not written); kept
    // until the next run.
    void ShowWarning(const QString& text);
    void Open();

    QListWidget& GetIdList() const { return *m_pIds; }
    QLineEdit& GetTyped() const { return *m_pTyped; }
    QCheckBox& GetKeepGoing() const { return *m_pKeepGoing; }
    QPushButton& GetSend() const { return *m_pSend; }
    QPushButton& GetStop() const { return *m_pStop; }
    QTableWidget& GetTable() const { return *m_pTable; }
    QLabel& GetSummary() const { return *m_pSummary; }
    QPushButton& GetClose() const { return *m_pClose; }
    QProgressBar& GetProgress() const { return *m_pProgress; }
    QLabel& GetWarnings() const { return *m_pWarnings; }

private:
    void OnSend();

    SendFn m_Send;
    std::function<void()> m_Stop;
    QListWidget* m_pIds = nullptr; // children of this window
    QLineEdit* m_pTyped = nullptr;
    QCheckBox* m_pKeepGoing = nullptr;
    QPushButton* m_pSend = nullptr;
    QPushButton* m_pStop = nullptr;
    QTableWidget* m_pTable = nullptr;
    QLabel* m_pSummary = nullptr;
    QPushButton* m_pClose = nullptr;
    bool m_bPlaced = false; // once placed, it opens where the operator left it
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pWarnings = nullptr;
};
