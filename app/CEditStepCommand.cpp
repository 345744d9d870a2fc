/*
 * Each undo or redo goes to the applier given at construction. m_bApplied starts true, so the
 * stack's first redo after the push does nothing. Later redos apply the new values again.
 */
#include "app/CEditStepCommand.h"

CEditStepCommand::CEditStepCommand(Applier apply, const QString& text, View view,
                                   std::vector<Change> changes, std::optional<Identity> before,
                                   std::optional<Identity> after)
    : QUndoCommand(text), m_Apply(std::move(apply)), m_View(view), m_aChanges(std::move(changes)),
      m_Before(std::move(before)), m_After(std::move(after)) {}

void CEditStepCommand::redo() {
    if (m_bApplied)
        return;
    m_bApplied = true;
    m_Apply(*this, false);
}

void CEditStepCommand::undo() {
    m_bApplied = false;
    m_Apply(*this, true);
}
