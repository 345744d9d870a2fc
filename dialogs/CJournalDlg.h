#pragma once

#include "journal/CJournal.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// The journal of changes sent, in a window of its own: the same filter as `dspctl journal`
// (from a UTC time on, one device ID), newest last. A tool window: Close, Esc and Ctrl+W close
// it; it opens beside the console, later where it was left.
class CJournalDlg : public QWidget {
    Q_OBJECT

public:
    explicit CJournalDlg(CJournal journal = CJournal(), QWidget* parent = nullptr);

    // Reads the journal again and shows it, scrolled to the newest line.
    void Refresh();
    // Shows the window (reading the journal again) and brings it to the front.
    void Open();

    QLineEdit& GetSince() const { return *m_pSince; }
    QSpinBox& GetId() const { return *m_pId; }
    QPlainTextEdit& GetText() const { return *m_pText; }
    QLabel& GetSummary() const { return *m_pSummary; }

private:
    CJournal m_Journal;
    QLineEdit* m_pSince = nullptr; // children of this window
    QSpinBox* m_pId = nullptr;
    QPlainTextEdit* m_pText = nullptr;
    QLabel* m_pSummary = nullptr;
    bool m_bPlaced = false; // once placed, it opens where the operator left it
};
