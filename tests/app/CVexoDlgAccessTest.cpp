/*
 * Checks that each control of the edit dialog gives Qt accessibility a name, a role that fits what
 * it does, and a value text that follows the model. It also checks that F6 and the Ctrl+arrow keys
 * reach every focusable control, and that a highlight frame is drawn only when a control gets
 * focus from the keys. Access and Value wrap the QAccessible lookups, and ExpectedRole maps
 * control IDs to roles. The AccessTest fixture builds a new EditDlg for each test. Tests that
 * depend on real focus or on grabbed pixels must call ShowActive first.
 */
#include "EditDlgFixture.h"

#include "controls/CGradientProgressCtrl.h"
#include "controls/CSLamp.h"
#include "platform/CArtKit.h"
#include "platform/CFocusMark.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using edittest::EditDlg;

namespace {

// Band k's fields start at kBandFieldBase + kBandFieldStride * k, and the spinner sits one past
// the edit field. So FreqSpin(k) - 1 is that band's frequency edit, and FreqSpin(k) + 4 is the
// later spinner that the tests drive to 0 dB.
int FreqSpin(int k) {
    return ctl::kBandFieldBase + ctl::kBandFieldStride * k + 1;
}

// A null widget gives null without a query, so Value can report a missing control as text.
QAccessibleInterface* Access(QWidget* w) {
    return w != nullptr ? QAccessible::queryAccessibleInterface(w) : nullptr;
}
QString Value(QWidget* w) {
    QAccessibleInterface* a = Access(w);
    return a != nullptr ? a->text(QAccessible::Value) : QStringLiteral("<none>");
}

// The role every control ID is expected to have, by ID ranges.
QAccessible::Role ExpectedRole(int id) {
    // Inclusive ID ranges; the first range in the list that holds the ID decides the role, before
    // the spinner list and the band fields are tried.
    struct Range {
        int first;
        int last;
        QAccessible::Role role;
    };
    static const std::vector<Range> kRoles{
        {1000, 1007, QAccessible::RadioButton},  {1027, 1027, QAccessible::RadioButton},
        {1033, 1033, QAccessible::RadioButton},  {1093, 1094, QAccessible::RadioButton},
        {1184, 1227, QAccessible::CheckBox},     {1242, 1253, QAccessible::ProgressBar},
        {1008, 1013, QAccessible::Button},       {1014, 1017, QAccessible::CheckBox},
        {1095, 1096, QAccessible::CheckBox},     {1072, 1074, QAccessible::CheckBox},
        {1098, 1098, QAccessible::CheckBox},     {1087, 1092, QAccessible::Button},
        {1255, 1260, QAccessible::Indicator},    {1071, 1071, QAccessible::Button},
        {1228, 1239, QAccessible::CheckBox},     {1079, 1079, QAccessible::CheckBox},
        {1082, 1086, QAccessible::CheckBox},     {1075, 1078, QAccessible::ComboBox},
        {1080, 1081, QAccessible::ComboBox},     {1101, 1101, QAccessible::Chart},
        {1270, 1270, QAccessible::ProgressBar},  {1271, 1272, QAccessible::StaticText},
        {1278, 1279, QAccessible::StaticText},   {1018, 1018, QAccessible::StaticText},
        {1277, 1277, QAccessible::EditableText}, {1100, 1100, QAccessible::Button},
        {1104, 1105, QAccessible::Button},       {1108, 1108, QAccessible::Button},
        {1115, 1115, QAccessible::Button},       {1240, 1240, QAccessible::Button},
        {1282, 1283, QAccessible::Button},
    };
    for (const Range& r : kRoles)
        if (id >= r.first && id <= r.last)
            return r.role;
    // Numeric fields 1019..1069 (and 1034, the release spinner): edit, then its spinner.
    static const std::vector<int> kSpinners{1020, 1022, 1024, 1026, 1029, 1031, 1034};
    // Only the listed IDs are spinners among the numeric fields. For example, 1022 gives SpinBox,
    // while 1021, its edit, falls through to EditableText.
    if (std::find(kSpinners.begin(), kSpinners.end(), id) != kSpinners.end())
        return QAccessible::SpinBox;
    // 36 band IDs alternate edit and spinner, matching FreqSpin's +1. kBandFieldBase + 2 is an
    // edit, and kBandFieldBase + 3 is a spinner.
    if (id >= ctl::kBandFieldBase && id < ctl::kBandFieldBase + 36)
        return (id - ctl::kBandFieldBase) % 2 == 0 ? QAccessible::EditableText
                                                   : QAccessible::SpinBox;
    return QAccessible::EditableText;
}

class AccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Called before the dialog is constructed, since Qt widgets need an application object to
        // exist first.
        QtTestApp();
        m_Dlg = std::make_unique<EditDlg>();
    }
    void ShowActive() {
        m_Dlg->show();
        m_Dlg->activateWindow();
        // A failed wait ends only this helper, so callers continue with an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_Dlg.get()));
    }
    QWidget* Item(int id) const { return m_Dlg->GetDlgItem(id); }

    // Declared before m_Dlg, so it is destroyed after the dialog.
    edittest::BoxRecorder m_Boxes;
    std::unique_ptr<EditDlg> m_Dlg;
};

