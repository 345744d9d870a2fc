/*
 * Checks the numeric field CNumEdit paired with its CNumSpin. The tests cover how a spin position
 * appears as text in each kind's unit, and how typed text turns back into a position when the
 * field loses focus or Enter is pressed. They also cover the out-of-range box and its detail line,
 * and how spin clicks, arrow keys and a held spin button step the value and notify the owner
 * through Command. The fixture adds a plain QLineEdit that exists only to take focus away from the
 * field. MessageBoxRecorder collects boxes instead of showing them. Every case calls Configure
 * before it types or reads anything.
 */
#include "ControlsTestSupport.h"

#include "controls/CNumEdit.h"
#include "controls/CNumSpin.h"
#include "controls/math/SpinAcceleration.h"
#include "platform/CControlMap.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

// These are the ids the Command handlers below expect.
constexpr int kEditId = 1021;
constexpr int kSpinId = 1022;

// A field with its spinner in a window, set up the way the window does it.
class NumFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        m_Window.resize(300, 100);
        // This lets the window itself hold focus; the Enter test relies on that once the field
        // gives its focus up.
        m_Window.setFocusPolicy(Qt::ClickFocus);
        m_pEdit = new CNumEdit(&m_Window);
        m_pEdit->setGeometry(10, 10, 98, 18);
        m_pSpin = new CNumSpin(&m_Window);
        m_pSpin->setGeometry(108, 10, 16, 18);
        m_pOther = new QLineEdit(&m_Window);
        m_pOther->setGeometry(150, 10, 60, 18);
        m_Controls.Register(kEditId, *m_pEdit, QString());
        m_Controls.Register(kSpinId, *m_pSpin, QString());
        // Each edit notification must carry the edit's id with code 0; the counter lets tests
        // assert how many commits happened.
        QObject::connect(m_pEdit, &CNumEdit::Command, &m_Window, [this](int id, int code) {
            EXPECT_EQ(id, kEditId);
            EXPECT_EQ(code, 0);
            ++m_nEditCommands;
        });
        QObject::connect(m_pSpin, &CNumSpin::Command, &m_Window, [this](int id, int code) {
            EXPECT_EQ(id, kSpinId);
            EXPECT_EQ(code, 0);
            // Records the position at the moment of notification, which is the value an owner
            // reading the spin would see.
            m_SpinReads.push_back(m_pSpin->GetPos());
        });
        m_Window.show();
        m_Window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_Window));
    }

    void Configure(int kind, int min, int max, double step, int pos) {
        // The buddy is linked first, so the range, step, kind and the final SetPos all act on the
        // field's text.
        m_pSpin->SetBuddy(m_pEdit);
        m_pSpin->SetRange32(min, max);
        m_pEdit->SetStep(step);
        m_pEdit->SetKind(kind);
        m_pSpin->SetPos(pos);
    }

    // Types into the field as the operator does, replacing its text.
    void Type(const QString& text) {
        m_pEdit->setFocus();
        // Selecting everything first makes the key clicks replace the old text instead of adding
        // to it.
        m_pEdit->selectAll();
        QTest::keyClicks(m_pEdit, text);
    }

    // Declared first, so it is destroyed last and outlives every widget that might post a box.
    MessageBoxRecorder m_Boxes;
    QWidget m_Window;
    CControlMap m_Controls;
    CNumEdit* m_pEdit = nullptr;
    CNumSpin* m_pSpin = nullptr;
    QLineEdit* m_pOther = nullptr;
    int m_nEditCommands = 0;
    std::vector<int> m_SpinReads;
};

