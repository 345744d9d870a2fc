// The window without a mouse: names and values for screen readers, and the keys that move the
// focus between the groups of controls and inside a group.
#include "app/CVexoDlg.h"
#include "app/DlgConstants.h"

#include "app/ControlIds.h"
#include "controls/CAccessInfo.h"
#include "controls/CNumEdit.h"
#include "model/ValueScales.h"
#include "controls/CNumSpin.h"
#include "controls/CXPButton.h"
#include "controls/CXPStyleButton.h"
#include "controls/CXScrollBar.h"
#include "platform/CArtKit.h"
#include "platform/CFocusMark.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <functional>

namespace {

// Gives the dialog's controls accessible names, roles and spoken values, and lets the keyboard
// walk them in groups. NameControls names the channel strip, the choosers, the toggles and the
// graph's stage buttons, calls NameFields for the fields that already exist, and sets up the focus
// mark; NameFader does the same for the output gain fader. Values are passed as callbacks rather
// than fixed strings. FocusGroups rebuilds the ordered groups of focusable controls for the page
// now shown; MoveFocus steps between or inside them, and HandleFocusKey maps F6, Shift+F6 and
// Ctrl+Left/Right to those steps.
constexpr int kBands = 6;
constexpr int kOutputs = 8;
constexpr int kInputs = 4;
constexpr double kGainStep = 0.1;

QString InputName(int i) {
    // Adds i to the code of 'A', so 0 gives "input A" and 3 gives "input D".
    return QStringLiteral("input %1").arg(QChar(QLatin1Char('A').unicode() + i));
}
QString OutputName(int o) {
    // Outputs are counted from one: o = 0 gives "output 1".
    return QStringLiteral("output %1").arg(o + 1);
}

// Skips a null widget, so callers can pass any looked-up item without checking it first.
void Name(QWidget* w, const QString& name) {
    if (w != nullptr)
        w->setAccessibleName(name);
}

// A control with an on and an off state, as words and as the checked state.
void Checkable(QWidget* w, const QString& name, std::function<bool()> on) {
    if (w == nullptr)
        return;
    w->setAccessibleName(name);
    // One predicate gives both the spoken words and the checked state, so the two cannot disagree.
    CAccessInfo::Set(
        *w, QAccessible::CheckBox,
        [on] { return on() ? QStringLiteral("on") : QStringLiteral("off"); }, on);
}

// A button toggle that is on while drawn selected, or while not.
void Toggle(QWidget* w, const QString& name, bool onWhenSelected = true) {
    // Only a CXPButton has a selected state; any other widget is left without a name.
    auto* b = qobject_cast<CXPButton*>(w);
    if (b != nullptr)
        Checkable(b, name, [b, onWhenSelected] { return (b->IsSelected() != 0) == onWhenSelected; });
}

// A button whose caption is its value (a family, a slope, a unit).
void Chooser(QWidget* w, const QString& name) {
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (b == nullptr)
        return;
    b->setAccessibleName(name);
    CAccessInfo::Set(*b, QAccessible::Button, [b] { return b->text(); });
}

} // namespace

