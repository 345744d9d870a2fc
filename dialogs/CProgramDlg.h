#pragma once

#include "platform/CDlgDialog.h"

#include <array>
#include <functional>
#include <string>

class QTableWidget;

// The "File/Program Recall / store" dialog (template 225): one of seven operations and, for the
// single-program ones, a slot and its name. It only collects the choice; the main window carries
// it out. Delete is the exception: it runs through the window's callback at once.
class CProgramDlg : public CDlgDialog {
    Q_OBJECT

public:
    static constexpr int kTemplate = 225;
    static constexpr int kSlots = 30;
    static constexpr std::size_t kMaxNameBytes = 12;
    static constexpr int kNameEdit = 1246;
    static constexpr int kList = 1268;
    static constexpr int kIdEdit = 1269;
    static constexpr int kDelete = 1275;
    // The radio group in operation order.
    static constexpr std::array<int, 7> kRadios = {1260, 1261, 1262, 1263, 1109, 1110, 1111};

    enum Operation {
        RecallFromDevice = 0,
        StoreToDevice = 1,
        RecallFromPc = 2,
        StoreToPc = 3,
        StoreAllToDevice = 4,
        StoreAllToPc = 5,
        RecallAllFromDevice = 6,
    };
    using SlotNames = std::array<std::string, kSlots>;
    using DeleteSlot = std::function<void(int slot)>;

    // slotNames is the window's table of stored names; Delete empties the chosen entry.
    CProgramDlg(QWidget* parent, SlotNames& slotNames, int programId, bool connected,
                DeleteSlot deleteSlot);
    ~CProgramDlg() override;

    int GetOperation() const { return m_nOperation; }
    int GetSelectedRow() const { return m_nSelectedRow; }
    const std::string& GetProgramName() const { return m_strName; }

    void OnOK() override;
    void OnRowClicked(int row);
    void OnDelete();

protected:
    void OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void OnRadio(int operation);
    void ShowSelectedRow();
    void TakeControlValues();

    SlotNames& m_SlotNames;
    int m_nProgramId;
    bool m_bConnected;
    DeleteSlot m_DeleteSlot;
    int m_nOperation = RecallFromDevice;
    int m_nSelectedRow = 0;
    std::string m_strName;
};
