#pragma once

#include "app/CChannelSnapshot.h"
#include "app/CConsoleMemory.h"
#include "app/CEditStepCommand.h"
#include "app/CFleetSendRun.h"
#include "app/CSendJournal.h"
#include "platform/CDlgWindow.h"
#include "platform/CLaterDeleter.h"
#include "platform/IControlOwner.h"
#include "platform/CSkinStore.h"
#include "comm/CCommand.h"
#include "comm/CPaceClock.h"
#include "comm/CReadBack.h"
#include "comm/CLineHealth.h"
#include "comm/ICommandOwner.h"
#include "comm/PortEntry.h"
#include "dialogs/CFleetSendDlg.h"
#include "dialogs/CJournalDlg.h"
#include "dialogs/CJunctionsDlg.h"
#include "dialogs/CTrafficMonitor.h"
#include "model/CAudio_Data.h"
#include "model/ProgramBlocks.h"
#include "model/ProgramSendPlan.h"
#include "response/graph/CFStatic.h"
#include "response/graph/IGraphOwner.h"

#include <QTimer>
#include <QUndoGroup>
#include <QUndoStack>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CArchive;
class CSLamp;
class CXPButton;
class CXScrollBar;
struct PaceResult;
class QAction;
class QMenu;
class QKeyEvent;
class CFocusMark;

