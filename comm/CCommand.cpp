/*
 * Drives a request/answer serial protocol with a processor: frames wait in a queue and are written
 * one at a time by SendHead, which clears m_bReady until an answer or a quiet read sets it again.
 * Incoming bytes first pass the echo watch, then a two-phase parser: hunting looks for preamble
 * bytes followed by a start byte, and collecting fills the assembly buffer up to the length the
 * header declares. A whole frame is checked for its end byte and checksum, compared against the
 * bytes just sent, then handed to Dispatch. Dispatch matches it against the queue head, updates
 * the received state and drops the head.
 */
#include "comm/CCommand.h"
#include "model/ChannelNumbers.h"
#include "comm/CReadBack.h"

#include "comm/CRecordDecoder.h"
#include "comm/CReplyMatch.h"
#include "comm/ICommandOwner.h"
#include "comm/ISearchWindow.h"
#include "comm/ITrafficTap.h"
#include "comm/Serial/CSerialWnd.h"
#include "comm/Serial/SerialEvents.h"
#include "model/CAudio_Data.h"
#include "model/FrameBuilder.h"
#include "model/ProgramBank.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
constexpr std::size_t kMeterCount = CAudio_Data::kMeterCount;
constexpr std::size_t kInterfaceFieldSize = 25; // each of the two names in a 'u' reply
constexpr std::size_t kProgramNameSize = 12;        // name field of a program-name record
constexpr std::uint8_t kHighestId = kDeviceIdCount; // its answer ends a search
constexpr std::uint8_t kRequestPadding = 6;         // zero payload of the short requests

// Only the payload size; the whole frame is this plus frame::kOverhead, as the parser computes it.
std::uint8_t PayloadLength(const std::uint8_t* f) {
    return f[frame::kLengthPos];
}
} // namespace

CCommand::CCommand()
    : m_pSerial(std::make_unique<CSerialWnd>()), m_pScratch(std::make_unique<CAudio_Data>()) {}

// The port is closed only if it is still open.
CCommand::~CCommand() {
    if (m_pSerial->IsOpen())
        m_pSerial->Close();
}

// The parser and echo state below are reset before the line is configured. The setup calls run in
// order and stop at the first one that fails, and the state is already reset by then. The queue
// itself is not touched here.
bool CCommand::OpenPort(const std::string& portName, ICommandOwner* owner) {
    if (m_pSerial->IsOpen()) {
        m_pSerial->Close();
        // Closed but false, so the next call opens the port afresh.
        return false;
    }
    if (m_pSerial->Open(portName, owner) != ERROR_SUCCESS) {
        if (owner)
            owner->OnOpenPortFailed(m_pSerial->GetLastError(), m_pSerial->GetLastErrorText());
        return false;
    }
    m_bReady = true;
    m_bHunting = true;
    m_bAwaitingAnswer = false;
    // -1 marks that no answer has been timed on this port yet.
    m_nRoundTripMs = -1;
    m_bFfSeen = false;
    m_bSyncFound = false;
    // A frame cut off by the previous close must not be continued on the new line.
    m_nCollected = 0;
    m_bNameReceived = false;
    m_bEchoWatch = false;
    m_bEchoComplete = false;
    m_bEchoed = false;
    m_pOwner = owner;
    return m_pSerial->Setup(CSerial::EBaud9600, CSerial::EData8, CSerial::EParNone,
                            CSerial::EStop1) == ERROR_SUCCESS &&
           m_pSerial->SetupHandshaking(CSerial::EHandshakeOff) == ERROR_SUCCESS &&
           m_pSerial->SetMask(EV_ALL) == ERROR_SUCCESS &&
           m_pSerial->SetupReadTimeouts(CSerial::EReadTimeoutNonblocking) == ERROR_SUCCESS;
}

