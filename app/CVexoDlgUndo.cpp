// Undo and redo of the operator's edits: each edit, drag or hold becomes one step holding the
// channels it changed; undoing puts them back through the setters and the send gate.
#include "app/CVexoDlg.h"
#include "app/DlgConstants.h"
#include "app/ProgramIdText.h"

#include "app/ControlIds.h"
#include "controls/CNumEdit.h"
#include "controls/CNumSpin.h"
#include "controls/CXPStyleButton.h"
#include "model/ProgramBlocks.h"
#include "model/ProgramSendPlan.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kShownInputs = 2;  // the fixed configuration's inputs A and B
const char* const kDragWhat = "drag";

std::string BandText(int k) {
    return "band " + std::to_string(k + 1);
}

std::string ChannelsText(const std::vector<CEditStepCommand::Change>& changes) {
    const auto inputs = std::count_if(changes.begin(), changes.end(),
                                      [](const auto& c) { return !c.after.IsOutput(); });
    if (inputs == 4 && changes.size() == 4)
        return "all inputs";
    std::string text;
    for (const auto& c : changes)
        text += (text.empty() ? "" : ", ") + c.after.ChannelText();
    return text;
}

// The name of the setting a control edits, for the history ("" when it edits nothing kept).
std::string EditName(int id) {
    if (id >= ctl::kBandFieldBase && id < kBandFieldsEnd) {
        static constexpr std::array<const char*, 3> kField{" frequency", " Q", " gain"};
        const int k = (id - ctl::kBandFieldBase) / ctl::kBandFieldStride;
        const int field = (id - ctl::kBandFieldBase) % ctl::kBandFieldStride / 2;
        return BandText(k) + kField[static_cast<std::size_t>(field)];
    }
    for (int k = 0; k < 6; ++k) {
        if (id == ctl::kBandBypass[static_cast<std::size_t>(k)])
            return BandText(k) + " bypass";
        if (id == ctl::kBandSlopeBox[static_cast<std::size_t>(k)])
            return BandText(k) + " slope";
        if (id == ctl::kBandTypeFirst + k)
            return BandText(k) + " type";
    }
    if (id >= ctl::kMuteFirst && id < ctl::kMuteFirst + 12)
        return "mute";
    if (id >= ctl::kRouteBase && id < ctl::kRouteBase + 32)
        return "route";
    switch (id) {
    case ctl::kHpfFreqSpin:
    case ctl::kHpfFreqEdit: return "high-pass frequency";
    case ctl::kLpfFreqSpin:
    case ctl::kLpfFreqEdit: return "low-pass frequency";
    case ctl::kHpfFamily: return "high-pass family";
    case ctl::kLpfFamily: return "low-pass family";
    case ctl::kHpfSlope: return "high-pass slope";
    case ctl::kLpfSlope: return "low-pass slope";
    case ctl::kDelaySpin:
    case ctl::kDelayEdit: return "delay";
    case ctl::kPolarity: return "polarity";
    case ctl::kModeA:
    case ctl::kModeB: return "input mode";
    case ctl::kInputOn:
    case ctl::kOutputOn: return "mute";
    case ctl::kGainSpin:
    case ctl::kGainEdit: return "gain";
    case ctl::kRouteInA:
    case ctl::kRouteInB:
    case ctl::kRouteInC:
    case ctl::kRouteInD: return "route";
    case ctl::kThresholdSpin:
    case ctl::kThresholdEdit: return "limiter threshold";
    case ctl::kAttackSpin:
    case ctl::kAttackEdit: return "limiter attack";
    case ctl::kReleaseSpin: return "limiter release";
    default: return {};
    }
}

} // namespace

