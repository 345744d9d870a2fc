#pragma once

#include "comm/QueuedFrame.h"
#include "comm/Trace/TraceTypes.h"
#include "model/DeviceIds.h"
#include "model/Frame.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>

class CAudio_Data;
class CReadBack;
class CSerialWnd;
class ICommandOwner;
class ISearchWindow;
class ITrafficTap;

// The device command object: owns the serial port, the send queue (one frame in flight), the
// receive parser and the state that received frames update.
class CCommand {
public:
    static constexpr std::size_t kBufferSize = 100;     // assembly and read buffers
    static constexpr std::uint32_t kReadTimeoutMs = 40; // one read never blocks longer
    static constexpr std::uint32_t kWriteTimeoutMs = 100;
    static constexpr int kInterfaceNameCount = 2;
    static constexpr std::size_t kInterfaceNameChars = 24;

    CCommand();
    ~CCommand();
    CCommand(const CCommand&) = delete;
    CCommand& operator=(const CCommand&) = delete;

    // --- port ---
    // Opens the port with owner as the window to notify and sets the line up (9600 8N1, no
    // handshaking, all events). Already open: closes it and returns false. A failed open is
    // reported through owner->OnOpenPortFailed.
    bool OpenPort(const std::string& portName, ICommandOwner* owner);
    // False if the port was not open.
    bool ClosePort();
    bool IsOpen() const;

    // --- send queue ---
    // Frames queued while a scope lives belong to one transfer, so that a refusal that ends one
    // of them ends the rest too. A scope opened inside another keeps the outer transfer.
    class TransferScope {
    public:
        explicit TransferScope(CCommand& command);
        ~TransferScope();
        TransferScope(const TransferScope&) = delete;
        TransferScope& operator=(const TransferScope&) = delete;
        int Id() const { return m_rCommand.m_nTransferTag; }

    private:
        CCommand& m_rCommand;
        int m_nOuter;
    };
    void QueueFrame(Frame frame, bool tracked = false, bool last = false, int progressStep = 0);
    // Writes the head (after three 0xFF bytes) if ready; false only on a short frame write.
    bool SendHead();
    void DropHead();
    // Drops the head and every other entry of its transfer.
    void DropHeadTransfer();
    void ClearQueue();
    QueuedFrame* GetHead();
    const QueuedFrame* GetHead() const;
    bool IsQueueEmpty() const { return m_Queue.empty(); }
    std::size_t GetQueueSize() const { return m_Queue.size(); }
    bool IsReady() const { return m_bReady; }
    void SetReady(bool ready) { m_bReady = ready; }

    // A read of a channel whose record goes to the read-back buffer (not tracked).
    void QueueReadBack(Frame frame);
    bool HasQueuedReadBack() const;
    // Where records answering read-back requests go; none: they are dropped.
    void SetReadBack(CReadBack* readBack) { m_pReadBack = readBack; }

    // --- requests built and queued here (not tracked, not last) ---
    void QueueSearchProbe(std::uint8_t id);
    void QueueChangeDeviceId(std::uint8_t newId);
    void QueueReadInterfaceNames();

    // --- receiving ---
    // One read of the port (at most 100 bytes, 40 ms), then the parser.
    void OnReceive();
    // The parser on given bytes, as if read from the port in reads of at most 100 bytes; an
    // empty span is a read that returned nothing.
    void FeedBytes(std::span<const std::uint8_t> bytes);
    // The frame last sent came straight back, byte for byte and before anything else, and no
    // processor could have answered it with those bytes: the line echoes (a loopback, or a
    // half-duplex adapter that does not suppress its own echo). The echo is not taken as a
    // reply. Cleared by ClearQueue and OpenPort.
    //
    // A request whose proper answer is itself (a search probe) proves nothing when it comes
    // back: that is taken as its answer, and a meter request to the same device is put at the
    // head of the queue (QueuedFrame::m_bEchoCheck), whose answer can never equal it.
    bool IsEchoed() const { return m_bEchoed; }
    // Whole frames with a good checksum received since this object was made, echoes included:
    // each one leaves the line free for the next request.
    std::uint64_t GetFramesChecked() const { return m_nFramesChecked; }
    // Bytes delivered by the last read (0 when it returned nothing).
    std::size_t GetLastReadSize() const { return m_nLastRead; }

    // --- state filled by received frames ---
    CAudio_Data& GetScratch() { return *m_pScratch; }
    const CAudio_Data& GetScratch() const { return *m_pScratch; }
    // Live model whose meter values 'W' replies fill; none until set.
    void SetMeterTarget(CAudio_Data* live) { m_pMeterTarget = live; }
    void SetSearchWindow(ISearchWindow* window) { m_pSearchWindow = window; }
    ISearchWindow* GetSearchWindow() const { return m_pSearchWindow; }
    ICommandOwner* GetOwner() const { return m_pOwner; }
    // OpenPort sets the owner; this is for feeding bytes without a port.
    void SetOwner(ICommandOwner* owner) { m_pOwner = owner; }

    bool IsNameReceived() const { return m_bNameReceived; }
    void ClearNameReceived() { m_bNameReceived = false; }
    const std::string& GetReceivedName() const { return m_strReceivedName; }
    int GetReceivedSlot() const { return m_nReceivedSlot; } // 1..30