// For kind 3 the rows fit value = (pos - max/2) * step: with max 80 and step 0.5, pos 0 gives (0 -
// 40) * 0.5 = -20.0; with max 240 and step 0.1, pos 240 gives 12.0.
TEST_F(NumFieldTest, PositionsShowInTheirKindsUnit) {
    const struct {
        int kind, min, max;
        double step;
        int pos;
        const char* text;
    } rows[] = {
        {0, 0, 2555, 0, 476, "9.996"},     {0, 0, 2555, 0, 477, "10.080"},
        {0, 0, 2555, 0, 596, "20.492"},    {0, 0, 2555, 0, 2555, "999.992"},
        {1, 0, 2555, 0, 2555, "1136.460"}, {2, 0, 2555, 0, 2555, "346.397"},
        {3, 0, 80, 0.5, 40, "0.0"},        {3, 0, 80, 0.5, 0, "-20.0"},
        {3, 0, 240, 0.1, 240, "12.0"},     {4, 0, 240, 0, 0, "OFF"},
        {4, 0, 240, 0, 240, "OFF"},        {4, 0, 240, 0, 136, "1000.0"},
        {8, 0, 240, 0, 0, "OFF"},          {8, 0, 240, 0, 240, "20159.0"},
        {9, 0, 240, 0, 240, "OFF"},        {9, 0, 240, 0, 0, "19.7"},
        {5, 0, 106, 0, 6, "0.9"},          {5, 0, 106, 0, 7, "1"},
        {5, 0, 106, 0, 106, "100"},        {7, 0, 59, 0, 0, "0.05"},
        {7, 0, 59, 0, 59, "3.00"},
    };
    for (const auto& row : rows) {
        Configure(row.kind, row.min, row.max, row.step, row.pos);
        EXPECT_EQ(m_pEdit->text(), QString::fromLatin1(row.text)) << row.kind << " " << row.pos;
    }
    // Kind 6 leaves the owner's text alone.
    m_pEdit->setText(QStringLiteral("2 x Attack"));
    // A position in range still leaves kind 6's text untouched.
    Configure(6, 0, 5, 0, 3);
    EXPECT_EQ(m_pEdit->text(), QStringLiteral("2 x Attack"));
    // A new kind shows the same position in the new unit.
    Configure(0, 0, 2555, 0, 2555);
    // SetKind alone redraws the current position 2555 in kind 2's unit.
    m_pEdit->SetKind(2);
    EXPECT_EQ(m_pEdit->text(), QStringLiteral("346.397"));
    // Displaying a value must neither raise a box nor notify the owner.
    EXPECT_TRUE(m_Boxes.Texts().empty());
    EXPECT_EQ(m_nEditCommands, 0);
}

TEST_F(NumFieldTest, LeavingTheFieldTakesTheTypedValue) {
    const struct {
        int kind, min, max;
        double step;
        int start;
        const char* typed;
        int pos;
        const char* shown;
        bool outOfRange;
        bool notified;
    } rows[] = {
        {0, 0, 2555, 0, 0, "15", 536, "15.036", false, true},
        {0, 0, 2555, 0, 0, "1000", 2555, "999.992", true, true},
        {0, 0, 2555, 0, 100, "-3", 0, "0.000", true, true},
        {1, 0, 2555, 0, 0, "100", 731, "100.000", false, true},
        {2, 0, 2555, 0, 0, "400", 2555, "346.397", true, true},
        {3, 0, 80, 0.5, 40, "1.3", 42, "1.0", false, true},
        {3, 0, 80, 0.5, 40, "25", 80, "20.0", true, true},
        {3, 0, 80, 0.5, 40, "-30", 0, "-20.0", true, true},
        {3, 0, 400, 0.1, 230, "junk", 200, "0.0", false, true},
        {4, 0, 240, 0, 100, "1000", 136, "1000.0", false, true},
        {4, 0, 240, 0, 100, "10", 1, "20.3", true, true},
        {4, 0, 240, 0, 100, "30000", 239, "19585.0", true, true},
        {4, 0, 240, 0, 0, "OFF", 0, "OFF", false, false},
        {8, 0, 240, 0, 100, "25000", 240, "20159.0", true, true},
        {9, 0, 240, 0, 100, "50", 32, "49.6", false, true},
        // No attack position lies between 0.9 and 1 ms: the field shows the one it kept.
        {5, 0, 106, 0, 10, "0.95", 10, "4", false, false},
        {5, 0, 106, 0, 10, "0.5", 2, "0.5", false, true},
        {5, 0, 106, 0, 10, "200", 106, "100", true, true},
        {7, 0, 59, 0, 10, "4", 59, "3.00", true, true},
        {7, 0, 59, 0, 10, "0.3", 5, "0.30", false, true},
    };
    for (const auto& row : rows) {
        Configure(row.kind, row.min, row.max, row.step, row.start);
        // Reset for each row so that the box and command counts belong to this row alone.
        m_Boxes.Clear();
        m_nEditCommands = 0;
        Type(QString::fromLatin1(row.typed));
        m_pOther->setFocus();
        QCoreApplication::processEvents(); // the box is posted
        const std::string what = std::to_string(row.kind) + " " + row.typed;
        EXPECT_EQ(m_pEdit->text(), QString::fromLatin1(row.shown)) << what;
        EXPECT_EQ(m_pSpin->GetPos(), row.pos) << what;
        EXPECT_EQ(m_Boxes.Texts(),
                  row.outOfRange ? std::vector<QString>{"Out of Range"} : std::vector<QString>{})
            << what;
        EXPECT_EQ(m_nEditCommands, row.notified ? 1 : 0) << what;
    }
}

