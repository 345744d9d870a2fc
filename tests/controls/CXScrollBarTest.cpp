/*
 * Drives the gain fader through real Qt mouse events and timers. SetUp builds a window with a
 * hidden placeholder, creates the fader in its place and registers it under kFaderId. It records
 * every VScroll signal as a Note holding the code, the position the signal carries and the
 * position GetPos reports inside the handler. Each test then compares the recorded sequence with
 * the expected one and checks the thumb geometry, and the later tests cover repeat and drag timing
 * and an owner that destroys the fader inside a notification.
 */
#include "ControlsTestSupport.h"

#include "controls/CXScrollBar.h"
#include "platform/CControlMap.h"
#include "platform/CSkinStore.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kFaderId = 1019;
constexpr int kLineUp = CXScrollBar::SB_LINEUP;
constexpr int kLineDown = CXScrollBar::SB_LINEDOWN;
constexpr int kTrack = CXScrollBar::SB_THUMBTRACK;
constexpr int kEnd = CXScrollBar::SB_ENDSCROLL;

// pos and readPos can differ. A cap click carries pos 0 while the owner already reads the stepped
// position, e.g. {kLineDown, 0, 101}.
struct Note {
    int code;
    int pos;     // what the notification carries
    int readPos; // what the owner reads with GetPos in its handler
    friend bool operator==(const Note&, const Note&) = default;
};

// Lets gtest print the recorded and expected Note vectors when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Note& n) {
    return os << "{code " << n.code << ", pos " << n.pos << ", read " << n.readPos << "}";
}

// The gain fader as the window makes it: 26 x 120 in place of a hidden placeholder, range
// 0..240, red thumb, registered under its ID.
class FaderTest : public ::testing::Test {
public:
    void SetUp() override {
        QtTestApp();
        m_Window.resize(200, 200);
        m_pPlaceholder = new QWidget(&m_Window);
        m_pPlaceholder->setGeometry(40, 30, 26, 120);
        m_pFader = std::make_unique<CXScrollBar>(m_Skins);
        m_Controls.Register(kFaderId, *m_pFader, QString());
        ASSERT_TRUE(m_pFader->CreateFromStatic(m_Window, m_pPlaceholder));
        m_pFader->SetRange(0, 240, true);
        m_pFader->SetThumbColor(255);
        // The fader itself is the context object, so this recording connection ends when the fader
        // is destroyed. The guard stores -1 when m_pFader has already been reset.
        QObject::connect(m_pFader.get(), &CXScrollBar::VScroll, m_pFader.get(),
                         [this](int id, int code, int pos) {
                             EXPECT_EQ(id, kFaderId);
                             m_Notes.push_back({code, pos, m_pFader ? m_pFader->GetPos() : -1});
                         });
        m_Window.show();
        // Mouse events and grabs need a mapped window, so the test waits until the window is
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Window));
    }

    CXScrollBar& Fader() { return *m_pFader; }
    // Centre row of the thumb at a given thumb top (the thumb is 13 rows high).
    static QPoint OnThumb(int top) { return {13, top + 6}; }
    // Events go straight to the fader, so all points are in fader coordinates: x 13 is the middle
    // of its 26 columns.
    void Press(QPoint p) { QTest::mousePress(m_pFader.get(), Qt::LeftButton, {}, p); }
    void Move(QPoint p) { QTest::mouseMove(m_pFader.get(), p); }
    void Release(QPoint p) { QTest::mouseRelease(m_pFader.get(), Qt::LeftButton, {}, p); }

    CSkinStore m_Skins;
    QWidget m_Window;
    QWidget* m_pPlaceholder = nullptr;
    CControlMap m_Controls;
    // Members are destroyed in reverse order, so this fader goes before the control map, window
    // and skin store it was built with.
    std::unique_ptr<CXScrollBar> m_pFader;
    std::vector<Note> m_Notes;
};

