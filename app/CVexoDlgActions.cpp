// The window's commands as actions for the frame's menus and tool bar, and the state the
// frame's status bar shows.
#include "app/CVexoDlg.h"

#include "comm/Serial/NetworkPortName.h"
#include "model/DeviceIds.h"

#include <QAction>
#include <QKeySequence>

#include <filesystem>

namespace {

// The total shown as "connecting n of m" in the link field: one more than kTransferSteps.
constexpr int kConnectionFrames = CVexoDlg::kTransferSteps + 1;

} // namespace

// Creates one action for command a and returns it so the caller can connect it or make it
// checkable. The same tip serves as tool tip and status tip, and the action is stored in
// m_aActions at the index of a, where GetAction finds it later.
QAction* CVexoDlg::AddAction(Act a, const QString& text, const QKeySequence& keys,
                             const QString& tip) {
    auto* action = new QAction(text, this); // a child of the window
    action->setShortcut(keys);
    action->setToolTip(tip);
    action->setStatusTip(tip);
    // On the window too, so that its keys work with or without the frame's menus.
    addAction(action);
    // at() throws std::out_of_range if a has no slot in m_aActions, rather than writing past its
    // end.
    m_aActions.at(static_cast<std::size_t>(a)) = action;
    return action;
}

// Builds every action, wires each to its handler, then sets the labels that depend on the
// connection. Each action must exist before UpdateActions or GetAction is used on it.
void CVexoDlg::CreateActions() {
    // Connects an action's triggered signal to handler with the window as context, so the
    // connection ends with the window.
    const auto on = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, handler);
    };
    on(AddAction(Act::OpenProgram, tr("&Open Program..."), QKeySequence::Open,
                 tr("Open a program file (.dia) into the live program")),
       [this] { OpenProgramFromMenu(); });
    on(AddAction(Act::SaveProgram, tr("&Save Program..."), QKeySequence::Save,
                 tr("Save the live program to a file (.dia)")),
       [this] { SaveProgramFile(); });
    on(AddAction(Act::OpenBank, tr("Open &Bank..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
                 tr("Open a file of thirty programs (.dat)")),
       [this] { OpenBankFile(); });
    on(AddAction(Act::SaveBank, tr("Save B&ank..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                 tr("Save the thirty programs to a file (.dat)")),
       [this] { SaveBankFile(); });
    on(AddAction(Act::Quit, tr("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                 tr("Close the console")),
       [this] { window()->close(); });
    on(AddAction(Act::Undo, tr("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                 tr("Undo the last edit; the processor follows")),
       [this] { UndoEdit(); });
    on(AddAction(Act::Redo, tr("&Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                 tr("Redo the edit undone last; the processor follows")),
       [this] { RedoEdit(); });
    on(AddAction(Act::CopyChannel, tr("&Copy Channel..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
                 tr("Copy one channel's settings onto another")),
       [this] { OnCopy(); });
    on(AddAction(Act::SwitchAB, tr("A/B: Program A"), QKeySequence(Qt::CTRL | Qt::Key_B),
                 tr("Switch the processor between programs A and B")),
       [this] { SwitchProgramAB(); });
    on(AddAction(Act::Connection, tr("&Connection..."), QKeySequence(Qt::CTRL | Qt::Key_K),
                 tr("Connect to a processor, or end the connection")),
       [this] { OnConnectionButton(); });
    on(AddAction(Act::Programs, tr("&Programs..."), QKeySequence(Qt::CTRL | Qt::Key_P),
                 tr("Store, recall and delete programs in the processor")),
       [this] { OnProgram(); });
    on(AddAction(Act::DeviceId, tr("&Device ID..."), QKeySequence(Qt::CTRL | Qt::Key_D),
                 tr("Change the processor's ID or switch to another processor")),
       [this] { OnDeviceButton(); });
    on(AddAction(Act::VerifyAgain, tr("&Verify Again"), QKeySequence(Qt::CTRL | Qt::Key_E),
                 tr("Read the processor back and compare it with the console")),
       [this] { VerifyAgain(); });
    // Checkable, and wired to toggled rather than triggered, so a programmatic setChecked reaches
    // SetFastPacing too.
    QAction* fast = AddAction(Act::FastPacing, tr("&Fast line pacing"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
                              tr("Send the next frame as soon as the processor has answered the "
                                 "last one, instead of one frame every 200 ms"));
    fast->setCheckable(true);
    // No loop: SetFastPacing(on) finds the check mark already equal to on and does not set it
    // again.
    connect(fast, &QAction::toggled, this, [this](bool on) { SetFastPacing(on); });
    on(AddAction(Act::Journal, tr("&Journal..."), QKeySequence(Qt::CTRL | Qt::Key_J),
                 tr("Every change sent to a processor, by the console and by dspctl")),
       [this] { OnJournalButton(); });
    on(AddAction(Act::FleetSend, tr("Send this program to several processors..."),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
                 tr("Send the live program to several processors of the line, each read back; "
                    "a failure puts every unit back")),
       [this] { OnFleetSendButton(); });
    on(AddAction(Act::Monitor, tr("&Traffic Monitor"), QKeySequence(Qt::CTRL | Qt::Key_T),
                 tr("Traffic monitor: every frame on the line")),
       [this] { OnMonitorButton(); });
    // Checkable: the check mark is the graph's system view being on or off.
    QAction* system = AddAction(Act::SystemView, tr("&System view"), QKeySequence(Qt::Key_F7),
                                tr("The outputs the current input feeds, their coherent sum and "
                                   "its phase"));
    system->setCheckable(true);
    connect(system, &QAction::toggled, this, [this](bool on) {
        // The input is set before the view is switched, so the view opens on the input being
        // edited.
        m_Graph.SetSystemInput(m_nCurIn);
        m_Graph.SetSystemView(on);
    });
    on(AddAction(Act::Junctions, tr("&Junctions..."), QKeySequence(Qt::SHIFT | Qt::Key_F7),
                 tr("Where the outputs of one input meet: the sum at each crossover and the "
                    "polarity and delay that make it flattest")),
       [this] { OnJunctionsButton(); });
    on(AddAction(Act::NextGroup, tr("Next control &group"), QKeySequence(Qt::Key_F6),
                 tr("Focus the next group: channels, page, equaliser columns, graph, status")),
       [this] { MoveFocus(1, 0); });
    on(AddAction(Act::PreviousGroup, tr("Previous control g&roup"),
                 QKeySequence(Qt::SHIFT | Qt::Key_F6), tr("Focus the previous group")),
       [this] { MoveFocus(-1, 0); });
    on(AddAction(Act::NextControl, tr("Next control in group"),
                 QKeySequence(Qt::CTRL | Qt::Key_Right), tr("Focus the next control of the group")),
       [this] { MoveFocus(0, 1); });
    on(AddAction(Act::PreviousControl, tr("Previous control in group"),
                 QKeySequence(Qt::CTRL | Qt::Key_Left),
                 tr("Focus the previous control of the group")),
       [this] { MoveFocus(0, -1); });
    on(AddAction(Act::About, tr("&About..."), QKeySequence(Qt::Key_F1), tr("About the console")),
       [this] { OnSysCommand(kIdmAbout); });
    // Undo, redo, F1 and the focus keys keep their keys in the window's own key handling (a field being typed
    // in keeps its undo keys); the actions only show them.
    for (const Act a : {Act::Undo, Act::Redo, Act::About, Act::NextGroup, Act::PreviousGroup,
                        Act::NextControl, Act::PreviousControl})
        GetAction(a)->setShortcutContext(Qt::WidgetShortcut);
    // Replaces the single key given in AddAction: both Ctrl+Shift+Z and Ctrl+Y are shown for Redo.
    GetAction(Act::Redo)->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Nothing has been edited yet when the actions are built, so neither undo nor redo can start
    // enabled.
    GetAction(Act::Undo)->setEnabled(false);
    GetAction(Act::Redo)->setEnabled(false);
    // Sets the labels for the state the window is in now, which at first is not connected.
    UpdateActions();
}

// Brings each action's label, tip and enabled state in line with the connection, the A/B side and
// any running transfer.
void CVexoDlg::UpdateActions() {
    // Called before CreateActions has filled the actions: nothing to update yet.
    if (GetAction(Act::VerifyAgain) == nullptr)
        return;
    // The same conditions VerifyAgain checks, so the menu never offers a verification that would
    // do nothing.
    GetAction(Act::VerifyAgain)->setEnabled(m_bConnected != 0 && m_bTransfer == 0);
    GetAction(Act::SwitchAB)->setText(m_nActiveAB == 0 ? tr("A/B: Program A")
                                                       : tr("A/B: Program B"));
    GetAction(Act::Connection)->setText(m_bConnected != 0 ? tr("Dis&connect")
                                                          : tr("&Connection..."));
    // Connected, opening a file sends it: the menu says so before the operator chooses.
    QAction* open = GetAction(Act::OpenProgram);
    open->setText(m_bConnected != 0 ? tr("&Open Program and Send...") : tr("&Open Program..."));
    const QString tip = m_bConnected != 0
                            ? tr("Open a program file (.dia) and send it to the processor, "
                                 "read back to check")
                            : tr("Open a program file (.dia) into the live program");
    open->setToolTip(tip);
    open->setStatusTip(tip);
}

// Applies the pacing to the pace clock and remembers it for the current port. ConnectTo calls this
// with the pacing stored for the port it opens, so each port comes back with its own choice.
void CVexoDlg::SetFastPacing(bool fast) {
    const LinePacing pacing = fast ? LinePacing::Fast : LinePacing::Standard;
    m_PaceClock.SetPacing(pacing);
    // With no port named yet there is no key to remember the choice under.
    if (!m_strPortName.empty())
        m_PacingByPort[m_strPortName] = pacing;
    // Only a real difference changes the check mark; setting it again would fire toggled and call
    // back here.
    if (QAction* action = GetAction(Act::FastPacing); action && action->isChecked() != fast)
        action->setChecked(fast);
    emit StatusChanged();
}

// Reads the processor back and compares it with the live program m_Data.
void CVexoDlg::VerifyAgain() {
    // Not while disconnected, during a transfer, or while a read-back is still running.
    if (m_bConnected == 0 || m_bTransfer != 0 || IsVerifying())
        return;
    VerifyAfterSend(0, m_Data);
}

// Sets the news line. Empty or lasting text stops the status timer, so it stays until replaced;
// any other text starts the timer for kStatusTimeoutMs.
void CVexoDlg::ShowStatus(const std::string& text, bool lasting) {
    m_strStatus = text;
    if (text.empty() || lasting)
        m_StatusTimer.stop();
    else
        m_StatusTimer.start(kStatusTimeoutMs);
    emit StatusChanged();
}

// Forgets which line-health text was shown, so a later check against m_strLineHealthShown cannot
// match news that is gone.
void CVexoDlg::ClearStatus() {
    m_strLineHealthShown.clear();
    ShowStatus({});
}

// The result is kept apart from the news line, so the verify field still shows it after the news
// line changes.
void CVexoDlg::ShowVerifyResult(const std::string& text, bool verdict) {
    m_strVerifyResult = text;
    m_bVerdictShown = verdict;
    ShowStatus(text);
}

// Unlike ClearStatus, this leaves the news line as it is.
void CVexoDlg::ClearVerifyResult() {
    m_strVerifyResult.clear();
    m_bVerdictShown = false;
    emit StatusChanged();
}

// Counts edits since the last verification. Once a verdict is shown, the news line stops repeating
// it, and the verify field is redrawn with the new count.
void CVexoDlg::NoteLiveChange() {
    ++m_nChangesSinceVerify;
    if (!m_bVerdictShown)
        return;
    // The verdict was about the program as sent; the news line no longer repeats it.
    if (m_strStatus == m_strVerifyResult)
        ShowStatus({});
    emit StatusChanged();
}

// Builds the verify field's text. With a verdict shown and changes made since, the text says the
// verdict came before them. Example: "Verified …" with 3 changes gives "Verified before the last 3
// changes"; any other result X with 1 change gives "X (before the last change)".
std::string CVexoDlg::VerifyFieldText() const {
    if (!m_bVerdictShown || m_nChangesSinceVerify == 0)
        return m_strVerifyResult;
    const std::string later = m_nChangesSinceVerify == 1
                                  ? "the last change"
                                  : "the last " + std::to_string(m_nChangesSinceVerify) + " changes";
    // rfind with position 0 only matches at the start, so this is a prefix test.
    if (m_strVerifyResult.rfind("Verified", 0) == 0)
        return "Verified before " + later;
    return m_strVerifyResult + " (before " + later + ")";
}

// Collects the status bar's fields from the current connection state. The port is shortened for
// display and the full path is kept in portPath.
CVexoDlg::StatusFields CVexoDlg::GetStatusFields() const {
    StatusFields f;
    f.portPath = m_strPortName;
    // "ttyUSB0", "pts/3"; a by-id name by its last part, which names the adapter.
    const std::string dev = "/dev/";
    const std::string byId = "/dev/serial/by-id/";
    // Network names get their own label, plus the last round trip while connected; a value below 0
    // means none has been measured.
    if (IsNetworkPortName(m_strPortName)) {
        f.port = NetworkPortLabel(m_strPortName);
        if (m_bConnected != 0 && m_nRoundTripShown >= 0)
            f.port += " · " + std::to_string(m_nRoundTripShown) + " ms round trip";
    } else if (m_strPortName.rfind(byId, 0) == 0)
        f.port = std::filesystem::path(m_strPortName).filename().string();
    else if (m_strPortName.rfind(dev, 0) == 0)
        f.port = m_strPortName.substr(dev.size());
    else
        f.port = m_strPortName;
    // No ID is chosen before the first connection (the window shows "NULL" then).
    if (!m_strPortName.empty())
        f.deviceId = std::to_string(g_CurrentDeviceId);
    // Not connected: the field says why, from m_LinkLoss. Connected but not ready: it counts
    // progress, e.g. "connecting 3 of " followed by kConnectionFrames.
    if (m_bConnected == 0) {
        switch (m_LinkLoss) {
        case LinkLoss::NotAnswering: f.link = "processor not answering"; break;
        case LinkLoss::PortGone: f.link = "port lost"; break;
        case LinkLoss::None: f.link = "not connected"; break;
        }
    } else if (m_bLinkReady == 0) {
        f.link = "connecting " + std::to_string(m_nProgressShown) + " of " +
                 std::to_string(kConnectionFrames);
    } else {
        f.link = "connected";
    }
    f.program = m_nActiveAB == 0 ? "Program A" : "Program B";
    f.verify = VerifyFieldText();
    // The pacing field stays empty unless connected with fast pacing.
    if (m_bConnected != 0 && m_PaceClock.Pacing() == LinePacing::Fast)
        f.pacing = "Fast pacing";
    return f;
}

// True for the window itself or any widget inside it; false for null.
bool CVexoDlg::IsOwnWidget(const QWidget* widget) const {
    return widget != nullptr && (widget == this || isAncestorOf(widget));
}