void CVexoDlg::NameControls() {
    const auto item = [this](int id) { return GetDlgItem(id); };
    // The channel buttons choose what the page shows: one of them is chosen at a time.
    const auto channel = [&](int id, const QString& name) {
        // Non-CXPButton items are skipped, because IsSelected is what marks a channel as chosen.
        auto* b = qobject_cast<CXPButton*>(item(id));
        if (b == nullptr)
            return;
        b->setAccessibleName(name);
        const auto chosen = [b] { return b->IsSelected() != 0; };
        CAccessInfo::Set(
            *b, QAccessible::RadioButton,
            [chosen] { return chosen() ? QStringLiteral("chosen") : QStringLiteral("not chosen"); },
            chosen);
    };
    channel(ctl::kInputA, QStringLiteral("Input A"));
    channel(ctl::kInputB, QStringLiteral("Input B"));
    channel(ctl::kInputC, QStringLiteral("Input C"));
    channel(ctl::kInputD, QStringLiteral("Input D"));
    for (int o = 0; o < kOutputs; ++o) {
        // Outputs 1 to 6 have consecutive ids from kOutput1; outputs 7 and 8 have ids of their
        // own, so o = 6 gives kOutput7.
        const int id = o < 6 ? ctl::kOutput1 + o : (o == 6 ? ctl::kOutput7 : ctl::kOutput8);
        channel(id, QStringLiteral("Output %1").arg(o + 1));
    }
    // A mute button is drawn selected while its channel plays.
    for (int i = 0; i < kInputs; ++i) {
        // Passing false makes a mute button that is drawn selected (channel playing) read as
        // "off".
        Toggle(item(ctl::kMuteFirst + i), QStringLiteral("Mute ") + InputName(i), false);
        Name(item(ctl::kLampFirst + i), QStringLiteral("Level ") + InputName(i));
    }
    for (int o = 0; o < kOutputs; ++o) {
        Toggle(item(ctl::kMuteOutFirst + o), QStringLiteral("Mute ") + OutputName(o), false);
        Name(item(ctl::kLampOutFirst + o), QStringLiteral("Level ") + OutputName(o));
        // Each output owns four route ids with the inputs in reverse: for o = 1, input A is
        // kRouteBase + 7 and input D is kRouteBase + 4.
        for (int in = 0; in < kInputs; ++in)
            Toggle(item(ctl::kRouteBase + 4 * o + (3 - in)),
                   QStringLiteral("Route ") + InputName(in) + QStringLiteral(" to ") +
                       OutputName(o));
    }
    Chooser(item(ctl::kHpfFamily), QStringLiteral("High-pass family"));
    Chooser(item(ctl::kLpfFamily), QStringLiteral("Low-pass family"));
    Chooser(item(ctl::kHpfSlope), QStringLiteral("High-pass slope"));
    Chooser(item(ctl::kLpfSlope), QStringLiteral("Low-pass slope"));
    Chooser(item(ctl::kPolarity), QStringLiteral("Polarity"));
    Chooser(item(ctl::kDelayUnit), QStringLiteral("Delay unit"));
    Chooser(item(ctl::kPageButton), QStringLiteral("Equaliser or main page"));
    Toggle(item(ctl::kHpfEnable), QStringLiteral("High-pass curve shown"));
    Toggle(item(ctl::kLpfEnable), QStringLiteral("Low-pass curve shown"));
    Toggle(item(ctl::kRouteInA), QStringLiteral("Route input A"));
    Toggle(item(ctl::kRouteInB), QStringLiteral("Route input B"));
    Toggle(item(ctl::kRouteInC), QStringLiteral("Route input C"));
    Toggle(item(ctl::kRouteInD), QStringLiteral("Route input D"));
    Toggle(item(ctl::kModeA), QStringLiteral("Input mode A"));
    Toggle(item(ctl::kModeB), QStringLiteral("Input mode B"));
    Toggle(item(ctl::kInputOn), QStringLiteral("Input on"));
    Toggle(item(ctl::kOutputOn), QStringLiteral("Output on"));

    NameFields();

    const auto stage = [&](int id, const QString& name) {
        if (auto* b = qobject_cast<CXPStyleButton*>(item(id)))
            Checkable(b, name, [b] { return b->IsDown() != 0; });
    };
    stage(ctl::kStageInEq, QStringLiteral("Curves include input equaliser"));
    stage(ctl::kStageOutGain, QStringLiteral("Curves include output gain"));
    stage(ctl::kStageOutEq, QStringLiteral("Curves include output equaliser"));
    stage(ctl::kStageOutXover, QStringLiteral("Curves include crossover"));
    for (int o = 0; o < kOutputs; ++o)
        stage(ctl::kCurveFirst + o, QStringLiteral("Curve of ") + OutputName(o));
    // Only a value is given here; it is read from m_bConnected, not from the widget.
    if (QWidget* connection = item(ctl::kConnection))
        CAccessInfo::Set(*connection, QAccessible::Button, [this] {
            return m_bConnected != 0 ? QStringLiteral("connected") : QStringLiteral("not connected");
        });
    Name(item(ctl::kProgress), QStringLiteral("Transfer progress"));
    Name(item(ctl::kProgramName), QStringLiteral("Program name"));
    Name(item(ctl::kFaderPlace), QStringLiteral("Fader place"));
    // Texts speak their own words, which change.
    for (const int id : {ctl::kDeviceIdValue, ctl::kDeviceIdCaption, ctl::kProgramId,
                         ctl::kProgramNameCaption})
        Name(item(id), QString());
    m_Graph.SetFocusColor(CArtKit::Accent());
    // Assigning a new CFocusMark destroys any earlier one held by m_pFocusMark.
    m_pFocusMark = std::make_unique<CFocusMark>(*this, CArtKit::Accent());
}

void CVexoDlg::NameFader(CXScrollBar& fader) {
    fader.setAccessibleName(QStringLiteral("Output gain fader"));
    CAccessInfo::Set(fader, QAccessible::Slider, [&fader] {
        // Each fader position is 0.1 dB, and a higher position means less gain: at position
        // kGainPositions - kOutputGainZeroDb it reads "0.0 dB", one position lower reads "0.1 dB".
        const double db = (kGainPositions - fader.GetPos() - kOutputGainZeroDb) * kGainStep;
        return QStringLiteral("%1 dB").arg(db, 0, 'f', 1);
    });
}