TEST_F(AccessTest, EveryControlHasANameAndTheRoleOfWhatItDoes) {
    const std::vector<int> ids = m_Dlg->GetDlgItemIds();
    ASSERT_FALSE(ids.empty());
    for (const int id : ids) {
        QAccessibleInterface* a = Access(Item(id));
        ASSERT_NE(a, nullptr) << id;
        const QString name = a->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << id;
        // A name that starts with "ctrl" counts as a missing label, even though it is not empty.
        EXPECT_FALSE(name.startsWith(QStringLiteral("ctrl"))) << id << " " << name.toStdString();
        EXPECT_EQ(a->role(), ExpectedRole(id)) << id << " " << name.toStdString();
    }
    // The fader exists with the output page only.
    m_Dlg->ChooseOutput(1);
    QAccessibleInterface* fader = Access(m_Dlg->GetFader());
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->role(), QAccessible::Slider);
    EXPECT_EQ(fader->text(QAccessible::Name), QStringLiteral("Output gain fader"));
}

TEST_F(AccessTest, ButtonsSpeakTheirStateAsTheModelHasIt) {
    CAudio_Data& data = m_Dlg->GetData();
    for (int o = 0; o < 4; ++o) {
        QWidget* mute = Item(ctl::kMuteOutFirst + o);
        // Outputs are named 1-based, so o = 0 is "Mute output 1".
        EXPECT_EQ(Access(mute)->text(QAccessible::Name), QStringLiteral("Mute output %1").arg(o + 1));
        EXPECT_EQ(Value(mute), QStringLiteral("off"));
        // Muting sets the model's on flag to 0, while the button speaks "on".
        m_Dlg->OnCommand(ctl::kMuteOutFirst + o, 0);
        ASSERT_EQ(data.GetOut(o).GetOn(), 0);
        EXPECT_EQ(Value(mute), QStringLiteral("on")) << o;
        EXPECT_TRUE(Access(mute)->state().checkable);
        // Routing: output o from input B, switched on by its button.
        const int routeB = ctl::kRouteBase + 4 * o + 2;
        const bool was = (data.GetOut(o).GetRoute() & 2) != 0;
        EXPECT_EQ(Value(Item(routeB)), was ? QStringLiteral("on") : QStringLiteral("off"));
        m_Dlg->OnCommand(routeB, 0);
        EXPECT_EQ(Value(Item(routeB)),
                  (data.GetOut(o).GetRoute() & 2) != 0 ? QStringLiteral("on") : QStringLiteral("off"));
        // The command must toggle the bit, whichever state it started in.
        EXPECT_NE((data.GetOut(o).GetRoute() & 2) != 0, was);
    }
    for (int i = 0; i < 2; ++i) {
        m_Dlg->OnCommand(ctl::kMuteFirst + i, 0);
        EXPECT_EQ(Value(Item(ctl::kMuteFirst + i)), QStringLiteral("on"));
    }
    m_Dlg->ChooseOutput(1);
    // Radio-style selectors speak "chosen" or "not chosen" rather than on or off.
    EXPECT_EQ(Value(Item(ctl::kOutput1 + 1)), QStringLiteral("chosen"));
    EXPECT_EQ(Value(Item(ctl::kInputA)), QStringLiteral("not chosen"));
    // A combo's value is its shown item text, so it matches GetItemText exactly.
    EXPECT_EQ(Value(Item(ctl::kHpfFamily)), m_Dlg->GetItemText(ctl::kHpfFamily));
    EXPECT_FALSE(Value(Item(ctl::kHpfFamily)).isEmpty());
}