    bool IsLiveComplete() const { return m_bLiveComplete; }
    void ClearLiveComplete() { m_bLiveComplete = false; }

    const std::string& GetInterfaceName(int index) const; // index 0 or 1

    // --- line diagnostics ---
    // The traffic monitor while it is open; nullptr stops the recording.
    void SetTrafficTap(ITrafficTap* tap) { m_pTap = tap; }
    ITrafficTap* GetTrafficTap() const { return m_pTap; }
    // Received frames thrown away as damaged since this object was made.
    std::uint64_t GetDamagedFrames() const { return m_nDamagedFrames; }
    // Milliseconds from writing the last answered frame to its answer (line time, the
    // processor's and any network's share); -1 before the first answer of this port.
    int GetRoundTripMs() const { return m_nRoundTripMs; }
    // The name the open port was opened by; empty while closed.
    std::string GetPortName() const;
    // Search answers that named id since the last reset (two from one search hint at two
    // processors sharing the ID); saturates at 255.
    std::uint8_t GetSearchAnswers(std::uint8_t id) const;
    void ResetSearchAnswers() { m_aSearchAnswers.fill(0); }

    // Parser state, for the window's diagnostics and the tests.
    bool IsHunting() const { return m_bHunting; }
    // Bytes of the frame being assembled; never more than kBufferSize.
    std::size_t GetCollectedSize() const { return m_nCollected; }

private:
    void ProcessRead(const std::uint8_t* data, std::size_t count);
    void WatchEcho(const std::uint8_t* data, std::size_t count);
    // A frame that does not answer the head: the head keeps waiting, one retry spent.
    void NotAnswered(std::span<const std::uint8_t> reply);
    void CountSearchAnswer(std::uint8_t id);
    void HuntRead(const std::uint8_t* data, std::size_t count);
    void CollectRead(const std::uint8_t* data, std::size_t count);
    // rest: bytes of the same read after the frame, which are dropped.
    void FrameAssembled(const std::uint8_t* rest, std::size_t restCount);
    void DiscardFrame();
    void DamagedFrame(std::size_t held, FrameDamage damage);
    void TapDiscarded(const std::uint8_t* data, std::size_t count) const;
    void Dispatch(const std::uint8_t* frame);
    // The device asked, when reply comes from another: the one the head was sent to, or with
    // nothing in flight the current device; 0 when reply comes from the device asked.
    std::uint8_t OtherDeviceAsked(std::span<const std::uint8_t> reply) const;
    // Puts the meter request that tells an echo from an answer at the head of the queue.
    void QueueEchoCheck(std::uint8_t device, int progressStep);
    // A record answering a read-back request: stored there and the head dropped.
    bool TakeReadBack(std::uint8_t channel, std::span<const std::uint8_t> payload);

    std::unique_ptr<CSerialWnd> m_pSerial;
    std::deque<QueuedFrame> m_Queue;
    bool m_bReady = true;
    int m_nTransferTag = 0; // stamped on queued frames; 0 outside a TransferScope
    int m_nLastTransfer = 0;

    // echo watch: the bytes of the last send, matched against what arrives after it
    Frame m_SentWire;
    std::size_t m_nEchoMatched = 0;
    bool m_bEchoWatch = false;
    bool m_bEchoComplete = false;
    bool m_bEchoed = false;
    bool m_bEchoUnconfirmed = false; // the frame being dispatched is the one just sent

    // parser
    bool m_bHunting = true;
    bool m_bFfSeen = false;
    bool m_bSyncFound = false;
    std::size_t m_nCollected = 0;
    std::size_t m_nExpected = 3;
    std::size_t m_nLastRead = 0;
    // Each buffer is an allocation of its own, so that a write past one is caught by the
    // address sanitizer instead of landing unseen in its neighbour.
    using Buffer = std::array<std::uint8_t, kBufferSize>;
    std::unique_ptr<Buffer> m_pAssembly = std::make_unique<Buffer>();
    std::unique_ptr<Buffer> m_pRead = std::make_unique<Buffer>();

    // received state
    std::unique_ptr<CAudio_Data> m_pScratch;
    CAudio_Data* m_pMeterTarget = nullptr;
    CReadBack* m_pReadBack = nullptr;
    ICommandOwner* m_pOwner = nullptr;
    ISearchWindow* m_pSearchWindow = nullptr;
    std::string m_strReceivedName;
    int m_nReceivedSlot = 0;
    bool m_bNameReceived = false;
    bool m_bLiveComplete = false;
    std::array<std::string, kInterfaceNameCount> m_aInterfaceName;

    // diagnostics
    ITrafficTap* m_pTap = nullptr;
    std::uint64_t m_nDamagedFrames = 0;
    std::chrono::steady_clock::time_point m_SentAt{};
    bool m_bAwaitingAnswer = false; // m_SentAt belongs to the head in flight
    int m_nRoundTripMs = -1;
    std::uint64_t m_nFramesChecked = 0;
    std::array<std::uint8_t, kDeviceIdCount> m_aSearchAnswers{};
};
