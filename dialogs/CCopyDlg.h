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

    explicit CCopyDlg(QWidget* parent);

private:
    void CreateControls();

    // Frames without an ID: "InPut" and "OutPut", each with a "Source" and a "Target" group.
    std::array<std::unique_ptr<QGroupBox>, 6> m_Frames;
};