// The interface names go with the port. The queue and parser are left alone; OpenPort resets the
// parser.
bool CCommand::ClosePort() {
    if (!m_pSerial->IsOpen())
        return false;
    m_pSerial->Close();
    for (auto& name : m_aInterfaceName)
        name.clear();
    return true;
}

bool CCommand::IsOpen() const {
    return m_pSerial->IsOpen();
}

void CCommand::QueueFrame(Frame frame, bool tracked, bool last, int progressStep) {
    QueuedFrame entry;
    // The length is read before the move, which may leave the frame empty.
    entry.m_nLength = static_cast<int>(frame.size());
    entry.m_Frame = std::move(frame);
    entry.m_bTracked = tracked;
    entry.m_bLast = last;
    entry.m_nProgressStep = progressStep;
    entry.m_nTransfer = m_nTransferTag;
    m_Queue.push_back(std::move(entry));
}

// Only the outermost scope takes a new tag. Example: the tag is 0 and the last transfer was 3, so
// the tag becomes 4. A nested scope sees 4 and keeps it, and on destruction each scope restores
// what it found: 4, then 0.
CCommand::TransferScope::TransferScope(CCommand& command)
    : m_rCommand(command), m_nOuter(command.m_nTransferTag) {
    if (m_nOuter == 0)
        m_rCommand.m_nTransferTag = ++m_rCommand.m_nLastTransfer;
}

CCommand::TransferScope::~TransferScope() {
    m_rCommand.m_nTransferTag = m_nOuter;
}

// Nothing queued or a frame already in flight is not a failure, hence true. Clearing m_bReady
// holds the next frame back until FrameAssembled or an empty hunting read sets it again.
bool CCommand::SendHead() {
    if (!m_bReady || m_Queue.empty())
        return true;
    m_bReady = false;
    const std::uint8_t preamble = frame::kPreamble;
    for (int i = 0; i < frame::kPreambleCount; ++i)
        m_pSerial->Write(&preamble, 1, nullptr, kWriteTimeoutMs);
    const QueuedFrame& head = m_Queue.front();
    // The echo of a send carries the preamble too, so the watch compares against preamble plus
    // frame.
    m_SentWire.assign(frame::kPreambleCount, frame::kPreamble);
    m_SentWire.insert(m_SentWire.end(), head.m_Frame.begin(), head.m_Frame.end());
    m_nEchoMatched = 0;
    m_bEchoWatch = true;
    m_bEchoComplete = false;
    std::uint32_t written = 0;
    m_pSerial->Write(head.m_Frame.data(), head.m_Frame.size(), &written, kWriteTimeoutMs);
    m_SentAt = std::chrono::steady_clock::now();
    // Lets Dispatch time only the first answer to this send.
    m_bAwaitingAnswer = true;
    if (m_pTap)
        m_pTap->FrameSent(std::span(head.m_Frame.data(),
                                    std::min<std::size_t>(written, head.m_Frame.size())));
    // Compared with the length recorded at queue time; a short write returns false, yet the head
    // stays in flight.
    return written >= static_cast<std::uint32_t>(head.m_nLength);
}

void CCommand::QueueReadBack(Frame frame) {
    QueueFrame(std::move(frame));
    // back() is the entry QueueFrame has just pushed.
    m_Queue.back().m_bReadBack = true;
}

bool CCommand::HasQueuedReadBack() const {
    return std::any_of(m_Queue.begin(), m_Queue.end(),
                       [](const QueuedFrame& e) { return e.m_bReadBack; });
}

// The slot comes from the request at the head, not from the reply. With no read-back target, the
// record is lost but the head is still dropped.
bool CCommand::TakeReadBack(std::uint8_t channel, std::span<const std::uint8_t> payload) {
    const QueuedFrame* head = GetHead();
    if (head == nullptr || !head->m_bReadBack)
        return false;
    // The request names the slot; one frame is in flight, so the head is what this answers.
    if (m_pReadBack != nullptr)
        m_pReadBack->Store(head->m_Frame[frame::kSlotPos], channel, payload);
    DropHead();
    return true;
}

