#pragma once

#include "comm/CCommand.h"
#include "comm/CPaceClock.h"
#include "comm/CPacer.h"
#include "comm/CTransferSequence.h"
#include "comm/ICommandOwner.h"
#include "comm/ISearchWindow.h"
#include "model/CAudio_Data.h"
#include "tools/CEventLoop.h"
#include "tools/IRunObserver.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One processor on one port, driven as the console window drives it: the serial
// notifications, the 200 ms pacing timer (and the 100 ms meter timer for live levels) run on a
// poll() loop, and the shared sequences of comm/ do the queueing.
class CDeviceLink : public ICommandOwner, public ISearchWindow {
public:
    // Refused: the processor answered 'U' at every try. Echoed: the line sends back what is
    // written, so no reply can be trusted.
    enum class Outcome { Done, GaveUp, Interrupted, PortFailed, Refused, Echoed };
    // Called with the progress position and the transfer's top position.
    using ProgressFn = std::function<void(int step, int top)>;

    // observer: where the transfers' progress goes and what stops them.
    explicit CDeviceLink(IRunObserver& observer);
    ~CDeviceLink() override;

    IRunObserver& Observer() const { return m_Observer; }

    // Opens the port (and sets the line up). False with a reason in `error`.
    bool Open(const std::string& port, std::string& error);
    void Close();

    CCommand& Command() { return m_Command; }
    CAudio_Data& Live() { return m_Live; }
    CTransferSequence::SlotNames& SlotNames() { return m_SlotNames; }

    // Line pacing for the transfers from now on (Standard until set).
    void SetPacing(LinePacing pacing) { m_PaceClock.SetPacing(pacing); }
    LinePacing Pacing() const { return m_PaceClock.Pacing(); }

    // Sends what is queued at the line pacing until every frame is answered, the retry limit
    // gives up or Ctrl+C. top: the progress bar's top position for the tracked frames.
    Outcome RunTransfer(int top, const ProgressFn& progress);
    // Probes from..to at the search period; the IDs that answered, ascending.
    Outcome RunSearch(std::uint8_t from, std::uint8_t to, const ProgressFn& progress,
                      std::vector<std::uint8_t>& found);
    // Polls the meters at the meter period and hands each new set of levels to `show` until
    // Ctrl+C or the retry limit.
    Outcome RunMeters(const std::function<void(const CAudio_Data&)>& show);

    // True once the processor confirmed a new device ID.
    bool IdConfirmed() const { return m_bIdConfirmed; }
    // True once all 30 stored programs arrived.
    bool BankComplete() const { return m_bBankComplete; }
    const std::string& OpenError() const { return m_strOpenError; }
    // True when the transfer ended because the device went away rather than fell silent.
    bool LineLost() const { return m_bLineLost; }
    // After GaveUp or Refused: the request given up and the last reply that did not answer it
    // (empty: it met only silence).
    const Frame& FailedRequest() const { return m_FailedRequest; }
    const Frame& FailedReply() const { return m_FailedReply; }

    // ICommandOwner
    void PostSerialNotification(std::uint32_t wParam, std::intptr_t lParam) override;
    void OnLastProgramRead() override;
    void OnDeviceIdConfirmed() override;
    void OnOpenPortFailed(long error, const std::string& detail) override;
    // ISearchWindow
    void OnSearchAnswered() override;

private:
    void OnNotification(std::uint32_t event);
    // Ends the loop as a pacing tick that gave up or was refused asks.
    void EndOnPace(const PaceResult& r);
    bool Drained() const;
    PaceResult PaceTick();

    IRunObserver& m_Observer;
    CEventLoop m_Loop;
    CAudio_Data m_Live;
    CTransferSequence::SlotNames m_SlotNames;
    CPaceClock m_PaceClock;
    int m_nPaceTimer = 0; // the pacing timer while a transfer runs; 0: none
    CCommand m_Command; // declared last: closes the port before the rest goes
    bool m_bIdConfirmed = false;
    bool m_bBankComplete = false;
    bool m_bSearching = false;
    bool m_bLineLost = false;
    std::string m_strOpenError;
    Frame m_FailedRequest;
    Frame m_FailedReply;
};