// Geometry is fixed at creation. After resizing to 160 rows, the client rect stays 120 rows high
// and position 240 still puts the thumb at 94.
TEST_F(FaderTest, TakesThePlaceholdersPlaceAndKeepsItsGeometry) {
    EXPECT_TRUE(m_pPlaceholder->isHidden());
    EXPECT_EQ(Fader().geometry(), QRect(40, 30, 26, 120));
    EXPECT_EQ(Fader().GetThumbHeight(), 13);
    EXPECT_EQ(Fader().objectName(), QStringLiteral("ctrl1019"));
    // Moved and resized later, it keeps the geometry of its creation.
    Fader().setGeometry(99, 40, 26, 160);
    Fader().SetPos(240, true);
    EXPECT_EQ(Fader().GetClientRect(), QRect(0, 0, 26, 120));
    EXPECT_EQ(Fader().GetThumbTop(), 94);
    // CreateFromStatic fails on a null placeholder.
    EXPECT_FALSE(CXScrollBar(m_Skins).CreateFromStatic(m_Window, nullptr));
}

TEST_F(FaderTest, PositionsPlaceTheThumb) {
    // The thumb top is 13 plus 81·pos/240, rounded to the nearest pixel. For example, pos 2 gives
    // 0.675, so the top is 14, and pos 120 gives 40.5, so the top is 54. Pos 0 puts the thumb just
    // below the top cap, and pos 240 puts it at 94, the bottom of the 81-pixel travel.
    const std::pair<int, int> rows[] = {{0, 13}, {1, 13}, {2, 14}, {120, 54}, {239, 94}, {240, 94}};
    for (const auto& [pos, top] : rows) {
        Fader().SetPos(pos, true);
        EXPECT_EQ(Fader().GetThumbTop(), top) << pos;
        EXPECT_EQ(Fader().GetThumbRect(), QRect(0, top, 26, 13)) << pos;
        EXPECT_EQ(Fader().GetPos(), pos);
    }
    // Not clamped: the thumb stays on the track and the position as given.
    EXPECT_EQ(Fader().SetPos(300, true), 240);
    EXPECT_EQ(Fader().GetPos(), 300);
    EXPECT_EQ(Fader().GetThumbTop(), 94);
    // Setting a position from code sends no VScroll.
    EXPECT_TRUE(m_Notes.empty());
}

// This is the inverse mapping: pos is (top − 13)·240/81, rounded. Top 14 gives 2.96, so pos 3. Top
// 54 gives 121.5, so pos 121. The press reports the starting position, one more Track brings the
// dragged position before End, and the owner reads the same value it is sent.
TEST_F(FaderTest, DraggingTheThumbSetsThePosition) {
    const std::pair<int, int> rows[] = {{14, 3}, {54, 121}, {94, 240}, {13, 0}};
    for (const auto& [top, pos] : rows) {
        Fader().SetPos(0, true);
        m_Notes.clear();
        Press(OnThumb(13));
        Move(OnThumb(top));
        EXPECT_EQ(Fader().GetPos(), pos) << top;
        Release(OnThumb(top));
        EXPECT_EQ(Fader().GetPos(), pos) << top;
        const std::vector<Note> expected{{kTrack, 0, 0}, {kTrack, pos, pos}, {kEnd, pos, pos}};
        EXPECT_EQ(m_Notes, expected) << top;
    }
}

// A drag below the track holds the thumb at top 94 and pos 240. A drag above it holds the thumb at
// 13 and pos 0, and the ends are reported as ordinary Tracks. The track timer must be stopped once
// the button is up.
TEST_F(FaderTest, DragPastEitherEndStopsAtTheEndAndReportsIt) {
    Fader().SetPos(0, true);
    Press(OnThumb(13));
    Move({13, 300});
    EXPECT_EQ(Fader().GetThumbTop(), 94);
    EXPECT_EQ(Fader().GetPos(), 240);
    Release({13, 300});
    EXPECT_EQ(m_Notes, (std::vector<Note>{{kTrack, 0, 0}, {kTrack, 240, 240}, {kEnd, 240, 240}}));
    EXPECT_FALSE(Fader().IsTimerRunning(CXScrollBar::kTimerTrack));

    m_Notes.clear();
    Fader().SetPos(120, true);
    Press(OnThumb(54));
    Move({13, -80});
    EXPECT_EQ(Fader().GetThumbTop(), 13);
    Release({13, -80});
    EXPECT_EQ(m_Notes, (std::vector<Note>{{kTrack, 120, 120}, {kTrack, 0, 0}, {kEnd, 0, 0}}));
}