std::string CCommand::GetPortName() const {
    return m_pSerial->IsOpen() ? m_pSerial->GetDevice() : std::string();
}

void CCommand::DropHead() {
    if (!m_Queue.empty())
        m_Queue.pop_front();
}

// Transfer 0 means no scope, so only the head goes. Example: tags [4,4,0,4] leave [0].
void CCommand::DropHeadTransfer() {
    if (m_Queue.empty())
        return;
    const int transfer = m_Queue.front().m_nTransfer;
    m_Queue.pop_front();
    if (transfer != 0)
        std::erase_if(m_Queue, [transfer](const QueuedFrame& e) { return e.m_nTransfer == transfer; });
}

// Also ends the echo watch and clears the echo verdict, so a new exchange starts unjudged.
void CCommand::ClearQueue() {
    m_Queue.clear();
    m_bEchoWatch = false;
    m_bEchoComplete = false;
    m_bEchoed = false;
}

QueuedFrame* CCommand::GetHead() {
    return m_Queue.empty() ? nullptr : &m_Queue.front();
}

const QueuedFrame* CCommand::GetHead() const {
    return m_Queue.empty() ? nullptr : &m_Queue.front();
}

void CCommand::QueueSearchProbe(std::uint8_t id) {
    // The progress step carries the probed ID so that the probe can be named later.
    QueueFrame(CFrameBuilder(frame::kSearch, id, 0, 0, 0, 1).Byte(id).Finish(), false, false, id);
}

void CCommand::QueueChangeDeviceId(std::uint8_t newId) {
    // Addressed to the current ID; the new ID travels as the single payload byte.
    QueueFrame(CFrameBuilder(frame::kChangeId, g_CurrentDeviceId, 0, 0, 0, 1).Byte(newId).Finish());
}

void CCommand::QueueReadInterfaceNames() {
    QueueFrame(CFrameBuilder(frame::kInterfaceNames, g_CurrentDeviceId, 0, 0, 0, kRequestPadding)
                   .Zeros(kRequestPadding)
                   .Finish());
}

const std::string& CCommand::GetInterfaceName(int index) const {
    // at() throws std::out_of_range for any index other than 0 or 1.
    return m_aInterfaceName.at(static_cast<std::size_t>(index));
}

// A closed port leaves count at 0, so the parser sees an empty read. In hunting mode that releases
// the sender.
void CCommand::OnReceive() {
    std::uint32_t count = 0;
    // A notification still queued after the port closed finds nothing to read.
    if (m_pSerial->IsOpen())
        m_pSerial->Read(m_pRead->data(), m_pRead->size(), &count, kReadTimeoutMs);
    ProcessRead(m_pRead->data(), std::min<std::size_t>(count, m_pRead->size()));
}

// Split like real reads: 250 bytes go through as 100, 100 and 50.
void CCommand::FeedBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        ProcessRead(nullptr, 0);
        return;
    }
    while (!bytes.empty()) {
        const std::size_t count = std::min(bytes.size(), kBufferSize);
        ProcessRead(bytes.data(), count);
        bytes = bytes.subspan(count);
    }
}

// The first byte that differs ends the watch for this send for good. Completion needs every byte
// of m_SentWire in order, possibly across several reads.
void CCommand::WatchEcho(const std::uint8_t* data, std::size_t count) {
    for (std::size_t i = 0; i < count && m_bEchoWatch; ++i) {
        if (data[i] != m_SentWire[m_nEchoMatched]) {
            m_bEchoWatch = false;
        } else if (++m_nEchoMatched == m_SentWire.size()) {
            m_bEchoWatch = false;
            m_bEchoComplete = true;
        }
    }
}

// The echo watch sees every byte before the parser does, whichever mode the parser is in.
void CCommand::ProcessRead(const std::uint8_t* data, std::size_t count) {
    m_nLastRead = count;
    WatchEcho(data, count);
    if (m_bHunting)
        HuntRead(data, count);
    else
        CollectRead(data, count);
}

