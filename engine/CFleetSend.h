#pragma once

#include "comm/CFleetRun.h"
#include "model/CAudio_Data.h"
#include "model/ProgramBank.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

class CUnitIo;

// One dspctl change for several processors: what each unit held is read first, kept in memory
// and saved in a file of its own before anything is sent, so that it can be put back.
class CFleetSend : public IFleetUnit {
public:
    enum class Kind { Write, Store, Restore, Recall };

    // `stamp` goes into the names of the files of what each unit held, so that no run
    // overwrites those of an earlier one (which may be all that is left of a failed put-back).
    CFleetSend(CUnitIo& io, Kind kind, std::filesystem::path beforeDir, std::string command,
               std::string stamp);

    void SetProgram(const CAudio_Data& program) { m_Program.CopyFrom(program); }
    void SetSlot(int slot, std::string name);
    void SetBank(const ProgramBankArray& bank);

    bool Keep(int id, std::string& why) override;
    Sent Change(int id, std::string& why) override;
    Sent PutBack(int id, std::string& why) override;
    bool StopRequested() const override;

private:
    // A new file for what device `id` holds now; never one that is there already.
    std::filesystem::path BeforeFile(int id) const;
    bool KeepsBank() const { return m_Kind == Kind::Restore; }

    CUnitIo& m_Io;
    Kind m_Kind;
    std::filesystem::path m_BeforeDir;
    std::string m_strCommand;
    std::string m_strStamp;
    CAudio_Data m_Program;
    int m_nSlot = 0;
    std::string m_strName;
    std::unique_ptr<ProgramBankArray> m_pBank;
    std::map<int, std::unique_ptr<CAudio_Data>> m_Before;
    std::map<int, std::unique_ptr<ProgramBankArray>> m_BeforeBanks;
};