// Y 5 lies in the top cap above row 13, and y 114 lies in the bottom cap below the lowest thumb,
// which spans 94..106. The press alone changes nothing. The release steps once, sending the line
// code with pos 0 and then End. At either end the code is still sent but the position stays.
TEST_F(FaderTest, AClickOnACapStepsOnceAtRelease) {
    const struct {
        QPoint at;
        int from, to, code;
    } rows[] = {{{13, 5}, 100, 99, kLineUp},
                {{13, 5}, 0, 0, kLineUp}, // sent also at the end
                {{13, 114}, 100, 101, kLineDown},
                {{13, 114}, 240, 240, kLineDown}};
    for (const auto& row : rows) {
        Fader().SetPos(row.from, true);
        m_Notes.clear();
        Press(row.at);
        EXPECT_TRUE(m_Notes.empty());
        EXPECT_EQ(Fader().GetPos(), row.from);
        Release(row.at);
        EXPECT_EQ(m_Notes, (std::vector<Note>{{row.code, 0, row.to}, {kEnd, row.to, row.to}}))
            << row.from;
        EXPECT_EQ(Fader().GetThumbTop(), (FaderGeometry{120, 13}.PositionToThumbTop(row.to, 240)));
    }
}

// A press on the track centres the thumb on the pointer without notifying. For y 80 the top
// becomes 74, so pos is 61·240/81 = 180.7, which rounds to 181. Releasing on the thumb then sends
// Track and End. In the second part, the press at y 40 puts the thumb at 34..46 and pos 62. Moving
// and releasing at y 70 does not drag the thumb, so only End is sent.
TEST_F(FaderTest, APressOnTheTrackMovesTheThumbSilently) {
    Fader().SetPos(0, true);
    Press({13, 80});
    EXPECT_TRUE(m_Notes.empty());
    EXPECT_EQ(Fader().GetThumbTop(), 74); // centred on the pointer
    EXPECT_EQ(Fader().GetPos(), 181);
    Release({13, 80}); // on the thumb now
    EXPECT_EQ(m_Notes, (std::vector<Note>{{kTrack, 181, 181}, {kEnd, 181, 181}}));

    // A release on the track beside the thumb only ends the scroll.
    m_Notes.clear();
    Press({13, 40});
    Move({13, 70});
    Release({13, 70});
    EXPECT_EQ(Fader().GetThumbTop(), 34);
    EXPECT_EQ(Fader().GetPos(), 62);
    EXPECT_EQ(m_Notes, (std::vector<Note>{{kEnd, 62, 62}}));
}

// Uses real time, so the bounds allow for timer jitter. Each LineDown must already be applied when
// the owner reads it, so step i reads position i + 1.
TEST_F(FaderTest, HoldingACapRepeatsThroughTheRealTimers) {
    Fader().SetPos(0, true);
    QElapsedTimer held;
    held.start();
    Press({13, 114});
    QTest::qWait(80);
    EXPECT_TRUE(m_Notes.empty()) << "no step before the repeat delay";
    QTest::qWait(620);
    Release({13, 114});
    const qint64 elapsed = held.elapsed();
    ASSERT_FALSE(m_Notes.empty());
    EXPECT_EQ(m_Notes.back().code, kEnd);
    int steps = 0;
    for (std::size_t i = 0; i + 1 < m_Notes.size(); ++i) {
        EXPECT_EQ(m_Notes[i].code, kLineDown);
        EXPECT_EQ(m_Notes[i].readPos, static_cast<int>(i) + 1);
        ++steps;
    }
    // Steps from 250 ms on every 100 ms, plus one at release.
    EXPECT_GE(steps, 3);
    // Upper bound on the steps from the elapsed time. For example, 700 ms gives 1 + 550/95 + 1 =
    // 7.
    EXPECT_LE(steps, 1 + (elapsed - 150) / 95 + 1);
    EXPECT_EQ(Fader().GetPos(), steps);
    // Waiting longer after the release must add no steps.
    QTest::qWait(300);
    EXPECT_EQ(Fader().GetPos(), steps) << "repeat stops with the button";
}