std::vector<std::vector<QWidget*>> CVexoDlg::FocusGroups() const {
    // The graph takes the focus from these keys only (no click or Tab gives it).
    const auto usable = [this](QWidget* w) {
        // Spin controls and labels are left out, so steps land only on the fields and buttons; a
        // control hidden within its window or disabled is skipped as well.
        return w != nullptr && w->isVisibleTo(w->window()) && w->isEnabled() &&
               qobject_cast<CNumSpin*>(w) == nullptr && qobject_cast<QLabel*>(w) == nullptr &&
               (w->focusPolicy() != Qt::NoFocus || w == &m_Graph);
    };
    // Keeps the order of the ids and drops those that are not usable now.
    const auto collect = [&](const std::vector<int>& ids) {
        std::vector<QWidget*> group;
        for (const int id : ids)
            if (QWidget* w = GetDlgItem(id); usable(w))
                group.push_back(w);
        return group;
    };
    std::vector<std::vector<QWidget*>> groups;
    const auto add = [&groups](std::vector<QWidget*> group) {
        // Empty groups are dropped, so MoveFocus never takes a remainder by a group size of zero.
        if (!group.empty())
            groups.push_back(std::move(group));
    };
    // The first group is the channel buttons, then twelve consecutive mute ids from kMuteFirst,
    // then the route buttons.
    std::vector<int> strip{ctl::kInputA, ctl::kInputB, ctl::kInputC, ctl::kInputD};
    for (int o = 0; o < kOutputs; ++o)
        strip.push_back(o < 6 ? ctl::kOutput1 + o : (o == 6 ? ctl::kOutput7 : ctl::kOutput8));
    for (int m = 0; m < kInputs + kOutputs; ++m)
        strip.push_back(ctl::kMuteFirst + m);
    for (int o = 0; o < kOutputs; ++o)
        for (int in = 0; in < kInputs; ++in)
            strip.push_back(ctl::kRouteBase + 4 * o + (3 - in));
    add(collect(strip));
    // The main page gives one group, with the fader last; the equaliser page gives one group per
    // band of type, frequency, width, slope, gain and bypass, and the spin ids at odd offsets are
    // never included.
    if (m_bEqPage == 0) {
        std::vector<QWidget*> page = collect(m_bInputPage != 0 ? InputMainGroup() : OutputMainGroup());
        if (m_pFader && usable(m_pFader.get()))
            page.push_back(m_pFader.get());
        add(std::move(page));
    } else {
        for (int k = 0; k < kBands; ++k) {
            const int base = ctl::kBandFieldBase + ctl::kBandFieldStride * k;
            add(collect({ctl::kBandTypeFirst + k, base, base + 2,
                         ctl::kBandSlopeBox[static_cast<std::size_t>(k)], base + 4,
                         ctl::kBandBypass[static_cast<std::size_t>(k)]}));
        }
    }
    // The page button forms a group of its own, so F6 reaches it in one step.
    add(collect({ctl::kPageButton}));
    std::vector<int> graph{ctl::kGraph, ctl::kStageInEq, ctl::kStageOutGain, ctl::kStageOutEq,
                           ctl::kStageOutXover};
    for (int o = 0; o < kOutputs; ++o)
        graph.push_back(ctl::kCurveFirst + o);
    add(collect(graph));
    add(collect({ctl::kConnection, ctl::kProgram, ctl::kCopy, ctl::kDevice, ctl::kProgramName}));
    return groups;
}

void CVexoDlg::MoveFocus(int groupStep, int controlStep) {
    // Groups are rebuilt on every key, so they follow the page, the channel and visibility as they
    // are now.
    const std::vector<std::vector<QWidget*>> groups = FocusGroups();
    if (groups.empty())
        return;
    const int count = static_cast<int>(groups.size());
    // The window's own record of its focus child serves while another window is active.
    const QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                                   : window()->focusWidget();
    int g = -1;
    int c = -1;
    // The first group that holds the focus wins, and the loop stops there.
    for (int i = 0; i < count && g < 0; ++i) {
        const auto& group = groups[static_cast<std::size_t>(i)];
        const auto it = std::find(group.begin(), group.end(), focus);
        if (it != group.end()) {
            g = i;
            c = static_cast<int>(it - group.begin());
        }
    }
    if (g < 0) {
        // From outside every group the first step lands on the first or last group.
        g = groupStep < 0 ? count - 1 : 0;
        c = 0;
    } else if (groupStep != 0) {
        // Adding count keeps the sum non-negative: with five groups, g = 0 and a step of -1 gives
        // 4, while g = 4 and a step of 1 gives 0.
        g = (g + groupStep + count) % count;
        c = 0;
    } else {
        const int n = static_cast<int>(groups[static_cast<std::size_t>(g)].size());
        // Wraps inside the group the same way, so with three controls Ctrl+Right from the last one
        // returns to the first.
        c = (c + controlStep + n) % n;
    }
    groups[static_cast<std::size_t>(g)][static_cast<std::size_t>(c)]->setFocus(
        Qt::ShortcutFocusReason);
}