void CVexoDlg::InitUndo() {
    m_pUndoGroup = std::make_unique<QUndoGroup>();
    for (auto& stack : m_aUndoStack) {
        stack = std::make_unique<QUndoStack>();
        stack->setUndoLimit(kUndoLimit);
        m_pUndoGroup->addStack(stack.get());
    }
    m_pUndoGroup->setActiveStack(m_aUndoStack[0].get());
    m_KeyBurst.setSingleShot(true);
    m_KeyBurst.setInterval(kKeyBurstMs);
    connect(&m_KeyBurst, &QTimer::timeout, this, [this] {
        NoteUndoEdit(kDragWhat);
        CommitUndoStep();
    });
    // The action names the step it would take back ("Undo gain OUTPUT 2").
    const auto name = [](QAction* action, const QString& verb, const QString& text) {
        action->setText(text.isEmpty() ? verb : verb + QLatin1Char(' ') + text);
        action->setToolTip(action->text());
    };
    QAction* undo = GetAction(Act::Undo);
    QAction* redo = GetAction(Act::Redo);
    connect(m_pUndoGroup.get(), &QUndoGroup::canUndoChanged, undo, &QAction::setEnabled);
    connect(m_pUndoGroup.get(), &QUndoGroup::canRedoChanged, redo, &QAction::setEnabled);
    connect(m_pUndoGroup.get(), &QUndoGroup::undoTextChanged, undo,
            [name, undo](const QString& text) { name(undo, QStringLiteral("Undo"), text); });
    connect(m_pUndoGroup.get(), &QUndoGroup::redoTextChanged, redo,
            [name, redo](const QString& text) { name(redo, QStringLiteral("Redo"), text); });
    // Every step taken, undone or redone, and a switch of program, changes the live program.
    connect(m_pUndoGroup.get(), &QUndoGroup::indexChanged, this, [this] { NoteLiveChange(); });
    ResetUndoBase();
}

void CVexoDlg::ShutDownUndo() {
    // The group's last signals would reach controls already gone.
    if (m_pUndoGroup)
        m_pUndoGroup->disconnect(this);
    for (auto& stack : m_aUndoStack)
        stack.reset();
    m_pUndoGroup.reset();
}

void CVexoDlg::ResetUndoBase() {
    for (int ch = 0; ch < CChannelSnapshot::kChannels; ++ch)
        m_aUndoBase[static_cast<std::size_t>(ch)] = CChannelSnapshot::Of(m_Data, ch);
    m_strUndoWhat.clear();
}

void CVexoDlg::ClearUndoHistory() {
    if (QUndoStack* stack = m_pUndoGroup->activeStack())
        stack->clear();
    ResetUndoBase();
}

void CVexoDlg::UseUndoStack(int program) {
    if (program < 0 || program >= static_cast<int>(m_aUndoStack.size()))
        return;
    m_pUndoGroup->setActiveStack(m_aUndoStack[static_cast<std::size_t>(program)].get());
    ResetUndoBase();
}

CEditStepCommand::Identity CVexoDlg::CurrentIdentity() const {
    return {m_strProgramName, m_nProgramId};
}

bool CVexoDlg::IsHeldSpinner(int id) {
    // Any control reports here, so the lookup is untyped.
    const auto* spin = qobject_cast<const CNumSpin*>(GetDlgItem(id));
    return spin != nullptr && spin->IsHeld();
}

void CVexoDlg::NoteUndoEdit(const std::string& what) {
    if (m_strUndoWhat.empty())
        m_strUndoWhat = what;
}

void CVexoDlg::CommitUndoStep() {
    std::string what = std::exchange(m_strUndoWhat, {});
    PushUndoStep(what, false, std::nullopt);
}

void CVexoDlg::CommitNamedStep(const std::string& text) {
    m_strUndoWhat.clear();
    PushUndoStep(text, true, std::nullopt);
}

void CVexoDlg::CommitProgramStep(const std::string& text,
                                 const CEditStepCommand::Identity& before) {
    m_strUndoWhat.clear();
    PushUndoStep(text, true, before);
}

void CVexoDlg::PushUndoStep(const std::string& what, bool named,
                            std::optional<CEditStepCommand::Identity> before) {
    std::vector<CEditStepCommand::Change> changes;
    for (int ch = 0; ch < CChannelSnapshot::kChannels; ++ch) {
        CChannelSnapshot now = CChannelSnapshot::Of(m_Data, ch);
        CChannelSnapshot& base = m_aUndoBase[static_cast<std::size_t>(ch)];
        if (now == base)
            continue;
        changes.push_back({base, now});
        base = std::move(now);
    }
    std::optional<CEditStepCommand::Identity> after;
    if (before)
        after = CurrentIdentity();
    if (changes.empty() && (!before || *before == *after))
        return;

    std::string text = what;
    if (!named) {
        std::string part = what;
        if (changes.size() == 1 && (what.empty() || what == kDragWhat)) {
            const std::string diff = changes.front().before.DifferenceText(changes.front().after);
            part = what.empty() ? diff : what + " " + diff;
        }
        text = (part.empty() ? std::string("settings") : part) + " " + ChannelsText(changes);
    }
    const CEditStepCommand::View view{m_bOutputPage != 0,
                                      m_bOutputPage != 0 ? m_nCurOut : m_nCurIn, m_bEqPage != 0};
    auto step = std::make_unique<CEditStepCommand>(
        [this](const CEditStepCommand& s, bool undo) { ApplyEditStep(s, undo); },
        QString::fromStdString(text), view, std::move(changes), std::move(before),
        std::move(after));
    // The stack owns its commands.
    m_pUndoGroup->activeStack()->push(step.release());
}