TEST_F(NumFieldTest, OutOfRangeSaysWhatIsAllowedAndWhatWasApplied) {
    const struct {
        int kind, min, max;
        double step;
        const char* typed;
        const char* detail;
    } rows[] = {
        {0, 0, 2555, 0, "1000", "Allowed: 0.000 to 999.992 ms. Applied: 999.992."},
        {2, 0, 2555, 0, "-1", "Allowed: 0.000 to 346.397 m. Applied: 0.000."},
        {3, 0, 240, 0.1, "13", "Allowed: -12.0 to 12.0. Applied: 12.0."},
        {4, 0, 240, 0, "10", "Allowed: 19.7 to 20000.0 Hz. Applied: 20.3."},
        // A crossover typed beyond its scale switches off, and the box says so.
        {8, 0, 240, 0, "5", "Allowed: 19.7 to 20159.0 Hz. Applied: OFF."},
        {9, 0, 240, 0, "25000", "Allowed: 19.7 to 20000.0 Hz. Applied: OFF."},
        {5, 0, 106, 0, "0.1", "Allowed: 0.3 to 100 ms. Applied: 0.3."},
        {7, 0, 59, 0, "9", "Allowed: 0.05 to 3.00. Applied: 3.00."},
    };
    for (const auto& row : rows) {
        // Taking 100 modulo (max + 1) keeps the start position inside every range: 100 for max
        // 2555, 240 and 106, 19 for max 80, and 40 for max 59.
        Configure(row.kind, row.min, row.max, row.step, 100 % (row.max + 1));
        m_Boxes.Clear();
        Type(QString::fromLatin1(row.typed));
        m_pOther->setFocus();
        QCoreApplication::processEvents();
        // ASSERT stops the row before Details().at(0) could be read from an empty list.
        ASSERT_EQ(m_Boxes.Texts(), std::vector<QString>{"Out of Range"}) << row.typed;
        EXPECT_EQ(m_Boxes.Details().at(0), QString::fromLatin1(row.detail)) << row.typed;
    }
}

TEST_F(NumFieldTest, OutOfRangeWaitsForTheClickThatLeftTheField) {
    Configure(3, 0, 80, 0.5, 40);
    QPushButton button(&m_Window);
    button.setGeometry(220, 10, 60, 18);
    button.show();
    std::vector<std::string> order;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        order.push_back("click boxes=" + std::to_string(m_Boxes.Texts().size()) +
                        " commands=" + std::to_string(m_nEditCommands));
    });
    Type(QStringLiteral("99"));
    QTest::mouseClick(&button, Qt::LeftButton);
    // The click is handled before the commit, the box and the Command, all of which come only once
    // posted events run.
    ASSERT_EQ(order, std::vector<std::string>{"click boxes=0 commands=0"});
    QCoreApplication::processEvents();
    EXPECT_EQ(m_Boxes.Texts(), std::vector<QString>{"Out of Range"});
    EXPECT_EQ(m_nEditCommands, 1);
    // 99 is beyond the 0..80 range, so it is clamped to 80, which shows as 20.0.
    EXPECT_EQ(m_pEdit->GetPos(), 80);
    EXPECT_EQ(m_pEdit->text(), QStringLiteral("20.0"));
}

// Leaving an untyped kind 3 field sends nothing, while an untyped kind 0 field (shown in ms) still
// sends one Command and keeps its position.
TEST_F(NumFieldTest, AnUntouchedFieldCommitsOnlyItsDelay) {
    Configure(3, 0, 400, 0.1, 230);
    m_pEdit->setFocus();
    m_pOther->setFocus();
    EXPECT_EQ(m_nEditCommands, 0);
    Configure(0, 0, 2555, 0, 536);
    m_pEdit->setFocus();
    m_pOther->setFocus();
    EXPECT_EQ(m_nEditCommands, 1);
    EXPECT_EQ(m_pSpin->GetPos(), 536);
}

TEST_F(NumFieldTest, EnterCommitsOnceAndLeavesTheField) {
    Configure(3, 0, 80, 0.5, 40);
    Type(QStringLiteral("99"));
    // A single Enter commits, posts the box and moves focus out of the field.
    QTest::keyClick(m_pEdit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_pEdit->hasFocus());
    EXPECT_EQ(m_nEditCommands, 1);
    EXPECT_EQ(m_Boxes.Texts(), std::vector<QString>{"Out of Range"});
    EXPECT_EQ(m_pEdit->GetPos(), 80);
    // An Enter that arrives after the window took the focus does nothing more.
    QTest::keyClick(m_pEdit, Qt::Key_Return);
    EXPECT_EQ(m_nEditCommands, 1);
    EXPECT_EQ(m_Boxes.Texts().size(), 1u);
}