bool CVexoDlg::HandleFocusKey(const QKeyEvent& key) {
    // Only these four modifiers are compared, so other flags such as the keypad flag do not stop a
    // match.
    const Qt::KeyboardModifiers mods =
        key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier |
                           Qt::MetaModifier);
    // Any other modifier combination on F6 falls through and returns false.
    if (key.key() == Qt::Key_F6 && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        MoveFocus(mods == Qt::ShiftModifier ? -1 : 1, 0);
        return true;
    }
    if ((key.key() == Qt::Key_Right || key.key() == Qt::Key_Left) && mods == Qt::ControlModifier) {
        MoveFocus(0, key.key() == Qt::Key_Right ? 1 : -1);
        return true;
    }
    // False leaves the key for the caller to handle.
    return false;
}

// Fields of the pages not shown at start are named when they are made.
void CVexoDlg::NameFields() {
    const auto item = [this](int id) {
        // Deferred ids give null, and the null-tolerant helpers then skip them.
        return m_Controls.IsDeferred(id) ? nullptr : GetDlgItem(id);
    };
    const auto field = [&](int edit, int spin, const QString& name) {
        Name(item(edit), name);
        // The spin gets the field's name followed by " step".
        Name(item(spin), name + QStringLiteral(" step"));
    };
    field(ctl::kGainEdit, ctl::kGainSpin, QStringLiteral("Output gain"));
    field(ctl::kDelayEdit, ctl::kDelaySpin, QStringLiteral("Delay"));
    field(ctl::kHpfFreqEdit, ctl::kHpfFreqSpin, QStringLiteral("High-pass frequency"));
    field(ctl::kLpfFreqEdit, ctl::kLpfFreqSpin, QStringLiteral("Low-pass frequency"));
    field(ctl::kThresholdEdit, ctl::kThresholdSpin, QStringLiteral("Limiter threshold"));
    // The threshold field is also given its unit here, while its edit exists.
    if (auto* threshold = qobject_cast<CNumEdit*>(item(ctl::kThresholdEdit)))
        threshold->SetUnit(QStringLiteral("dBu"));
    field(ctl::kAttackEdit, ctl::kAttackSpin, QStringLiteral("Limiter attack"));
    field(ctl::kReleaseEdit, ctl::kReleaseSpin, QStringLiteral("Limiter release"));
    for (int k = 0; k < kBands; ++k) {
        const QString band = QStringLiteral("Band %1 ").arg(k + 1);
        const int base = ctl::kBandFieldBase + ctl::kBandFieldStride * k;
        // Within a band, the edits sit at offsets 0, 2 and 4 from base and each spin sits one id
        // after its edit.
        field(base, base + 1, band + QStringLiteral("frequency"));
        field(base + 2, base + 3, band + QStringLiteral("width"));
        field(base + 4, base + 5, band + QStringLiteral("gain"));
        Name(item(ctl::kBandSlopeBox[static_cast<std::size_t>(k)]), band + QStringLiteral("slope"));
        Checkable(item(ctl::kBandBypass[static_cast<std::size_t>(k)]), band + QStringLiteral("bypass"),
                  [this, k] {
                      // Bypass is read from the model for the current input or output, not from
                      // the button, so it follows channel switches.
                      const CFilter& f = m_bInputPage != 0 ? m_Data.GetIn(m_nCurIn).GetBand(k)
                                                           : m_Data.GetOut(m_nCurOut).GetBand(k);
                      return f.GetBypass() != 0;
                  });
        Chooser(item(ctl::kBandTypeFirst + k), band + QStringLiteral("type"));
        // The indicator is lit for a peaking band.
        if (auto* b = qobject_cast<CXPButton*>(item(ctl::kBandIndicatorFirst + k))) {
            b->setAccessibleName(band + QStringLiteral("shape"));
            // An Indicator role with a value only: no checked state is given.
            CAccessInfo::Set(*b, QAccessible::Indicator, [b] {
                return b->IsSelected() != 0 ? QStringLiteral("peaking") : QStringLiteral("shelf");
            });
        }
    }
}
