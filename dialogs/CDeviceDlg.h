#pragma once

#include "platform/CDlgDialog.h"

#include <QLabel>

#include <cstdint>
#include <memory>

// The "Device" dialog (template 229): give the connected processor a new ID, or switch to
// another processor found on the line. Controls by ID: radios 1109 "Change Current Device ID"
// and 1110 "Re-Connect to Device", combo 1283 (1..250, beside "To"), combo 1106 (the IDs of
// the last search, beside "ID"), OK (1) and Cancel (2).
class CDeviceDlg : public CDlgDialog {
    Q_OBJECT

public:
    static constexpr int kTemplate = 229;
    static constexpr int kRadioChange = 1109;
    static constexpr int kRadioReconnect = 1110;
    static constexpr int kNewIdCombo = 1283;
    static constexpr int kFoundIdCombo = 1106;
    enum { ModeChangeId = 0, ModeReconnect = 1 };

    explicit CDeviceDlg(QWidget* parent);

    int GetMode() const { return m_nMode; }
    std::uint8_t GetNewId() const { return m_nNewId; }
    std::uint8_t GetReconnectId() const { return m_nReconnectId; }

    void OnOK() override;
    QString GetDuplicateNotice() const { return m_pDuplicates->text(); }

protected:
    void OnInitDialog() override;

private:
    void CreateControls();

    int m_nMode = ModeChangeId;
    std::uint8_t m_nNewId = 0;
    std::uint8_t m_nReconnectId = 0;
    std::unique_ptr<QLabel> m_pToCaption;
    std::unique_ptr<QLabel> m_pIdCaption;
    std::unique_ptr<QLabel> m_pDuplicates; // IDs the last search suspects of being shared
};