// The preamble and sync flags survive between reads, so a preamble ending one read and a start
// byte opening the next give start 0.
void CCommand::HuntRead(const std::uint8_t* data, std::size_t count) {
    if (m_nCollected == 0)
        m_nExpected = kBufferSize;
    // A quiet line drops any partial frame and frees the sender for the next write or retry.
    if (count == 0) {
        m_nCollected = 0;
        m_bReady = true;
        return;
    }
    // Without a start byte the whole read is discarded; everything before the start byte goes to
    // the tap as discarded.
    std::size_t start = count;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = data[i];
        if (m_bFfSeen) {
            if (b == frame::kStart) {
                m_bSyncFound = true;
                start = i;
                break;
            }
            // Further preamble bytes keep the sync chance; any other byte loses it. A start byte
            // without a preamble before it is never taken.
            if (b != frame::kPreamble) {
                m_bFfSeen = false;
                m_bSyncFound = false;
            }
        } else if (b == frame::kPreamble) {
            m_bFfSeen = true;
        }
    }
    if (m_pTap)
        TapDiscarded(data, start);
    if (!m_bSyncFound)
        return;

    // Reads never exceed kBufferSize, so the copy from the start byte fits.
    m_nCollected = count - start;
    std::memcpy(m_pAssembly->data(), data + start, m_nCollected);
    // The header is incomplete, so collecting continues and checks it once it is there.
    if (m_nCollected < frame::kHeaderSize) {
        m_bHunting = false;
        return;
    }
    // A length byte of 6 expects 6 + kOverhead bytes. The byte can reach 255, past the 100-byte
    // buffer, which is what the next check rejects.
    m_nExpected = (*m_pAssembly)[frame::kLengthPos] + frame::kOverhead;
    if (m_nExpected > kBufferSize) {
        DamagedFrame(m_nCollected, FrameDamage::BadLength);
        return;
    }
    if (m_nCollected < m_nExpected) {
        m_bHunting = false;
        return;
    }
    // The whole frame is in this read; the bytes after it are passed on as rest.
    FrameAssembled(m_pAssembly->data() + m_nExpected, m_nCollected - m_nExpected);
}

void CCommand::CollectRead(const std::uint8_t* data, std::size_t count) {
    // Unlike hunting, an empty read keeps the partial frame and does not set m_bReady.
    if (count == 0)
        return;
    // Bytes past the buffer could only belong after the frame, and those are dropped anyway.
    const std::size_t taken = std::min(count, kBufferSize - m_nCollected);
    std::memcpy(m_pAssembly->data() + m_nCollected, data, taken);
    // hadHeader ensures the start byte and length are checked once, when the header first becomes
    // complete.
    const bool hadHeader = m_nCollected >= frame::kHeaderSize;
    const std::size_t before = m_nCollected;
    m_nCollected += taken;
    if (!hadHeader && m_nCollected >= frame::kHeaderSize) {
        if ((*m_pAssembly)[0] != frame::kStart) {
            DamagedFrame(m_nCollected, FrameDamage::BadStart);
            return;
        }
        m_nExpected = (*m_pAssembly)[frame::kLengthPos] + frame::kOverhead;
        if (m_nExpected > kBufferSize) {
            DamagedFrame(m_nCollected, FrameDamage::BadLength);
            return;
        }
    }
    if (m_nCollected < m_nExpected)
        return;
    // Example: 5 bytes held, 12 expected and a read of 10 gives used 7; the other 3 bytes are
    // dropped.
    const std::size_t used = m_nExpected - before;
    FrameAssembled(data + used, count - used);
}

