#include "comm/CDeviceSearch.h"

#include "comm/CCommand.h"
#include "comm/CReplyMatch.h"
#include "model/DeviceIds.h"
#include "model/FrameBuilder.h"

#include <array>
#include <optional>

namespace {
// Process-wide like the table of found IDs that they qualify.
std::array<bool, kDeviceIdCount> s_aSuspect{};
std::uint64_t s_nDamagedSeen = 0;
int s_nProbeInFlight = 0; // ID of the probe last written, 0 before the first
int s_nFirstId = 0;       // of the search under way
std::vector<std::string> s_WrongReplies;
// Fast pacing: when the probe in flight was written, whether its wait was extended, and when
// the answer to the one before was first seen.
CDeviceSearch::Clock::time_point s_SentAt;
bool s_bExtended = false;
std::optional<CDeviceSearch::Clock::time_point> s_AnsweredAt;

// A damaged frame since the last look belongs to the probe that was on the line.
void NoteDamage(const CCommand& command) {
    const std::uint64_t damaged = command.GetDamagedFrames();
    if (damaged != s_nDamagedSeen && s_nProbeInFlight >= 1 && s_nProbeInFlight <= kDeviceIdCount)
        s_aSuspect[static_cast<std::size_t>(s_nProbeInFlight - 1)] = true;
    s_nDamagedSeen = damaged;
}

// A probe given up after replies that were no answer to it.
void NoteWrongReply(const QueuedFrame& probe) {
    s_WrongReplies.push_back("ID " + std::to_string(probe.m_nProgressStep) + ": " +
                             CReplyMatch::DescribeReply(probe.m_LastWrongReply, probe.m_Frame));
}
} // namespace

void CDeviceSearch::Begin(CCommand& command, std::uint8_t from, std::uint8_t to) {
    g_DeviceIdTable.fill(0);
    s_aSuspect.fill(false);
    command.ResetSearchAnswers();
    s_nDamagedSeen = command.GetDamagedFrames();
    s_nProbeInFlight = 0;
    s_nFirstId = from;
    s_WrongReplies.clear();
    s_bExtended = false;
    s_AnsweredAt.reset();
    for (int id = from; id <= to; ++id)
        command.QueueSearchProbe(static_cast<std::uint8_t>(id));
}

namespace {
// An echoing line ends the search: no answer could be told from the probe.
bool EndOnEcho(CCommand& command, SearchTickResult& result) {
    NoteDamage(command);
    if (!command.IsEchoed())
        return false;
    s_WrongReplies.assign(1, "the line echoes every probe");
    // What looked like answers were the probes coming back.
    g_DeviceIdTable.fill(0);
    command.ClearQueue();
    command.SetReady(true);
    result.ended = true;
    result.echo = true;
    return true;
}

// Answered at every try, but never as asked: given up like a silent probe.
bool DropOverAnswered(CCommand& command, QueuedFrame& head, std::uint8_t lastId,
                      SearchTickResult& result) {
    if (head.m_nRetries <= CDeviceSearch::kMaxRetries)
        return false;
    NoteWrongReply(head);
    result.ended = head.m_nProgressStep == lastId;
    command.DropHead();
    return true;
}

// A search answer that arrives after its probe was given up still names the ID that sent it:
// that ID is found, and the probe on the line keeps waiting for its own answer.
bool TakeLateAnswer(CCommand& command, QueuedFrame& head) {
    const auto named = CReplyMatch::SearchAnswerId(head.m_LastWrongReply);
    if (!named)
        return false;
    const int id = *named;
    if (id < s_nFirstId || id >= head.m_nProgressStep || g_DeviceIdTable[static_cast<std::size_t>(id - 1)] != 0)
        return false;
    g_DeviceIdTable[static_cast<std::size_t>(id - 1)] = static_cast<std::uint16_t>(id);
    head.m_LastWrongReply.clear();
    --head.m_nRetries;
    command.SetReady(false);
    return true;
}

// A probe whose wait ran out: dropped, and sending re-armed.
void DropSilent(CCommand& command, QueuedFrame& head, std::uint8_t lastId,
                SearchTickResult& result) {
    if (!head.m_LastWrongReply.empty())
        NoteWrongReply(head);
    result.ended = head.m_nProgressStep == lastId;
    command.DropHead();
    command.SetReady(true);
}

void SendProbe(CCommand& command, QueuedFrame& head, SearchTickResult& result) {
    result.progress = true;
    result.progressStep = head.m_nProgressStep;
    s_nProbeInFlight = head.m_nProgressStep;
    command.SendHead();
}
} // namespace

