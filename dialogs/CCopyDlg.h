#pragma once

#include "platform/CDlgDialog.h"

#include <QGroupBox>

#include <array>
#include <memory>

// The "Copy Channel" dialog (template 224): which side, and which source and target channel.
// Its controls, by ID: radios 1109 and 1110, input combos 1241 (source) and 1105 (target),
// output combos 1242 (source) and 1106 (target), OK (1) and Cancel (2).
class CCopyDlg : public CDlgDialog {
    Q_OBJECT

public:
    static constexpr int kTemplate = 224;
    static constexpr int kRadioInput = 1109;
    static constexpr int kRadioOutput = 1110;
    static constexpr int kSrcIn = 1241;
    static constexpr int kDstIn = 1105;
    static constexpr int kSrcOut = 1242;
    static constexpr int kDstOut = 1106;

    // config: the main window's channel configuration (0: inputs A, B and outputs 1 to 4).
    CCopyDlg(QWidget* parent, int config = 0);

    int GetSide() const { return m_nSide; }
    int GetSrcIn() const { return m_nSrcIn; }
    int GetDstIn() const { return m_nDstIn; }
    int GetSrcOut() const { return m_nSrcOut; }
    int GetDstOut() const { return m_nDstOut; }

    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void CreateControls();
    void OnSide(int side);
    void OnSelChange(int id, int row);

    int m_nSide = 0;
    int m_nSrcIn = 0;
    int m_nDstIn = 0;
    int m_nSrcOut = 0;
    int m_nDstOut = 0;
    int m_nConfig = 0;

    // Frames without an ID: "InPut" and "OutPut", each with a "Source" and a "Target" group.
    std::array<std::unique_ptr<QGroupBox>, 6> m_Frames;
};