TEST_F(AccessTest, FieldsFaderLampsAndProgressSpeakTheirNumbersWithUnits) {
    m_Dlg->ChooseOutput(0);
    m_Dlg->SpinTo(ctl::kGainSpin, 130);
    ASSERT_EQ(m_Dlg->GetData().GetOut(0).GetGain(), 130);
    // Gain code 130 reads as 1.0 dB on the edit, the spinner and the fader alike.
    EXPECT_EQ(Value(Item(ctl::kGainEdit)), QStringLiteral("1.0 dB"));
    EXPECT_EQ(Value(Item(ctl::kGainSpin)), QStringLiteral("1.0 dB"));
    QAccessibleInterface* fader = Access(m_Dlg->GetFader());
    EXPECT_EQ(fader->text(QAccessible::Value), QStringLiteral("1.0 dB"));
    ASSERT_NE(fader->valueInterface(), nullptr);
    // The fader's numeric scale runs opposite to the gain code: 240 - 130 = 110.
    EXPECT_EQ(fader->valueInterface()->currentValue().toInt(), 240 - 130);
    m_Dlg->SpinTo(ctl::kHpfFreqSpin, 0);
    // Frequency index 0 means the filter is off, so the value speaks "OFF" rather than a
    // frequency.
    EXPECT_EQ(Value(Item(ctl::kHpfFreqEdit)), QStringLiteral("OFF"));
    m_Dlg->SpinTo(ctl::kThresholdSpin, 70);
    EXPECT_EQ(Value(Item(ctl::kThresholdEdit)), QStringLiteral("15.0 dBu"));
    m_Dlg->SpinTo(ctl::kAttackSpin, 20);
    EXPECT_TRUE(Value(Item(ctl::kAttackEdit)).endsWith(QStringLiteral(" ms")));

    m_Dlg->Change([&] { m_Dlg->ToggleEqPage(); });
    m_Dlg->SpinTo(FreqSpin(1), 100);
    const CFilter& band = m_Dlg->GetData().GetOut(0).GetBand(1);
    ASSERT_EQ(band.GetFreqIndex(), 100);
    // The edit speaks FormatPosition over the 0..240 scale at index 100, followed by " Hz".
    EXPECT_EQ(Value(Item(FreqSpin(1) - 1)),
              QString::fromStdString(FormatPosition(kFormatEqFreq, 100, 0, 240, 0.0)) +
                  QStringLiteral(" Hz"));

    QWidget* bypass = Item(ctl::kBandBypass[1]);
    EXPECT_EQ(Value(bypass), band.GetBypass() != 0 ? QStringLiteral("on") : QStringLiteral("off"));
    m_Dlg->SpinTo(FreqSpin(1) + 4, 200); // 0 dB: the band is bypassed
    ASSERT_EQ(band.GetBypass(), 1);
    EXPECT_EQ(Value(bypass), QStringLiteral("on"));
    EXPECT_TRUE(Access(bypass)->state().checked);

    CSLamp* lamp = m_Dlg->GetLamp(5);
    lamp->SetLevel(42);
    // A lamp gives its level both as text and as the numeric current value.
    EXPECT_EQ(Value(lamp), QStringLiteral("42"));
    ASSERT_NE(Access(lamp)->valueInterface(), nullptr);
    EXPECT_EQ(Access(lamp)->valueInterface()->currentValue().toInt(), 42);
    auto* progress = m_Dlg->GetDlgItemAs<CGradientProgressCtrl>(ctl::kProgress);
    progress->SetPos(21); // of 42
    // Position 21 out of 42 is spoken as a percentage: 50%.
    EXPECT_EQ(Value(progress), QStringLiteral("50%"));
}