TEST_F(NumFieldTest, GetPosTakesTypedValuesSilently) {
    Configure(0, 0, 2555, 0, 100);
    Type(QStringLiteral("1000"));
    // Typing marks the field modified, and the spin reports it through its buddy.
    EXPECT_EQ(m_pEdit->IsModified(), 1);
    EXPECT_EQ(m_pSpin->IsBuddyModified(), 1);
    // Reading the position consumes the typed text, so the modified flag is cleared even though
    // 1000 was refused.
    EXPECT_EQ(m_pSpin->GetPos(), 100); // outside the limits: unchanged
    EXPECT_EQ(m_pEdit->IsModified(), 0);
    Type(QStringLiteral("15"));
    EXPECT_EQ(m_pSpin->GetPos(), 536);
    EXPECT_EQ(m_pEdit->text(), QStringLiteral("15")); // the text is not rewritten
    EXPECT_TRUE(m_Boxes.Texts().empty());
    EXPECT_EQ(m_nEditCommands, 0);
    // Programmatic text is no modification.
    m_pSpin->SetPos(40);
    EXPECT_EQ(m_pEdit->IsModified(), 0);
}

TEST_F(NumFieldTest, PositionsOutsideTheRangeAreRefused) {
    Configure(3, 0, 80, 0.5, 40);
    // The edit and the spin report a refused position with different box texts, and neither
    // changes the position or the text.
    m_pEdit->SetPos(81);
    m_pEdit->SetPos(-1);
    m_pSpin->SetPos(200);
    EXPECT_EQ(m_Boxes.Texts(),
              (std::vector<QString>{"Pos Error", "Pos Error", QString::fromUtf8("Pos设定错误")}));
    EXPECT_EQ(m_pSpin->GetPos(), 40);
    EXPECT_EQ(m_pEdit->text(), QStringLiteral("0.0"));
    int lo = -1;
    int hi = -1;
    // The range stays as configured after the refused calls.
    m_pSpin->GetRange32(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 80);
    EXPECT_EQ(m_pEdit->GetMax(), 80);
}

TEST_F(NumFieldTest, StepsStartFromATypedValueAndStayInRange) {
    Configure(3, 0, 80, 0.5, 40);
    Type(QStringLiteral("1.3"));
    // The typed 1.3 is read as position 42 first, so one step up gives 43, which shows as 1.5.
    m_pSpin->OnDeltaPos(1);
    EXPECT_EQ(m_pSpin->GetPos(), 43);
    EXPECT_EQ(m_pEdit->text(), QStringLiteral("1.5"));
    // Large steps clamp at 80 and 0 without raising a box.
    m_pSpin->OnDeltaPos(100);
    EXPECT_EQ(m_pSpin->GetPos(), 80);
    m_pSpin->OnDeltaPos(-500);
    EXPECT_EQ(m_pSpin->GetPos(), 0);
    EXPECT_TRUE(m_Boxes.Texts().empty());
}

TEST_F(NumFieldTest, AClickOnTheSpinNotifiesOnceAtRelease) {
    Configure(3, 0, 80, 0.5, 40);
    // On the 16x18 spin, y 3 is in the upper half (step up) and y 15 in the lower half (step
    // down).
    const QPoint up(8, 3);
    const QPoint down(8, 15);
    QTest::mousePress(m_pSpin, Qt::LeftButton, {}, up);
    // The press alone already moves the value to position 41 (0.5), but the owner hears nothing
    // until release.
    EXPECT_EQ(m_pEdit->text(), QStringLiteral("0.5"));
    EXPECT_TRUE(m_SpinReads.empty());
    QTest::mouseRelease(m_pSpin, Qt::LeftButton, {}, up);
    EXPECT_EQ(m_SpinReads, std::vector<int>{41});
    QTest::mouseClick(m_pSpin, Qt::LeftButton, {}, down);
    EXPECT_EQ(m_SpinReads, (std::vector<int>{41, 40}));
    // No notify timer may be left running after the release.
    EXPECT_FALSE(m_pSpin->IsNotifyTimerRunning());

    // At the end of the range nothing changes and nothing is sent.
    m_pSpin->SetPos(80);
    m_SpinReads.clear();
    QTest::mouseClick(m_pSpin, Qt::LeftButton, {}, up);
    EXPECT_TRUE(m_SpinReads.empty());
}