// The end byte is the last byte and the checksum the one before it. A damaged frame returns before
// m_bReady is set, so the frame in flight stays unanswered.
void CCommand::FrameAssembled(const std::uint8_t* rest, std::size_t restCount) {
    m_bSyncFound = false;
    m_bFfSeen = false;
    const std::size_t length = m_nExpected;
    FrameDamage damage = FrameDamage::None;
    if ((*m_pAssembly)[length - 1] != frame::kEnd)
        damage = FrameDamage::BadEnd;
    else if (frame::Checksum(std::span(m_pAssembly->data(), length)) != (*m_pAssembly)[length - 2])
        damage = FrameDamage::BadChecksum;
    if (damage != FrameDamage::None) {
        DamagedFrame(length, damage);
        if (m_pTap)
            TapDiscarded(rest, restCount);
        return;
    }
    // Work on a copy with the parser already reset: a handler reached from the dispatch may
    // run the message loop and with it another receive.
    const Buffer received = *m_pAssembly;
    m_nCollected = 0;
    m_bHunting = true;
    const std::span<const std::uint8_t> whole(received.data(), length);
    // The preamble is stripped, so the comparison is against the frame alone.
    const std::span<const std::uint8_t> sent =
        std::span<const std::uint8_t>(m_SentWire)
            .subspan(std::min<std::size_t>(m_SentWire.size(), frame::kPreambleCount));
    const bool echo = m_bEchoComplete && std::ranges::equal(sent, whole);
    m_bEchoComplete = false;
    // Only bytes no processor could have sent prove an echo; the same bytes as a proper answer
    // (a search probe's) are taken as one, and a request that cannot be so answered follows.
    const bool echoOnly = echo && !CReplyMatch::CanBeAnsweredByItself(sent);
    // An echo that a processor could also have sent is dispatched as a real answer, but only when
    // it equals the head.
    const bool confirm =
        echo && !echoOnly && !m_Queue.empty() && std::ranges::equal(m_Queue.front().m_Frame, sent);
    if (m_pTap) {
        // The rest of the read may be overwritten by a receive nested in the dispatch.
        const std::uint8_t asked = echoOnly ? 0 : OtherDeviceAsked(whole);
        if (asked != 0)
            m_pTap->FrameFromOtherDevice(whole, asked);
        else
            m_pTap->FrameReceived(whole);
        TapDiscarded(rest, restCount);
    }
    // Counted before the echo test, so echoes count too.
    ++m_nFramesChecked;
    if (echoOnly) {
        m_bEchoed = true;
    } else {
        // Read before Dispatch, which may drop the head.
        const int step = confirm ? m_Queue.front().m_nProgressStep : 0;
        m_bEchoUnconfirmed = confirm;
        Dispatch(received.data());
        m_bEchoUnconfirmed = false;
        // The echo check is queued only if the port is still open after the dispatch's callbacks.
        if (confirm && IsOpen())
            QueueEchoCheck(received[frame::kDevicePos], step);
    }
    // Set for echoes and dispatched frames alike, so SendHead writes the next head.
    m_bReady = true;
}

// With nothing queued, any non-search frame not addressed to the current device counts as another
// device's answer to the current one.
std::uint8_t CCommand::OtherDeviceAsked(std::span<const std::uint8_t> reply) const {
    if (m_Queue.empty()) {
        const bool other = reply[frame::kCodePos] != frame::kSearch &&
                           reply[frame::kDevicePos] != g_CurrentDeviceId;
        return other ? g_CurrentDeviceId : 0;
    }
    if (!CReplyMatch::IsFromOtherDevice(m_Queue.front().m_Frame, reply))
        return 0;
    return CReplyMatch::AskedDevice(m_Queue.front().m_Frame, reply);
}

// A meter request with the device in every address field. It goes in front so it is sent next, and
// it keeps the probe's progress step.
void CCommand::QueueEchoCheck(std::uint8_t device, int progressStep) {
    QueuedFrame entry;
    entry.m_Frame = CFrameBuilder(frame::kMeter, device, device, device, device, kRequestPadding)
                        .Zeros(kRequestPadding)
                        .Finish();
    entry.m_nLength = static_cast<int>(entry.m_Frame.size());
    entry.m_nProgressStep = progressStep;
    entry.m_bEchoCheck = true;
    m_Queue.push_front(std::move(entry));
}

