#pragma once

#include "app/CChannelSnapshot.h"

#include <QUndoCommand>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// One operator step in the undo history: the channels it changed, before and after, where it
// was made, and for a whole-program step (file, recall) the program's name and ID.
class CEditStepCommand : public QUndoCommand {
public:
    struct Change {
        CChannelSnapshot before;
        CChannelSnapshot after;
    };
    struct Identity {
        std::string name;
        int id = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    // The page the step was made on, brought back into view when it is undone or redone.
    struct View {
        bool output = false;
        int channel = 0;
        bool eq = false;
    };
    // Puts one side of the step into the live program: undo true for the old values.
    using Applier = std::function<void(const CEditStepCommand&, bool undo)>;

    CEditStepCommand(Applier apply, const QString& text, View view, std::vector<Change> changes,
                     std::optional<Identity> before = {}, std::optional<Identity> after = {});

    // The step is pushed after the edit was made: the stack's first redo has nothing to do.
    void redo() override;
    void undo() override;

    const std::vector<Change>& Changes() const { return m_aChanges; }
    const View& GetView() const { return m_View; }
    const std::optional<Identity>& IdentityBefore() const { return m_Before; }
    const std::optional<Identity>& IdentityAfter() const { return m_After; }

private:
    Applier m_Apply;
    View m_View;
    std::vector<Change> m_aChanges;
    std::optional<Identity> m_Before;
    std::optional<Identity> m_After;
    bool m_bApplied = true;
};
