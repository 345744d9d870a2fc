#include "comm/CDeviceSearch.h"

#include "comm/CCommand.h"
#include "model/DeviceIds.h"

void CDeviceSearch::Begin(CCommand& command, std::uint8_t from, std::uint8_t to) {
    g_DeviceIdTable.fill(0);
    for (int id = from; id <= to; ++id)
        command.QueueSearchProbe(static_cast<std::uint8_t>(id));
}

SearchTickResult CDeviceSearch::Tick(CCommand& command, std::uint8_t lastId) {
    SearchTickResult result;
    QueuedFrame* head = command.GetHead();
    if (command.IsReady()) {
        if (head == nullptr)
            return result;
        result.progress = true;
        result.progressStep = head->m_nProgressStep;
        command.SendHead();
        return result;
    }
    if (head == nullptr)
        return result;
    ++head->m_nRetries;
    command.SendHead();
    if (head->m_nRetries > kMaxRetries) {
        const bool wasLast = head->m_nProgressStep == lastId;
        command.DropHead();
        command.SetReady(true);
        result.ended = wasLast;
    }
    return result;
}

bool CDeviceSearch::IsDone(const CCommand& command) {
    return command.IsQueueEmpty() && command.IsReady();
}

std::vector<std::uint8_t> CDeviceSearch::Finish(CCommand& command) {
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
