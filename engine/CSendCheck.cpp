/*
 * When enabled, the command holds a pointer to this read-back for exactly this object's lifetime.
 * When disabled, every call does nothing.
 */
#include "engine/CSendCheck.h"

#include "comm/CCommand.h"

CSendCheck::CSendCheck(CCommand& command, bool enabled) : m_Command(command), m_bEnabled(enabled) {
    if (m_bEnabled)
        m_Command.SetReadBack(&m_ReadBack);
}

CSendCheck::~CSendCheck() {
    if (m_bEnabled)
        m_Command.SetReadBack(nullptr);
}

void CSendCheck::Add(int slot, const CAudio_Data& sent) {
    if (m_bEnabled)
        m_ReadBack.Add(m_Command, slot, sent);
}
