#pragma once

#include "comm/CPaceClock.h"
#include "comm/ISearchWindow.h"
#include "comm/PortEntry.h"
#include "platform/CDlgDialog.h"

#include <QLabel>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCommand;
class ICommandOwner;

// The "Connection" dialog (template 163): which port, which device ID, the direction of the
// first transfer, and the search for the processors on the line. Controls by ID: port combo
// 1104, device-ID combo 1105, radios 1109 "PC->Device" and 1110 "Device->PC", button 1280
// "Search_id", progress bar 1281, the searched ID range 1282..1283, OK (1) and Cancel (2).
class CConnectionDlg : public CDlgDialog, public ISearchWindow {
    Q_OBJECT

public:
    static constexpr int kTemplate = 163;
    static constexpr int kPortCombo = 1104;
    static constexpr int kIdCombo = 1105;
    static constexpr int kRadioPcToDevice = 1109;
    static constexpr int kRadioDeviceToPc = 1110;
    static constexpr int kSearch = 1280;
    static constexpr int kSearchProgress = 1281;
    static constexpr int kSearchFrom = 1282;
    static constexpr int kSearchTo = 1283;
    static constexpr int kSearchTimer = 1;
    enum { DirectionPcToDevice = 0, DirectionDeviceToPc = 1 };

    using PortLister = std::function<std::vector<CPortEntry>()>;

    // notifyOwner: the window that receives the serial notifications while a search runs.
    CConnectionDlg(CCommand& command, ICommandOwner* notifyOwner, int portNo,
                   std::string portName, QWidget* parent, PortLister lister = {});
    ~CConnectionDlg() override;

    int GetPortNo() const { return m_nPortNo; }
    // What to open and remember: the stable name where the port has one.
    const std::string& GetPortName() const { return m_strPortName; }
    int GetDirection() const { return m_nDirection; }
    // The device ID used last on each port, by the name GetPortName gives: the ID list starts
    // there (else at the current ID) whenever that port is chosen. Call before DoModal.
    void SetIdsUsedLast(std::map<std::string, int> ids) { m_IdsUsedLast = std::move(ids); }
    // Network ports used before (tcp://HOST:PORT and the like), listed after the local ports.
    // Call before DoModal. A new one is typed into the port list.
    void SetNetworkPorts(std::vector<std::string> ports) { m_NetworkPorts = std::move(ports); }
    // The pacing chosen for each port (by GetPortName's name) and for the others; a Fast port is
    // searched at Fast pacing's short wait. Call before DoModal.
    void SetPacing(std::map<std::string, LinePacing> byPort, LinePacing others) {
        m_PacingByPort = std::move(byPort);
        m_OtherPacing = others;
    }
    LinePacing SearchPacing() const;
    // The pacing a port is used with: the one chosen for it in this session; else Standard for
    // a network port and `others` (the menu's) for a local one.
    static LinePacing PacingForPort(const std::map<std::string, LinePacing>& byPort,
                                    const std::string& port, LinePacing others);
    const std::vector<CPortEntry>& GetPorts() const { return m_Ports; }
    // "2 found: 3, 7", while a search runs too; empty before the first search.
    QString GetFoundText() const { return m_pFound->text(); }
    // The text about this user's access to the ports; empty when there is nothing to say.
    QString GetAccessNotice() const { return m_pNotice->text(); }
    // The warning about IDs the last search suspects of being shared; empty when none.
    QString GetDuplicateNotice() const { return m_pDuplicates->text(); }

    void OnSearch();
    void OnTimer(int id) override;
    void OnOK() override;
    void OnCancel() override;
    // ISearchWindow
    void OnSearchAnswered() override;

protected:
    void OnInitDialog() override;

private:
    void CreateControls();
    void FillPorts();
    void FillIds();
    void SelectIdForPort();
    void EndSearch();
    // Lists the IDs found so far in the ID list and counts them.
    void ShowFound();
    void OnPortChosen(int index);
    void ShowPortDetails();
    // A port name typed into the list instead of chosen: taken when it is a well-formed
    // network port; false (the operator told why) otherwise.
    bool TakeTypedPort();

    CCommand& m_Command;
    ICommandOwner* m_pNotifyOwner;
    int m_nPortNo;
    std::string m_strPortName;
    int m_nDirection = DirectionDeviceToPc;
    PortLister m_Lister;
    std::vector<CPortEntry> m_Ports;
    std::map<std::string, int> m_IdsUsedLast;
    std::vector<std::string> m_NetworkPorts;
    std::map<std::string, LinePacing> m_PacingByPort;
    LinePacing m_OtherPacing = LinePacing::Standard;
    bool m_bSearching = false;
    bool m_bSearchOpen = false; // the search's port opened: its end can come from the queue
    LinePacing m_SearchPacing = LinePacing::Standard;
    std::uint8_t m_nSearchTo = 250;
    int m_nChosenId = 0; // the ID chosen or shown when a search began, on this port; 0: none
    std::vector<std::uint8_t> m_Shown; // IDs in the list while a search runs
    std::unique_ptr<QLabel> m_pPortCaption;
    std::unique_ptr<QLabel> m_pIdCaption;
    std::unique_ptr<QLabel> m_pDetails;
    std::unique_ptr<QLabel> m_pNotice;
    std::unique_ptr<QLabel> m_pDuplicates;
    std::unique_ptr<QLabel> m_pRangeCaption;
    std::unique_ptr<QLabel> m_pRangeTo;
    std::unique_ptr<QLabel> m_pFound;
};
