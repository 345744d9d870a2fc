/*
 * Carries one change to many units through the IFleetUnit steps. Keep reads what a unit holds now:
 * the whole bank for Restore, the slot for Store, and the live program for Write and Recall. It
 * saves that to a new file and keeps it in memory. Change sends the new state, and PutBack sends
 * the kept one. SetSlot must come before Keep for Store, SetBank before Change for Restore, and
 * SetProgram before Change for Write and Store.
 */
#include "engine/CFleetSend.h"

#include "engine/CTextUtil.h"
#include "engine/CUnitIo.h"
#include "model/ProgramFile.h"

CFleetSend::CFleetSend(CUnitIo& io, Kind kind, std::filesystem::path beforeDir,
                       std::string command, std::string stamp)
    : m_Io(io), m_Kind(kind), m_BeforeDir(std::move(beforeDir)), m_strCommand(std::move(command)),
      m_strStamp(std::move(stamp)) {}

void CFleetSend::SetSlot(int slot, std::string name) {
    m_nSlot = slot;
    m_strName = std::move(name);
}

// Allocates a fresh bank and fills it program by program through CopyFrom, with the same index in
// both arrays.
void CFleetSend::SetBank(const ProgramBankArray& bank) {
    m_pBank = std::make_unique<ProgramBankArray>();
    for (std::size_t i = 0; i < bank.size(); ++i)
        (*m_pBank)[i].CopyFrom(bank[i]);
}

// For command "store", id 5, slot 3 and stamp S the name is "store-before-id5-slot3-S.dia". If
// that is taken, "-2" is added, then "-3", and so on; symlink_status makes even a dangling link
// count as taken.
std::filesystem::path CFleetSend::BeforeFile(int id) const {
    std::string name = m_strCommand + "-before-id" + std::to_string(id);
    if (m_Kind == Kind::Store)
        name += "-slot" + std::to_string(m_nSlot);
    name += "-" + m_strStamp;
    const std::string extension = KeepsBank() ? ".dat" : ".dia";
    std::filesystem::path path = m_BeforeDir / (name + extension);
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(path)); ++n)
        path = m_BeforeDir / (name + "-" + std::to_string(n) + extension);
    return path;
}

bool CFleetSend::Keep(int id, std::string& why) {
    const std::filesystem::path file = BeforeFile(id);
    FileResult saved;
    if (KeepsBank()) {
        auto bank = std::make_unique<ProgramBankArray>();
        if (!m_Io.ReadBank(id, *bank, why))
            return false;
        saved = SaveBankFile(file, *bank);
        // The bank stays in memory even when the file save above failed.
        m_BeforeBanks[id] = std::move(bank);
    } else {
        auto program = std::make_unique<CAudio_Data>();
        const bool read = m_Kind == Kind::Store ? m_Io.ReadSlot(id, m_nSlot, *program, why)
                                                : m_Io.ReadLive(id, *program, why);
        if (!read)
            return false;
        saved = SaveProgramFile(file, *program);
        m_Before[id] = std::move(program);
    }
    // Nothing is sent to a unit whose earlier state could not be kept on disk.
    if (!saved)
        why = CTextUtil::InFile(file.string(), saved.error);
    return static_cast<bool>(saved);
}

IFleetUnit::Sent CFleetSend::Change(int id, std::string& why) {
    // Ctrl+C may come after the run last asked and before this transfer's loop takes the
    // signal over: the change is then not begun. Put-backs still go.
    if (m_Io.Interrupted()) {
        why = "interrupted; nothing sent";
        return Sent::Failed;
    }
    switch (m_Kind) {
    case Kind::Write:
        return m_Io.SendLive(id, m_Program, why);
    case Kind::Store:
        return m_Io.StoreSlot(id, m_nSlot, m_Program, m_strName, why);
    case Kind::Restore:
        return m_Io.StoreAll(id, *m_pBank, why);
    case Kind::Recall:
        return m_Io.Recall(id, m_nSlot, why);
    }
    // This is reached only for a Kind outside the four listed.
    return Sent::Failed;
}

IFleetUnit::Sent CFleetSend::PutBack(int id, std::string& why) {
    // at() throws for an id that Keep never stored, which happens when its read failed.
    if (KeepsBank())
        return m_Io.StoreAll(id, *m_BeforeBanks.at(id), why);
    const CAudio_Data& before = *m_Before.at(id);
    // The slot gets back its earlier name, taken from the kept program.
    if (m_Kind == Kind::Store)
        return m_Io.StoreSlot(id, m_nSlot, before, before.GetName(), why);
    return m_Io.SendLive(id, before, why);
}

bool CFleetSend::StopRequested() const {
    return m_Io.Interrupted();
}