// IDs outside 1..kDeviceIdCount are ignored; the count stops at UINT8_MAX.
void CCommand::CountSearchAnswer(std::uint8_t id) {
    if (id < 1 || id > kDeviceIdCount)
        return;
    std::uint8_t& answers = m_aSearchAnswers[id - 1];
    answers = static_cast<std::uint8_t>(answers < UINT8_MAX ? answers + 1 : answers);
}

// Only reached from Dispatch with a non-empty queue. The reply is kept for describing the head
// when it is given up.
void CCommand::NotAnswered(std::span<const std::uint8_t> reply) {
    QueuedFrame& head = m_Queue.front();
    ++head.m_nRetries;
    head.m_LastWrongReply.assign(reply.begin(), reply.end());
}

// Back to hunting with the sync cleared; m_bReady is left as it is.
void CCommand::DiscardFrame() {
    m_nCollected = 0;
    m_bSyncFound = false;
    m_bFfSeen = false;
    m_bHunting = true;
}

void CCommand::DamagedFrame(std::size_t held, FrameDamage damage) {
    ++m_nDamagedFrames;
    if (m_pTap)
        m_pTap->FrameDamaged(std::span(m_pAssembly->data(), std::min(held, kBufferSize)), damage);
    DiscardFrame();
}

// Callers test m_pTap first; this does not.
void CCommand::TapDiscarded(const std::uint8_t* data, std::size_t count) const {
    if (count > 0)
        m_pTap->BytesDiscarded(std::span(data, count));
}

std::uint8_t CCommand::GetSearchAnswers(std::uint8_t id) const {
    return id >= 1 && id <= kDeviceIdCount ? m_aSearchAnswers[id - 1] : 0;
}