TEST_F(AccessTest, GraphSpeaksTheSelectedBand) {
    m_Dlg->ChooseOutput(0);
    m_Dlg->Change([&] { m_Dlg->ToggleEqPage(); });
    m_Dlg->SpinTo(FreqSpin(1), 100);
    m_Dlg->SpinTo(FreqSpin(1) + 4, 230);
    CFStatic& graph = m_Dlg->GetGraph();
    // With no band selected, the graph speaks an empty value.
    EXPECT_EQ(Value(&graph), QString());
    ASSERT_TRUE(graph.SelectBand(1));
    const CFilter& band = m_Dlg->GetData().GetOut(0).GetBand(1);
    // Band index 1 is spoken as "Band 2"; the frequency has no decimals and Q has two.
    const QString expected = QStringLiteral("Band 2: %1 Hz, 3.0 dB, Q %2")
                                 .arg(band.GetFreq(), 0, 'f', 0)
                                 .arg(band.GetQ(), 0, 'f', 2);
    EXPECT_EQ(Value(&graph), expected);
}

// F6 and Shift+F6 step through the groups, Ctrl+Right and Ctrl+Left through a group; every
// control that can take the focus is reached so, and Tab still moves nothing.
TEST_F(AccessTest, FocusKeysReachEveryGroupAndEveryControlInIt) {
    ShowActive();
    m_Dlg->ChooseOutput(0);
    // The loop runs twice, once without and once with the EQ page, which must bring at least 9
    // groups instead of 4.
    for (const bool eq : {false, true}) {
        if (eq)
            m_Dlg->ToggleEqPage();
        // Starting from the dialog itself makes the first F6 land on the first control of group 0.
        m_Dlg->setFocus();
        const auto groups = m_Dlg->FocusGroups();
        ASSERT_GE(groups.size(), eq ? 9U : 4U);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
            ASSERT_EQ(QApplication::focusWidget(), groups[g].front()) << g;
            // Ctrl+Right wraps within the group. For a group of 3, the focus moves to indices 1, 2
            // and then back to 0.
            for (std::size_t c = 1; c <= groups[g].size(); ++c) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ControlModifier);
                EXPECT_EQ(QApplication::focusWidget(), groups[g][c % groups[g].size()]) << g;
            }
            // From the front, Ctrl+Left wraps back to the group's last control.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ControlModifier);
            EXPECT_EQ(QApplication::focusWidget(), groups[g].back()) << g;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), groups[g].back()) << g;
        }
        // After the last group, F6 wraps to the first group, and Shift+F6 then goes back to the
        // last group's first control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        EXPECT_EQ(QApplication::focusWidget(), groups.front().front());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), groups.back().front());
    }
    // The graph is one of them, and the page button too.
    const auto groups = m_Dlg->FocusGroups();
    // Looks for the widget in any group.
    const auto has = [&](QWidget* w) {
        return std::any_of(groups.begin(), groups.end(), [w](const auto& g) {
            return std::find(g.begin(), g.end(), w) != g.end();
        });
    };
    EXPECT_TRUE(has(&m_Dlg->GetGraph()));
    EXPECT_TRUE(Access(&m_Dlg->GetGraph())->state().focusable);
    EXPECT_TRUE(has(Item(ctl::kPageButton)));
    EXPECT_TRUE(has(Item(ctl::kConnection)));
}