// The console's one window: owns the live program, the command object with its port, the
// response graph and every control, and routes each edit through the send gate to the queue.
class CVexoDlg : public CDlgWindow,
                 public IControlOwner,
                 public ICommandOwner,
                 public IGraphOwner {
    Q_OBJECT

public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 745;
    static constexpr int kTimerMeters = 1;
    static constexpr int kTimerSender = 2;
    static constexpr int kMetersPeriodMs = 100;
    static constexpr int kSenderPeriodMs = 200;
    static constexpr unsigned kIdmAbout = 0x10; // system menu command of the About item
    static constexpr unsigned kSysCommandMask = 0xFFF0;
    static constexpr int kSlotCount = 30;
    static constexpr int kProgramNameChars = 12;
    static constexpr int kTransferSteps = 42; // tracked frames of a connection, counted from 0
    static constexpr int kMaxRetries = 5;     // pacing ticks a reply may take

    // The first page's background: painted by the first paint, or ahead on a second thread
    // while the controls are made (the program's start; a test's window needs no thread).
    enum class PageArt { OnFirstPaint, Ahead };

    explicit CVexoDlg(QWidget* parent = nullptr, PageArt pageArt = PageArt::OnFirstPaint);
    ~CVexoDlg() override;

    // Send gate: queue the message of one block of the current input or output, unless no
    // processor is connected or a whole-program read runs.
    void SendInputBlock(int nBlock);
    void SendOutputBlock(int nBlock);

    // Channel and page selection.
    void ChooseInput(int n);
    void ChooseOutput(int n);
    void ToggleEqPage();
    void ShowInputPage();
    void HideInputPage();
    void ShowOutputPage();
    void HideOutputPage();
    void ShowEqPage();
    void HideEqPage();
    void ShowInputValues();
    void ShowOutputValues();
    void ShowInputEq();
    void ShowOutputEq();
    void RefreshMuteButtons();
    void RefreshRouteButtons();
    // Loads the shown page again after the model changed behind the window's back.
    void ReloadPage();

    // Program files in the MusicFile folder under the start-up directory.
    void OpenProgramFile();
    void SaveProgramFile();
    bool OpenBankFile(); // true when the bank was read
    void SaveBankFile();
    void Serialize(CArchive& ar);
    // A file named from outside (the command line, a drop): a .dia as File > Open, a .dat as
    // File > Open Bank, with the same checks and boxes. True when it was read.
    bool OpenPath(const std::filesystem::path& path);
    // What the next run starts from, and taking it back at start.
    CConsoleMemory GetMemory() const;
    void SetMemory(const CConsoleMemory& memory);
    // The fixed channel configuration: inputs A and B, outputs 1 to 4.
    int GetChannelConfig() const { return 0; }

    // System menu command (the About item is kIdmAbout).
    void OnSysCommand(unsigned nID);
    // The window's menu: the system menu's place on desktops that do not let us extend theirs.
    std::unique_ptr<QMenu> CreateSystemMenu();
    void OnTimer(int id) override;
    // The serial notification, on the window thread.
    virtual void OnSerialNotify(std::uint32_t wParam, std::intptr_t lParam);

    // IControlOwner
    void OnCommand(int id, int code) override;
    void OnVScroll(int code, int pos, QWidget& bar) override;
    // ICommandOwner
    void PostSerialNotification(std::uint32_t wParam, std::intptr_t lParam) override;
    void OnLastProgramRead() override;
    void OnDeviceIdConfirmed() override;
    void OnOpenPortFailed(long error, const std::string& detail) override;
    // IGraphOwner
    void OnFilterDragged(int filterIndex) override;

    // Connection, device search, meters and status
    // Opens the port and starts the opening transfer in the given direction (the dialog's
    // choice, or a port named at start-up); false when the port did not open.
    bool ConnectTo(const std::string& portName, int direction);
    void OnConnectionButton();
    void OnDeviceButton();
    // A Connection dialog may be replaced by a test's lister of ports.
    void SetPortLister(std::function<std::vector<CPortEntry>()> lister) {
        m_PortLister = std::move(lister);
    }
    const std::string& GetPortName() const { return m_strPortName; }
    const std::array<std::string, kSlotCount>& GetSlotNames() const { return m_strSlotName; }

    // Control wiring: the fields follow a drag on the graph at once, display only.
    void OnFilterMoved(int filterIndex) override;

    // One line of news for the operator (verification, line health, undo). It goes after
    // kStatusTimeoutMs, or at once when the connection, the device or the program changes;
    // a lasting one stays until then. An empty text clears it.
    static constexpr int kStatusTimeoutMs = 10000;
    void ShowStatus(const std::string& text, bool lasting = false);
    std::string GetStatus() const { return m_strStatus; }
    // The last verification's outcome, kept until the next one or the end of the connection.
    // A verdict (match or differences) is marked as older than the changes made after it.
    void ShowVerifyResult(const std::string& text, bool verdict = false);

    // What the frame's status bar shows besides the news line.
    struct StatusFields {
        std::string port;     // short name ("ttyUSB0"); empty while no port was chosen
        std::string portPath; // the full path, for the tooltip
        std::string deviceId;
        std::string link;
        std::string program; // "Program A" or "Program B"
        std::string verify;
        std::string pacing; // "Fast pacing" while connected so; empty: standard
    };
    StatusFields GetStatusFields() const;
    // How the last connection ended.
    enum class LinkLoss { None, NotAnswering, PortGone };

    // The window's commands, shown by the frame's menus and tool bar.
    enum class Act {
        OpenProgram,
        SaveProgram,
        OpenBank,
        SaveBank,
        Quit,
        Undo,
        Redo,
        CopyChannel,
        SwitchAB,
        Connection,
        Programs,
        DeviceId,
        VerifyAgain,
        FastPacing,
        Journal,
        FleetSend,
        Monitor,
        SystemView,
        Junctions,
        NextGroup,
        PreviousGroup,
        NextControl,
        PreviousControl,
        About,
        Count
    };
    QAction* GetAction(Act a) const { return m_aActions.at(static_cast<std::size_t>(a)); }
    // Reads the live program back from the processor and compares it with the console's.
    void VerifyAgain();
    // Fast pacing on or off for the port in use (and later connections to it).
    void SetFastPacing(bool fast);
    LinePacing GetPacing() const { return m_PaceClock.Pacing(); }

signals:
    // A field of the status bar or the news line changed.
    void StatusChanged();
    // A program or bank file was read or written (for the recent files).
    void FileUsed(const QString& path);

public:

    CAudio_Data& GetData() { return m_Data; }
    CCommand& GetCommand() { return m_Command; }
    CFStatic& GetGraph() { return m_Graph; }
    const CSkinStore& GetSkins() const { return m_Skins; }
    CSLamp* GetLamp(int i) const { return m_Meter.at(static_cast<std::size_t>(i)); }
    CXScrollBar* GetFader() const { return m_pFader.get(); }
    // The page background currently painted (a bitmap number).
    int GetPageBitmap() const;
    const std::filesystem::path& GetStartDir() const { return m_szStartDir; }

    // Window state, shared with the handlers of every page.
    int m_bInputPage = 1;
    int m_bOutputPage = 0;
    int m_bEqPage = 0;
    CXPButton* m_pSelButton = nullptr;
    int m_nCurIn = 0;
    int m_nCurOut = 0;
    CAudio_InData* m_pCurIn = nullptr;
    CAudio_OutData* m_pCurOut = nullptr;
    int m_bConnected = 0;
    int m_bTransfer = 0;
    int m_nPortNo = 0;
    int m_bFileLoaded = 0;
    int m_nProgramId = 0;
    int m_nTransferStep = 0;
    int m_nConnectionTransfer = 0; // the transfer of the last connection or re-connection
    bool m_bRefusalShown = false;  // a refusal box is open: later refusals add no other box
    std::string m_strProgramName;

    // Programs in the processor and channel copy
    // The Program button: runs the Program dialog and carries out the chosen operation.
    void OnProgram();
    // Stored slot 1..30 loses its name (its channel data stay); only while connected.
    void DeleteProgram(int slot);
    // "Recall program from PC": a .dia file into the live program; while connected it is sent
    // and read back. One undo step.
    void RecallProgramFromPc();
    // File > Open: while connected the same as the recall, so the window never holds a program
    // the processor was not sent; otherwise the file is only loaded (one undo step).
    void OpenProgramFromMenu();
    // The live program into stored slot 1..30 (12 tracked records); only while connected.
    void StoreLiveProgram(int slot);
    // The live program into the running settings, inputs muted first; only while connected.
    void SendLiveProgram();
    // The whole bank into slots 1..30 (360 tracked records); only while connected.
    void StoreAllPrograms();
    // The Copy button: one input onto another, or one output onto another, then sent.
    void OnCopy();
    // The whole channel for the running settings, sent whether or not a read runs.
    void SendInputChannel(int n);
    void SendOutputChannel(int n);

    // Live editing: handlers of the equaliser, crossover and channel controls.
    void OnBandFreqSpin(int k);
    void OnBandFreqEdit(int k);
    void OnBandQSpin(int k);
    void OnBandQEdit(int k);
    void OnBandGainSpin(int k);
    void OnBandGainEdit(int k);
    void OnBandBypass(int k);
    void OnBandType(int k);
    void OnBandSlope(int k);
    void OnEqBandDragged(int k);
    void OnHpfFreqSpin();
    void OnLpfFreqSpin();
    void OnHpfFreqEdit();
    void OnLpfFreqEdit();
    void OnHpfFamily();
    void OnLpfFamily();
    void OnHpfSlope();
    void OnLpfSlope();
    void OnHpfShow();
    void OnLpfShow();
    void OnXoverDragged();
    void OnDelaySpin();
    void OnDelayEdit();
    void OnDelayUnit();
    void OnPolarity();
    void OnInputMode();
    void OnInputOn();
    void OnOutputOn();
    void OnGainSpin();
    void OnGainEdit();
    void OnGainFader(int code, QWidget& bar);
    void OnRouteInput(int i);
    void OnThresholdSpin();
    void OnThresholdEdit();
    void OnAttackSpin();
    void OnAttackEdit();
    void OnReleaseSpin();
    void OnMuteButton(int ch);
    void OnMatrix(int o, int i);
    void ShowReleaseText();
    int GetDelayUnit() const { return m_nDelayUnit; }

    // Verified sending and A/B compare
    // After a whole program was sent to slot (0: running settings, 1..30: stored), reads the
    // slot back behind the send and compares it with `sent`. A match is told on the status
    // line, differences in the Verify dialog; the transfer's "Successful" waits for the match
    // and is never shown beside the Verify dialog.
    void VerifyAfterSend(int slot, const CAudio_Data& sent);
    bool IsVerifying() const { return m_pReadBack != nullptr; }
    // The Verify dialog's choices for the last differences found.
    void SendDifferencesAgain();
    void TakeProcessorValues();
    // Switches the processor between programs A and B (B starts as a copy of A), sending only
    // the blocks that differ; the console switches even while not connected.
    void SwitchProgramAB();
    int GetActiveProgramAB() const { return m_nActiveAB; } // 0: A, 1: B
    // The program not running; null until the compare is first used.
    const CAudio_Data* GetInactiveProgram() const { return m_pOtherProgram.get(); }

    // Undo and redo
    static constexpr int kUndoLimit = 200;
    // One step back or forward in the active program's history; the processor follows.
    void UndoEdit();
    void RedoEdit();
    // Forgets the active program's history; the live program is taken as it stands.
    void ClearUndoHistory();
    // 0 = program A, 1 = program B: each program keeps its own history. Call once the live
    // program is the chosen one.
    void UseUndoStack(int program);
    // Closes an edit still open (a held spinner, a fader or graph drag) as one step.
    void CommitUndoStep();
    QUndoGroup& GetUndoGroup() { return *m_pUndoGroup; }
    const CFocusMark& GetFocusMark() const { return *m_pFocusMark; }

    // Keyboard reach: the groups of controls the focus keys step through (channel strip, page
    // or each equaliser column, page button, graph with its curve buttons, status column),
    // each in its order; only what can take the focus now.
    std::vector<std::vector<QWidget*>> FocusGroups() const;
    // To the next or previous group (its first control), or within the focused one, wrapping.
    void MoveFocus(int groupStep, int controlStep);
    // Graph keys in a burst make one undo step; it closes this long after the last key.
    static constexpr int kKeyBurstMs = 1000;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnInitDialog();
    void CreateControls();
    void CreateChannelStrip();
    void CreatePageControls();
    void CreateNumericFields();
    struct NumericField {
        int edit;
        int spin;
        int min;
        int max;
        double step;
        int kind;
        QRect place;
        const char* name;
    };
    static const std::vector<NumericField>& NumericFields();
    // The fields of the page shown at start (the input page's delay).
    static bool IsStartPageField(int id);
    void CreateNumericField(const NumericField& f);
    void CreateOtherPageFields();
    void CreateStatusColumn();
    void SetupControls();
    void ApplyChannelConfig();
    void ConnectHandlers();
    // Control wiring: every control's notification goes to OnCommand / OnVScroll.
    void RouteNotifications(QWidget& control);
    void CreateFader();
    void SelectButton(int id);
    void SetSpinPos(int spinId, int pos);
    void SetButtonSelected(int id, bool selected);
    void MovePageButton(const QRect& place);
    // why: for the status bar; detail: what came back, or that the line echoes, for the box.
    void DisconnectAfterFailure(LinkLoss why, const QString& detail = QString());
    // The processor refused a frame at every try and its transfer was dropped: a connection
    // under way fails, anything else is told once and the window takes its state back.
    void OnTransferRefused(const PaceResult& r);
    void ShowDeviceId();
    void ClearStatus();
    // True for this window and the controls inside it, framed or not.
    bool IsOwnWidget(const QWidget* widget) const;
    void CreateActions();
    void NameControls();
    void NameFields();
    void NameFader(CXScrollBar& fader);
    // F6, Shift+F6, Ctrl+Right, Ctrl+Left; true when the key was one of them.
    bool HandleFocusKey(const QKeyEvent& key);
    void CloseKeyBurst();
    QTimer m_KeyBurst;
    std::unique_ptr<CFocusMark> m_pFocusMark; // a child of the window, over the controls
    QAction* AddAction(Act a, const QString& text, const QKeySequence& keys, const QString& tip);
    void UpdateActions();
    void ConnectConnectionButtons();
    void Disconnect();
    void SetProgressRange(int lower, int upper);
    void SetConnectionIndicator(bool on);
    void SetProgressPos(int pos);
    void LimitProgressRange(int upper); // Programs: lowers the progress bar's upper end
    void ConnectProgramButtons();
    bool RunFileDialog(bool bOpen, std::filesystem::path& buffer, const QString& filter);
    void SetAllLampsDark();
    void LoadEqColumn(int k, const CFilter& band, bool bOutputSide);
    void ToggleCurveStage(int id);
    void ToggleOutputCurve(int n);

    // Control groups of the pages.
    static const std::vector<int>& InputMainGroup();
    static const std::vector<int>& OutputMainGroup();
    static const std::vector<int>& EqGroup();
    static const std::vector<int>& HiddenForGood();

    // Displayed-value copies of the shown channel.
    struct Shown {
        int on = 0;
        int mode = 0;
        int polarity = 0;
        int delay = 0;
        int gain = 0;
        int route = 0;
    };

    // Live editing: control access, the crossover's stepped sending and the unit copy.
    bool EditSide() const;
    CFilter& CurBand(int k);
    void SendBand(const CFilter& band);
    int GetSpin(int spinId);
    void PutSpin(int spinId, int pos);
    bool TakeFieldChange(int editId);
    void ClearFieldChange(int editId);
    void SetBypassLit(int k, bool lit);
    void SetSelectedState(int id, bool selected);
    void PutFader(int pos);
    void RestoreBandGain(int k);
    void ShowBandLook(int k, int type, int slope);
    void CycleFamily(bool highPass);
    void CycleSlope(bool highPass);
    void ToggleShow(bool highPass);
    void CrossoverFreqSpin(bool highPass);
    void CrossoverFreqEdit(bool highPass);
    bool StepCrossover(CFilter& filter);
    // A filter of out is further from the index last sent than one step may move it.
    static bool CrossoverNeedsSteps(const CAudio_OutData& out);
    void OnLimiterEdit(int editId, bool attack);
    void QueueChannelSettings(int ch);
    int m_nDelayUnit = 0;

    // Undo and redo
    void DispatchCommand(int id, int code);
    void InitUndo();
    void ShutDownUndo();
    bool FilterUndoEvent(QObject* watched, QEvent* event);
    bool IsHeldSpinner(int id);
    // Names the edit being made, unless the open step has a name already.
    void NoteUndoEdit(const std::string& what);
    // Closes the open step under a full name of its own (copy, file, recall).
    void CommitNamedStep(const std::string& text);
    void CommitProgramStep(const std::string& text, const CEditStepCommand::Identity& before);
    void PushUndoStep(const std::string& what, bool named,
                      std::optional<CEditStepCommand::Identity> before);
    void ApplyEditStep(const CEditStepCommand& step, bool undo);
    void RestoreChannel(const CChannelSnapshot& target);
    void SendRestoredCrossover();
    void ShowStepChannel(const CChannelSnapshot& channel, bool eq);
    void ResetUndoBase();
    CEditStepCommand::Identity CurrentIdentity() const;
    // A live read has replaced the live program: a recall becomes a step, anything else ends
    // the history.
    void OnLiveReadTaken();
    std::unique_ptr<QUndoGroup> m_pUndoGroup;
    std::array<std::unique_ptr<QUndoStack>, 2> m_aUndoStack;
    std::array<CChannelSnapshot, CChannelSnapshot::kChannels> m_aUndoBase{};
    std::string m_strUndoWhat;
    int m_bUndoRecall = 0;
    int m_nUndoRecallSlot = 0;
    CEditStepCommand::Identity m_UndoRecallFrom;

    CSkinStore m_Skins;
    int m_bmpEqPage = 0;
    int m_bmpInputPage = 0;
    int m_bmpOutputPage = 0;
    std::string m_strPortName;
    std::filesystem::path m_szStartDir;
    std::filesystem::path m_szDiaSavePath;
    std::filesystem::path m_szDiaOpenPath;
    std::filesystem::path m_szDatOpenPath;
    std::filesystem::path m_szDatSavePath;
    std::filesystem::path m_PresetPath; // the next file dialog's answer, given from outside
    std::array<std::string, kSlotCount> m_strSlotName;
    CAudio_Data m_Data;
    CCommand m_Command;
    std::array<CSLamp*, CAudio_Data::kMeterCount> m_Meter{};
    CFStatic m_Graph;
    std::string m_strProgramNameEdit;
    // Deleted later: the page change that removes it may come from its own notification.
    std::unique_ptr<CXScrollBar, CLaterDeleter> m_pFader;
    QIcon m_hIcon;
    Shown m_Shown;
    std::function<std::vector<CPortEntry>()> m_PortLister;

    // Verified sending and A/B compare
    void CheckReadBack();
    void ShowDifferences();
    void AbandonVerification();
    // One block or whole channel of the live program, through the same gate as an edit.
    void SendProgramSend(const ProgramSend& send);
    // "12 frames for 112 blocks", or "1 block" when each block went as its own frame.
    static std::string FramesText(std::size_t frames, std::size_t blocks);
    // Every operator setting, channel names included, through the setters.
    static void CopySettings(const CAudio_Data& from, CAudio_Data& to);
    std::unique_ptr<CReadBack> m_pReadBack; // read-back under way
    std::unique_ptr<CReadBack> m_pVerified; // the last one that found differences
    // A transfer ended while its read-back ran: "Successful" waits for the read-back's verdict.
    int m_bSuccessOwed = 0;
    void PostSuccessful();
    std::unique_ptr<CAudio_Data> m_pOtherProgram;
    int m_nActiveAB = 0;

    // Traffic monitor and line health
public:
    // Ctrl+T and the View menu: opens the traffic monitor (or brings it to the front).
    void OnMonitorButton();
    CTrafficMonitor* GetTrafficMonitor() const { return m_pMonitor.get(); }
    // Looks at the damaged frames of the connection and keeps the status line's news on them.
    void UpdateLineHealth();
    // The status bar's round-trip time follows the last answered frame.
    void UpdateRoundTrip();

    // The Device menu's Journal window (created at first use, closed with the window).
    void OnJournalButton();
    CJournalDlg* GetJournalWindow() const { return m_pJournalDlg.get(); }
    // The Device menu's "Send this program to several processors..." window.
    void OnFleetSendButton();
    CFleetSendDlg* GetFleetSendWindow() const { return m_pFleetSendDlg.get(); }

    // The View menu's Junctions window: the junctions of one input and their suggestions.
    void OnJunctionsButton();
    CJunctionsDlg* GetJunctionsWindow() const { return m_pJunctionsDlg.get(); }

private:
    std::unique_ptr<CJournalDlg> m_pJournalDlg;

    // Measurements and the equaliser fit of the selected output
public:
    enum class MeasureAct {
        Import,
        ShowMeasured,
        ShowPredicted,
        ShowTarget,
        TargetFlat,
        TargetTilt,
        TargetFile,
        Fit,
        Count
    };
    QAction* GetMeasureAction(MeasureAct a);
    // A measurement file for the selected output, kept in the program's measurement folder.
    void ImportMeasurement();
    // Fit dialog: a preview on the graph, then the bands sent as one undo step, or put back.
    void FitEqualiser();
    void SetMeasureTarget(const TargetShape& wanted);
    // NAME.measure beside the program file NAME.dia last opened or saved.
    std::filesystem::path GetMeasureFolder() const;
    // The program file now in use (opened, or saved: then its measurements go along).
    void NoteProgramPath(const std::filesystem::path& program, bool saved);

private:
    void CreateMeasureActions();
    void LoadMeasurements();
    void ChooseTiltTarget();
    void ChooseTargetFile();
    void PutBackOutput(const CChannelSnapshot& before);
    std::array<QAction*, static_cast<std::size_t>(MeasureAct::Count)> m_aMeasureActions{}; // children of this
    std::filesystem::path m_szProgramPath;
    // Analyses the live program's junctions of `input` and shows them.
    void RefreshJunctions(int input);
    // Sends the suggestion of the window's row through the send gate as one undo step.
    void ApplyJunction(int row);
    std::unique_ptr<CJunctionsDlg> m_pJunctionsDlg;
    // The line and the device ID belong to the run until it ends: told in a box when it goes.
    bool FleetSendBusy();
    void StartFleetSend(const std::vector<int>& ids, bool keepGoing);
    void OnFleetUnitDone(int id, int state, const QString& why);
    void OnFleetSendFinished(bool allChanged);
    std::unique_ptr<CFleetSendDlg> m_pFleetSendDlg;
    // Declared after the window showing it: a closing console waits for the run first.
    std::unique_ptr<CFleetSendRun> m_pFleetRun;
    // The journal of changes sent: every queued edit's frame, every whole-program send.
    void JournalChannel(int channel);
    void JournalProgram(const std::string& action, int slot, const std::string& program,
                        const std::string& file = {});
    void JournalTake();
    void ShowJournalError();
    CSendJournal m_SendJournal;
    std::string m_strJournalErrorShown;

    // The monitor records only while open; created at first use, closed with the window.
    std::unique_ptr<CTrafficMonitor> m_pMonitor;
    CLineHealth m_LineHealth;
    std::string m_strLineHealthShown; // the status text this watcher put up, if still shown

    // Status and commands
    std::string m_strStatus;
    std::string m_strVerifyResult;
    bool m_bVerdictShown = false;     // m_strVerifyResult is a verdict, not a state
    int m_nChangesSinceVerify = 0;    // steps taken, undone or redone since the last send verified
    void ClearVerifyResult();
    // The live program changed (a step taken, undone or redone, the other program chosen).
    void NoteLiveChange();
    std::string VerifyFieldText() const;
    QTimer m_StatusTimer;
    LinkLoss m_LinkLoss = LinkLoss::None;
    int m_nProgressShown = 0;
    int m_nRoundTripShown = -1; // the round trip the status bar shows, ms
    // Network ports connected to in this session, newest first: the Connection dialog lists them.
    std::vector<std::string> m_NetworkPortsUsed;
    int m_bLinkReady = 0; // the opening transfer has gone through
    std::array<QAction*, static_cast<std::size_t>(Act::Count)> m_aActions{}; // children of this
    std::map<std::string, int> m_IdsUsedLast; // by port: the Connection dialog starts there
    std::map<std::string, LinePacing> m_PacingByPort; // chosen for the session
    CPaceClock m_PaceClock;
    bool m_bPaceHastened = false; // the pacing timer runs at the short gap for one tick
};