// Moves the pointer every 15 ms for 900 ms, wrapping y from 100 back to 20. Even so, the owner may
// hear at most one Track per roughly 200 ms, e.g. at most 900/190 + 1 = 5.
TEST_F(FaderTest, DragPositionsReachTheOwnerAtMostEvery200ms) {
    Fader().SetPos(0, true);
    Press(OnThumb(13));
    QElapsedTimer dragging;
    dragging.start();
    int y = OnThumb(13).y();
    while (dragging.elapsed() < 900) {
        y = y >= 100 ? 20 : y + 1;
        Move({13, y});
        QTest::qWait(15);
    }
    const qint64 elapsed = dragging.elapsed();
    const std::size_t tracks = m_Notes.size() - 1; // the first came with the press
    EXPECT_GE(tracks, 2u);
    EXPECT_LE(tracks, static_cast<std::size_t>(elapsed / 190 + 1));
    for (const Note& n : m_Notes)
        EXPECT_EQ(n.code, kTrack);
    Release({13, y});
    // End carries the position the fader settled on.
    const Note last{kEnd, Fader().GetPos(), Fader().GetPos()};
    EXPECT_EQ(m_Notes.back(), last);
}

// Each case runs only prepare before arming, so notifications sent during prepare leave the fader
// alive. The destroying slot is connected after the recording one and only acts on the
// notification caused by provoke.
TEST_F(FaderTest, TheOwnerMayDestroyTheFaderInAnyNotification) {
    // Each case: what leads up to the notification, then what provokes it; the owner destroys
    // the fader in that notification.
    using Step = std::function<void(FaderTest&)>;
    const struct {
        const char* name;
        Step prepare;
        Step provoke;
    } cases[] = {
        {"press on the thumb", [](FaderTest&) {},
         [](FaderTest& t) { t.Press(OnThumb(t.Fader().GetThumbTop())); }},
        {"release on a cap",
         [](FaderTest& t) {
             t.Press({13, 5});
         },
         [](FaderTest& t) {
             t.Release({13, 5});
         }},
        {"release on the thumb",
         [](FaderTest& t) {
             t.Press({13, 80});
         },
         [](FaderTest& t) {
             t.Release({13, 80});
         }},
        {"drag timer",
         [](FaderTest& t) {
             t.Press(OnThumb(t.Fader().GetThumbTop()));
             t.Move({13, 70});
         },
         [](FaderTest& t) { t.Fader().OnTimer(CXScrollBar::kTimerTrack); }},
        {"cap repeat timer",
         [](FaderTest& t) {
             t.Press({13, 114});
         },
         [](FaderTest& t) { t.Fader().OnTimer(CXScrollBar::kTimerRepeat); }},
    };
    for (const auto& c : cases) {
        // Recreates the fader for this case. The make_unique assignment in SetUp destroys any
        // fader left by the previous case.
        SetUp();
        bool armed = false;
        QObject::connect(m_pFader.get(), &CXScrollBar::VScroll, &m_Window, [&](int, int, int) {
            if (armed)
                m_pFader.reset();
        });
        c.prepare(*this);
        ASSERT_NE(m_pFader, nullptr) << c.name;
        armed = true;
        c.provoke(*this);
        EXPECT_EQ(m_pFader, nullptr) << c.name;
        // Ends a press left over from prepare or provoke, so the next case starts with the button
        // up.
        QTest::mouseRelease(&m_Window, Qt::LeftButton, {}, QPoint(150, 150));
        m_Notes.clear();
    }
}

// With an empty range, GetThumbRect is invalid and nothing is drawn. Row 19 lies inside the thumb
// at top 13 (rows 13..25), so that pixel differs between the two snapshots, and row 18 is the red
// thumb colour.
TEST_F(FaderTest, NoThumbWithoutARange) {
    Fader().SetRange(0, 0, true);
    Fader().SetPos(10, true);
    EXPECT_FALSE(Fader().GetThumbRect().isValid());
    const QImage img = Snapshot(Fader());
    const QImage withThumb = [&] {
        Fader().SetRange(0, 240, true);
        Fader().SetPos(0, true);
        return Snapshot(Fader());
    }();
    // The red thumb shows only with a range.
    EXPECT_NE(img.pixel(13, 19), withThumb.pixel(13, 19));
    EXPECT_EQ(QColor(withThumb.pixel(13, 18)), QColor(255, 0, 0));
}

} // namespace
