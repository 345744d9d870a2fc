#pragma once

#include "comm/CReadBack.h"

#include <string>

class CAudio_Data;
class CCommand;

// What a command sent, read back from the processor with the console's read-back and compared
// setting by setting. Attached to the command object for its lifetime.
class CSendCheck {
public:
    CSendCheck(CCommand& command, bool enabled);
    ~CSendCheck();
    CSendCheck(const CSendCheck&) = delete;
    CSendCheck& operator=(const CSendCheck&) = delete;

    bool Enabled() const { return m_bEnabled; }
    // Queues the reads of slot (0: running settings, 1..30: stored), which should hold `sent`.
    void Add(int slot, const CAudio_Data& sent);
    const CReadBack& ReadBack() const { return m_ReadBack; }

private:
    CCommand& m_Command;
    bool m_bEnabled;
    CReadBack m_ReadBack;
};