void CVexoDlg::CloseKeyBurst() {
    if (!m_KeyBurst.isActive())
        return;
    m_KeyBurst.stop();
    NoteUndoEdit(kDragWhat);
    CommitUndoStep();
}

void CVexoDlg::UndoEdit() {
    CloseKeyBurst();
    CommitUndoStep();
    QUndoStack* stack = m_pUndoGroup->activeStack();
    if (stack == nullptr || !stack->canUndo())
        return;
    if (m_bTransfer != 0) {
        // The read under way would overwrite what the undo puts back.
        ShowStatus("Undo is not possible while a transfer runs");
        return;
    }
    const QString text = stack->undoText();
    stack->undo();
    ShowStatus("Undone: " + text.toStdString());
}

void CVexoDlg::RedoEdit() {
    CommitUndoStep();
    QUndoStack* stack = m_pUndoGroup->activeStack();
    if (stack == nullptr || !stack->canRedo())
        return;
    if (m_bTransfer != 0) {
        ShowStatus("Redo is not possible while a transfer runs");
        return;
    }
    const QString text = stack->redoText();
    stack->redo();
    ShowStatus("Redone: " + text.toStdString());
}

void CVexoDlg::ShowStepChannel(const CChannelSnapshot& channel, bool eq) {
    const int n = channel.Index();
    if (channel.IsOutput()) {
        if (n >= kShownOutputs)
            return;
        ChooseOutput(n);
    } else {
        if (n >= kShownInputs)
            return;
        ChooseInput(n);
    }
    if ((m_bEqPage != 0) != eq)
        ToggleEqPage();
}

void CVexoDlg::ApplyEditStep(const CEditStepCommand& step, bool undo) {
    const auto& changes = step.Changes();
    // The operator sees what changes: a one-channel edit brings its page into view first.
    if (changes.size() == 1 && !step.IdentityBefore())
        ShowStepChannel(changes.front().after, step.GetView().eq);
    for (const CEditStepCommand::Change& c : changes) {
        const CChannelSnapshot& target = undo ? c.before : c.after;
        RestoreChannel(target);
        m_aUndoBase[static_cast<std::size_t>(target.Channel())] =
            CChannelSnapshot::Of(m_Data, target.Channel());
    }
    if (const auto& identity = undo ? step.IdentityBefore() : step.IdentityAfter()) {
        m_nProgramId = identity->id;
        m_strProgramName = identity->name;
        m_Data.SetName(identity->name);
        m_strProgramNameEdit = identity->name;
        SetItemText(ctl::kProgramName, QString::fromStdString(m_strProgramNameEdit));
        SetItemText(ctl::kProgramId, ProgramIdText(m_nProgramId));
    }
    m_pCurIn = &m_Data.GetIn(m_nCurIn);
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    ReloadPage();
    RefreshMuteButtons();
    RefreshRouteButtons();
}

