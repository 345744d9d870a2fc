#pragma once

#include "app/CRecentFiles.h"
#include "model/CommissioningRecord.h"

#include <QObject>

class CConsoleFrame;
class QAction;
class QMenu;

// The frame's file business beyond Open and Save: File > Open Recent, files dropped
// on the window, the commissioning report (export and print) and the graph alone as a picture.
class CConsoleDocuments : public QObject {
    Q_OBJECT

public:
    CConsoleDocuments(CConsoleFrame& frame, std::vector<std::filesystem::path> recent = {});

    CRecentFiles& Recent() { return m_Recent; }
    QMenu& RecentMenu() const { return *m_pRecentMenu; }
    // What the report of the live program holds now.
    CommissioningRecord Record() const;

    void ExportReport();
    void PrintReport();
    void ExportGraph();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillRecentMenu();
    CConsoleFrame& m_Frame;
    CRecentFiles m_Recent;
    QMenu* m_pRecentMenu = nullptr; // owned by the File menu
};