// f is a whole frame that has passed the end-byte and checksum tests; both spans lie inside it.
void CCommand::Dispatch(const std::uint8_t* f) {
    const std::uint8_t slot = f[frame::kSlotPos];
    const std::uint8_t channel = f[frame::kChannelPos];
    const std::uint8_t item = f[frame::kItemPos];
    const std::size_t n = PayloadLength(f);
    const std::span<const std::uint8_t> payload(f + frame::kHeaderSize, n);
    const std::span<const std::uint8_t> whole(f, n + frame::kOverhead);

    // With nothing asked, a frame of another processor on the line has nothing to fill.
    if (m_Queue.empty() && f[frame::kCodePos] != frame::kSearch &&
        f[frame::kDevicePos] != g_CurrentDeviceId)
        return;
    // The head stays queued, with one retry spent.
    if (!m_Queue.empty() && !CReplyMatch::Answers(m_Queue.front().m_Frame, whole)) {
        // A late search answer answers nothing now, but still hints at a second processor.
        if (const auto id = CReplyMatch::SearchAnswerId(whole))
            CountSearchAnswer(*id);
        NotAnswered(whole);
        return;
    }
    // Only the first answer after a send is timed.
    if (!m_Queue.empty() && m_bAwaitingAnswer) {
        m_bAwaitingAnswer = false;
        m_nRoundTripMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - m_SentAt)
                                              .count());
    }
    switch (f[frame::kCodePos]) {
    case frame::kLiveRecord:
        // A name must be exactly kProgramNameSize bytes long. Slot 0 names the scratch model; any
        // other slot is held for the caller, which polls IsNameReceived.
        if (channel == frame::kNameChannel) {
            if (n != kProgramNameSize || slot > kProgramSlots)
                return;
            std::string name = CRecordDecoder::CleanText(payload, kProgramNameSize);
            if (slot == 0) {
                m_pScratch->SetName(name);
            } else {
                m_strReceivedName = std::move(name);
                m_nReceivedSlot = slot;
                m_bNameReceived = true;
            }
            DropHead();
            return;
        }
        // A rejected record returns without dropping the head, so the request keeps waiting.
        if (!CRecordDecoder::IsAcceptable(channel, item, n))
            return;
        // A read-back request takes the record before the scratch model does.
        if (TakeReadBack(channel, payload))
            return;
        CRecordDecoder::Store(*m_pScratch, channel, payload);
        if (channel == kLastChannel)
            m_bLiveComplete = true;
        DropHead();
        return;

    case frame::kAccepted:
        DropHead();
        return;

    case frame::kNotAccepted:
        // The head stays queued; ending it, or its transfer, is left to the caller.
        return;

    case frame::kMeter:
        // A short meter reply is ignored and the head kept.
        if (n < kMeterCount)
            return;
        // The levels answering an echo check are the processor's, but nobody asked to show them.
        if (m_pMeterTarget && (m_Queue.empty() || !m_Queue.front().m_bEchoCheck))
            for (std::size_t i = 0; i < kMeterCount; ++i)
                m_pMeterTarget->SetMeter(static_cast<int>(i), payload[i]);
        DropHead();
        return;

    case frame::kSearch: {
        // Only a processor names its own ID; an answer naming another is no answer.
        const auto answered = CReplyMatch::SearchAnswerId(whole);
        if (!answered)
            return;
        const std::uint8_t id = *answered;
        // An out-of-range ID is not recorded, but the head is still dropped.
        if (id >= 1 && id <= kDeviceIdCount) {
            g_DeviceIdTable[id - 1] = id;
            CountSearchAnswer(id);
        }
        DropHead();
        // An answer that may be the probe's echo ends nothing until the echo check has spoken.
        if (id == kHighestId && m_pSearchWindow && !m_bEchoUnconfirmed)
            m_pSearchWindow->OnSearchAnswered();
        return;
    }

    case frame::kChangeId: {
        // Only the answer to an ID change in flight changes the ID.
        if (n < 1 || m_Queue.empty())
            return;
        const std::uint8_t newId = payload[0];
        // Every queued frame goes, the head included, before the ID and the entries in the ID
        // table that held the old ID change.
        ClearQueue();
        for (auto& entry : g_DeviceIdTable)
            if (entry == g_CurrentDeviceId)
                entry = newId;
        g_CurrentDeviceId = newId;
        if (m_pOwner)
            m_pOwner->OnDeviceIdConfirmed();
        return;
    }

    case frame::kInterfaceNames:
        // Two fixed 25-byte fields; each one is cleaned to at most kInterfaceNameChars characters.
        if (n < kInterfaceNameCount * kInterfaceFieldSize)
            return;
        for (int i = 0; i < kInterfaceNameCount; ++i)
            m_aInterfaceName[i] = CRecordDecoder::CleanText(
                payload.subspan(i * kInterfaceFieldSize, kInterfaceFieldSize), kInterfaceNameChars);
        DropHead();
        return;

    // Unlike a live record, the head is dropped even when the record is rejected. The last channel
    // of slot 1..kProgramSlots copies the scratch model into bank entry slot - 1, and the final
    // slot notifies the owner.
    case frame::kProgramRecord: {
        const bool accepted = CRecordDecoder::IsAcceptable(channel, item, n);
        if (accepted && TakeReadBack(channel, payload))
            return;
        if (accepted)
            CRecordDecoder::Store(*m_pScratch, channel, payload);
        DropHead();
        if (accepted && channel == kLastChannel && slot >= 1 && slot <= kProgramSlots) {
            ProgramBank()[slot - 1].CopyFrom(*m_pScratch);
            if (slot == kProgramSlots && m_pOwner)
                m_pOwner->OnLastProgramRead();
        }
        return;
    }

    // Any other code leaves the head queued.
    default:
        return;
    }
}