TEST_F(NumFieldTest, ArrowKeysInTheFieldStepLikeTheSpin) {
    Configure(7, 0, 59, 0, 10);
    m_pEdit->setFocus();
    QTest::keyClick(m_pEdit, Qt::Key_Up);
    QTest::keyClick(m_pEdit, Qt::Key_Up);
    QTest::keyClick(m_pEdit, Qt::Key_Down);
    // Each arrow key notifies at once with the new position; for kind 7 the rows fit value = 0.05
    // * (pos + 1), so 11 shows 0.60.
    EXPECT_EQ(m_SpinReads, (std::vector<int>{11, 12, 11}));
    EXPECT_EQ(m_pEdit->text(), QStringLiteral("0.60"));
    EXPECT_FALSE(m_pSpin->IsNotifyTimerRunning());
    // At the end of the range a key changes nothing and tells nobody.
    m_pSpin->SetPos(59);
    m_SpinReads.clear();
    QTest::keyClick(m_pEdit, Qt::Key_Up);
    EXPECT_TRUE(m_SpinReads.empty());
    // A key at the end of the range leaves the focus in the field.
    EXPECT_TRUE(m_pEdit->hasFocus());
}

TEST_F(NumFieldTest, HoldingTheSpinNotifiesEvery400msThroughTheRealTimer) {
    Configure(0, 0, 2555, 0, 0);
    std::vector<qint64> at;
    QElapsedTimer clock;
    QObject::connect(m_pSpin, &CNumSpin::Command, &m_Window,
                     [&] { at.push_back(clock.elapsed()); });
    const QPoint up(8, 3);
    clock.start();
    QTest::mousePress(m_pSpin, Qt::LeftButton, {}, up);
    QTest::qWait(1300);
    const std::size_t whileHeld = at.size();
    QTest::mouseRelease(m_pSpin, Qt::LeftButton, {}, up);
    const qint64 elapsed = clock.elapsed();
    const int steps = m_pSpin->GetPos();

    // The position kept changing, so every tick of the 400 ms timer told the owner.
    EXPECT_GE(whileHeld, 2u);
    // The bounds use 360 ms, below the 400 ms period, as a margin for early ticks; for example,
    // 1300 ms held allows at most 1300 / 360 = 3 notifications.
    EXPECT_LE(whileHeld, static_cast<std::size_t>(elapsed / 360));
    // On average, not tick by tick: a tick a starved machine delivers late is followed by
    // one on time. Coarse timers may fire 5 % early.
    if (whileHeld >= 2) {
        EXPECT_GE((at[whileHeld - 1] - at[0]) / static_cast<qint64>(whileHeld - 1), 360);
    }
    // Many more steps than notifications; the release told the last one.
    EXPECT_GT(steps, static_cast<int>(at.size()));
    // The release may add at most one notification after those sent while the button was held.
    EXPECT_LE(at.size(), whileHeld + 1);
    // The last notification reports the final position.
    EXPECT_EQ(m_SpinReads.back(), steps);
    EXPECT_FALSE(m_pSpin->IsNotifyTimerRunning());
}

// Held on the 241-entry frequency table through the real timers past the two-second mark: no
// more than one position per repeat before it and two after, whatever the machine's pace.
TEST_F(NumFieldTest, HoldingOnTheFrequencyTableStaysSteerablePastTwoSeconds) {
    Configure(4, 0, 240, 0, 0);
    QElapsedTimer clock;
    const QPoint up(8, 3);
    clock.start();
    QTest::mousePress(m_pSpin, Qt::LeftButton, {}, up);
    // The wait is capped at 10 s so that a stalled event loop fails the test instead of hanging
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.elapsed() >= 2600; }, 10000));
    QTest::mouseRelease(m_pSpin, Qt::LeftButton, {}, up);
    const qint64 held = clock.elapsed();
    // Repeats come 50 ms apart at the soonest (coarse timers may fire 5 % early).
    const auto repeats = [](qint64 from, qint64 to) {
        // Counts the repeats that can fit in a span when they come at least 47.5 ms apart, plus
        // the first one; a 475 ms span gives 475 * 100 / 4750 + 1 = 11.
        return to < from ? 0 : static_cast<int>((to - from) * 100 / 4750) + 1;
    };
    const qint64 fast = SpinAcceleration::kFastAfterMs;
    // One position for the press, one per repeat before the fast mark, and two per repeat after
    // it.
    const int bound = 1 + repeats(SpinAcceleration::kInitialDelayMs, std::min(held, fast)) +
                      2 * repeats(fast, held);
    // More than one position proves the repeats actually ran.
    EXPECT_GT(m_pSpin->GetPos(), 1);
    EXPECT_LE(m_pSpin->GetPos(), bound) << "held " << held << " ms";
}

} // namespace