SearchTickResult CDeviceSearch::Tick(CCommand& command, std::uint8_t lastId) {
    SearchTickResult result;
    if (EndOnEcho(command, result))
        return result;
    QueuedFrame* head = command.GetHead();
    if (command.IsReady()) {
        if (head == nullptr)
            return result;
        if (DropOverAnswered(command, *head, lastId, result))
            return result;
        SendProbe(command, *head, result);
        return result;
    }
    if (head == nullptr)
        return result;
    ++head->m_nRetries;
    command.SendHead();
    if (head->m_nRetries > kMaxRetries)
        DropSilent(command, *head, lastId, result);
    return result;
}

SearchTickResult CDeviceSearch::Poll(CCommand& command, std::uint8_t lastId, Clock::time_point now) {
    SearchTickResult result;
    if (EndOnEcho(command, result))
        return result;
    QueuedFrame* head = command.GetHead();
    if (head == nullptr)
        return result;
    const auto send = [&] {
        SendProbe(command, *head, result);
        s_SentAt = now;
        s_bExtended = false;
        s_AnsweredAt.reset();
    };
    if (command.IsReady() && TakeLateAnswer(command, *head))
        return result;
    if (command.IsReady()) {
        if (DropOverAnswered(command, *head, lastId, result))
            return result;
        // A reply came in: the processor gets a moment to turn before the next probe.
        if (s_nProbeInFlight != 0) {
            if (!s_AnsweredAt)
                s_AnsweredAt = now;
            if (now - *s_AnsweredAt < std::chrono::milliseconds(kFastGapMs))
                return result;
        }
        send();
        return result;
    }
    const int wait = head->m_bEchoCheck ? kFastCheckWaitMs : kFastWaitMs;
    if (now - s_SentAt < std::chrono::milliseconds(wait))
        return result;
    // Bytes of a frame on their way: the answer is late, not missing.
    if (!s_bExtended && command.GetCollectedSize() > 0) {
        s_bExtended = true;
        s_SentAt = now;
        return result;
    }
    DropSilent(command, *head, lastId, result);
    // The line has been quiet for the whole wait: the next probe goes at once.
    head = command.GetHead();
    if (!result.ended && head != nullptr)
        send();
    return result;
}

bool CDeviceSearch::IsDone(const CCommand& command) {
    return command.IsQueueEmpty() && command.IsReady();
}

std::vector<std::uint8_t> CDeviceSearch::Finish(CCommand& command) {
    NoteDamage(command);
    for (int id = 1; id <= kDeviceIdCount; ++id)
        if (command.GetSearchAnswers(static_cast<std::uint8_t>(id)) > 1)
            s_aSuspect[static_cast<std::size_t>(id - 1)] = true;
    s_nProbeInFlight = 0;
    command.ClosePort();
    command.SetSearchWindow(nullptr);
    std::vector<std::uint8_t> found = FoundIds();
    g_CurrentDeviceId = found.empty() ? 0 : found.front();
    return found;
}

std::vector<std::uint8_t> CDeviceSearch::FoundIds() {
    std::vector<std::uint8_t> found;
    for (const std::uint16_t entry : g_DeviceIdTable)
        if (entry != 0)
            found.push_back(static_cast<std::uint8_t>(entry));
    return found;
}

std::vector<std::string> CDeviceSearch::WrongReplies() {
    return s_WrongReplies;
}

std::vector<std::uint8_t> CDeviceSearch::PossibleDuplicates() {
    std::vector<std::uint8_t> ids;
    for (std::size_t i = 0; i < s_aSuspect.size(); ++i)
        if (s_aSuspect[i])
            ids.push_back(static_cast<std::uint8_t>(i + 1));
    return ids;
}
