#pragma once

#include "platform/CDlgBase.h"

#include <QDialog>

// A modal dialog with controls and timers by ID. Each DoModal runs the initialisation hook,
// after the controls exist, and then the dialog's nested loop (or the test's modal hook, which
// so gets the dialog fully set up). OK and Cancel end it with IDOK and IDCANCEL.
class CDlgDialog : public QDialog, public CDlgBase {
    Q_OBJECT

public:
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;

    CDlgDialog(int templateId, QWidget* parent);

    int DoModal();
    int GetTemplateId() const { return m_nTemplateId; }
    // OK: validation in OnOK decides whether the dialog ends.
    virtual void OnOK();
    virtual void OnCancel();

protected:
    // Runs after the controls exist and before the dialog is shown.
    virtual void OnInitDialog() {}
    // Ends the modal run with the given result (IDOK, IDCANCEL or another).
    void EndDialog(int result);

    // Esc and the window's close box count as Cancel, Enter as the default button.
    void reject() override { OnCancel(); }
    void accept() override { OnOK(); }

private:
    int m_nTemplateId;
};