// Puts one channel back and sends, through the send gate, the blocks whose frames changed, or
// the channel's whole record when that is fewer frames. A crossover that must go back in steps
// keeps the blocks, so the processor follows it as it follows a drag.
void CVexoDlg::RestoreChannel(const CChannelSnapshot& target) {
    const bool output = target.IsOutput();
    const int n = target.Index();
    const int count = output ? ProgramBlocks::OutputBlockCount() : ProgramBlocks::InputBlockCount();
    std::vector<Frame> was;
    for (int b = 0; b < count; ++b)
        was.push_back(ProgramBlocks::BuildFrame(m_Data, {output, n, b}));
    const auto changedBlocks = [&] {
        std::vector<ProgramBlock> changed;
        for (int b = 0; b < count; ++b)
            if (ProgramBlocks::BuildFrame(m_Data, {output, n, b}) != was[static_cast<std::size_t>(b)])
                changed.push_back({output, n, b});
        return changed;
    };
    if (!output) {
        target.ApplyTo(m_Data);
        m_pCurIn = &m_Data.GetIn(n);
        for (const ProgramSend& send : ProgramSendPlan::ForChannel(m_Data, changedBlocks())) {
            if (send.wholeChannel)
                SendProgramSend(send);
            else
                SendInputBlock(send.block.block);
        }
        return;
    }
    CAudio_OutData& out = m_Data.GetOut(n);
    // The crossover setters also move the index last sent; the processor still runs that one.
    const int hpSent = out.GetHighPass().GetStoredIndex();
    const int lpSent = out.GetLowPass().GetStoredIndex();
    target.ApplyTo(m_Data);
    out.GetHighPass().SetStoredIndex(hpSent);
    out.GetLowPass().SetStoredIndex(lpSent);
    m_pCurOut = &out;
    const std::vector<ProgramBlock> changed = changedBlocks();
    if (!CrossoverNeedsSteps(out)) {
        const std::vector<ProgramSend> sends = ProgramSendPlan::ForChannel(m_Data, changed);
        if (sends.size() == 1 && sends.front().wholeChannel) {
            SendProgramSend(sends.front());
            return;
        }
    }
    bool crossoverSent = false;
    for (const ProgramBlock& block : changed) {
        if (block.block == out.GetCrossoverBlock()) {
            SendRestoredCrossover();
            crossoverSent = true;
        } else {
            SendOutputBlock(block.block);
        }
    }
    if (!crossoverSent)
        out.NoteCrossoverSent();
}

// The crossover goes back as a drag takes it: a long way in steps the processor can follow.
void CVexoDlg::SendRestoredCrossover() {
    bool sent = false;
    for (CFilter* filter : {&m_pCurOut->GetHighPass(), &m_pCurOut->GetLowPass()}) {
        if (filter->GetStoredIndex() != filter->GetFreqIndex()) {
            StepCrossover(*filter);
            sent = true;
        }
    }
    if (!sent)
        SendOutputBlock(m_pCurOut->GetCrossoverBlock());
}

void CVexoDlg::OnLiveReadTaken() {
    if (m_bUndoRecall != 0) {
        m_bUndoRecall = 0;
        CommitProgramStep("recall program " + std::to_string(m_nUndoRecallSlot), m_UndoRecallFrom);
        return;
    }
    ClearUndoHistory();
}

bool CVexoDlg::FilterUndoEvent(QObject* watched, QEvent* event) {
    const bool letGo =
        event->type() == QEvent::MouseButtonRelease ||
        (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat());
    if (letGo) {
        // A hold, a drag or a press ends here; the control finishes it in its own release
        // handler (a spinner with nothing new to report stays silent), so the step closes after.
        const auto* widget = qobject_cast<QWidget*>(watched);
        // A key let go reaches the parents of the focused control too: only its own counts.
        if (event->type() == QEvent::KeyRelease && widget != QApplication::focusWidget())
            return false;
        if (watched == &m_Graph && event->type() == QEvent::KeyRelease) {
            // Keys on the graph in quick succession are one edit, as one drag is.
            m_KeyBurst.start();
            return false;
        }
        if (IsOwnWidget(widget)) {
            CloseKeyBurst();
            const bool drag = watched == &m_Graph;
            QTimer::singleShot(0, this, [this, drag] {
                if (drag)
                    NoteUndoEdit(kDragWhat);
                CommitUndoStep();
            });
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!IsOwnWidget(target))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier |
                            Qt::MetaModifier);
    const bool undo = key->key() == Qt::Key_Z && mods == Qt::ControlModifier;
    const bool redo = (key->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)) ||
                      (key->key() == Qt::Key_Y && mods == Qt::ControlModifier);
    if (!undo && !redo)
        return false;
    // A field being typed in keeps the keys for its own text.
    if (const auto* edit = qobject_cast<CNumEdit*>(target); edit != nullptr && edit->IsModified() != 0)
        return false;
    if (const auto* line = qobject_cast<QLineEdit*>(target);
        line != nullptr && qobject_cast<const CNumEdit*>(line) == nullptr && !line->isReadOnly())
        return false;
    // Consumed here, so the key reaches no parent that would act on it a second time.
    if (undo)
        UndoEdit();
    else
        RedoEdit();
    return true;
}


void CVexoDlg::OnCommand(int id, int code) {
    CloseKeyBurst();
    NoteUndoEdit(EditName(id));
    DispatchCommand(id, code);
    // A spinner held down keeps its step open until it is let go.
    if (!IsHeldSpinner(id))
        CommitUndoStep();
}
