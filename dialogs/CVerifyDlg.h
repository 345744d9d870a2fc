#pragma once

#include "model/ProgramCompare.h"
#include "platform/CDlgDialog.h"

#include <vector>

class QTableWidget;

// The differences a read-back found, as a table (Channel, Setting, Console, Processor), with
// the two ways out: send the console's values again, or take the processor's.
class CVerifyDlg : public CDlgDialog {
    Q_OBJECT

public:
    static constexpr int kTemplate = 240;
    static constexpr int kCaption = 1309;
    static constexpr int kTable = 1310;
    static constexpr int kSendAgain = 1311;
    static constexpr int kTakeProcessor = 1312;
    // Results besides IDCANCEL (Close).
    static constexpr int IDSENDAGAIN = 3;
    static constexpr int IDTAKEPROCESSOR = 4;

    CVerifyDlg(QWidget* parent, std::vector<SettingDifference> differences);

    const std::vector<SettingDifference>& GetDifferences() const { return m_Differences; }
    QTableWidget& GetTable() const;

private:
    void CreateControls();

    std::vector<SettingDifference> m_Differences;
};