// A control focused by the keys gets a frame in the highlight colour around it; with no
// control focused, or one focused by a click, the window is pixel for pixel as before.
TEST_F(AccessTest, FocusFrameShowsOnlyWhileAControlHasTheFocus) {
    ShowActive();
    m_Dlg->ChooseOutput(0);
    m_Dlg->setFocus();
    QApplication::processEvents();
    // Baseline with only the dialog focused; every focus change without keys must match it pixel
    // for pixel.
    const QImage before = m_Dlg->grab().toImage();
    for (const int id : {ctl::kDelayEdit, ctl::kPolarity, ctl::kMuteOutFirst, ctl::kGraph}) {
        QWidget* w = Item(id);
        // MouseFocusReason stands in for a click, which must not show the frame.
        w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_FALSE(m_Dlg->GetFocusMark().isVisible()) << id;
        // A field shows its text cursor, as it always did.
        if (qobject_cast<QLineEdit*>(w) == nullptr) {
            EXPECT_EQ(m_Dlg->grab().toImage(), before) << id;
        }
        // Focus goes back to the dialog first, so the next focus change happens anew.
        m_Dlg->setFocus();
        // ShortcutFocusReason counts as focus from the keys, so the frame must appear.
        w->setFocus(Qt::ShortcutFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(m_Dlg->GetFocusMark().isVisible()) << id;
        const QImage focused = m_Dlg->grab().toImage();
        const QRect ring = w->geometry().adjusted(-1, -1, 1, 1);
        const qreal ratio = focused.devicePixelRatio();
        // The pixel checked is one outside the widget's top-left, in device pixels. At ratio 2, a
        // widget at (10,20) gives a ring corner of (9,19), checked at (18,38).
        const QPoint corner = (QPointF(ring.topLeft()) * ratio).toPoint();
        EXPECT_EQ(focused.pixelColor(corner), CArtKit::Accent()) << id;
        EXPECT_NE(focused, before) << id;
        // Pictures for looking at.
        EXPECT_TRUE(focused.save(QStringLiteral(DSP_BINARY_DIR "/focus_%1.png").arg(id)));
        // Clearing the focus must hide the frame and restore the exact baseline.
        m_Dlg->setFocus();
        QApplication::processEvents();
        EXPECT_FALSE(m_Dlg->GetFocusMark().isVisible()) << id;
        EXPECT_EQ(m_Dlg->grab().toImage(), before) << id;
    }
}

// The selected band's marker on the graph, framed while the keys drive it.
TEST_F(AccessTest, GraphHandleFocusedByKeysIsFramed) {
    ShowActive();
    m_Dlg->ChooseOutput(0);
    m_Dlg->ToggleEqPage();
    m_Dlg->SpinTo(FreqSpin(1), 110);
    m_Dlg->SpinTo(FreqSpin(1) + 4, 260);
    CFStatic& graph = m_Dlg->GetGraph();
    m_Dlg->setFocus();
    // F6 is pressed at most 20 times, so a graph that can never be reached fails the test instead
    // of looping forever.
    for (int i = 0; i < 20 && QApplication::focusWidget() != &graph; ++i) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    }
    ASSERT_EQ(QApplication::focusWidget(), &graph);
    // After key 2, the frame is expected around the marker of band index 1.
    QTest::keyClick(&graph, Qt::Key_2);
    QApplication::processEvents();
    const QImage shot = m_Dlg->grab().toImage();
    const Rect& m = m_Dlg->GetData().GetOut(0).GetBand(1).m_rcMarker;
    // The point one pixel above and to the left of the marker, mapped from graph to dialog
    // coordinates and then scaled to device pixels.
    const QPoint corner = (QPointF(graph.mapTo(m_Dlg.get(), QPoint(m.left - 1, m.top - 1))) *
                           shot.devicePixelRatio())
                              .toPoint();
    EXPECT_EQ(shot.pixelColor(corner), CArtKit::Accent());
    EXPECT_TRUE(shot.save(QStringLiteral(DSP_BINARY_DIR "/focus_graph_handle.png")));
}

} // namespace
