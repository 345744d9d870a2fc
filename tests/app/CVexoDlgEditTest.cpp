/*
 * Tests the edit dialog's control handlers without a device. Each test sets up the model, then
 * `Open` picks a page, fits the real controls and marks the dialog connected. The test then drives
 * spinners, buttons, the fader or a graph-drag notification and checks three things: the
 * `CAudio_Data` channels, what the controls show, and the frames queued for sending, taken and
 * cleared by `TakeQueued`. In a queued frame, byte 4 is the channel and byte 5 the parameter
 * block. `Payload` and `Gain16` read fields from a frame's body.
 */
#include "EditDlgFixture.h"

#include "model/ValueScales.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QTest>

#include <array>

using edittest::EditDlg;
using edittest::Gain16;
using edittest::Payload;

namespace {

// Block numbers found in byte 5 of a frame. Band blocks sit above these: input band k is block 2 +
// k and output band k is block 4 + k, so output band 3 is block 7.
constexpr int kBlockSettings = 1;
constexpr int kBlockLimiter = 2;
constexpr int kBlockCrossover = 3;

// Each band has a row of fields `kBandFieldStride` ids apart, laid out as base + 0 frequency
// field, + 1 frequency spinner, + 2 Q field, + 3 Q spinner, + 4 gain field, + 5 gain spinner; band
// 2's frequency spinner is base + 2 × stride + 1.
int FreqSpin(int k) {
    return ctl::kBandFieldBase + ctl::kBandFieldStride * k + 1;
}
int QSpin(int k) {
    return FreqSpin(k) + 2;
}
int GainSpin(int k) {
    return FreqSpin(k) + 4;
}
int GainEdit(int k) {
    return FreqSpin(k) + 3;
}

// The base fixture. The dialog is built fresh for each test, so model values set before `Open` are
// what its page loaders show.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        m_Dlg = std::make_unique<EditDlg>();
    }
    // Chooses the side and page first: the page loaders run before the controls change.
    void Open(bool output, bool eq, int channel = 0) {
        // The side, channel and page must be chosen before the real controls are fitted: the
        // loaders fill the controls from the model, and a later choice would overwrite anything a
        // test had already changed.
        if (output)
            m_Dlg->ChooseOutput(channel);
        else
            m_Dlg->ChooseInput(channel);
        if (eq)
            m_Dlg->ToggleEqPage();
        m_Dlg->UseRealControls();
        m_Dlg->show();
        // Set so that edits queue frames; the mute case at the end shows that with it at 0 the
        // model still changes but nothing is queued.
        m_Dlg->m_bConnected = 1;
    }
    CAudio_OutData& Out(int i = 0) { return m_Dlg->GetData().GetOut(i); }
    CAudio_InData& In(int i = 0) { return m_Dlg->GetData().GetIn(i); }

    edittest::BoxRecorder m_Boxes;
    std::unique_ptr<EditDlg> m_Dlg;
};

// ---- equaliser bands ---------------------------------------------------------------------------

struct BandCase {
    // Where the band lives and the channel and block bytes its frames must carry; output channel 0
    // is channel byte 4 because inputs take bytes 0 to 3.
    bool output;
    int band;
    int channel; // byte 4
    int block;   // byte 5
};

class BandEditTest : public EditTest, public ::testing::WithParamInterface<BandCase> {};

// Each spinner move queues one frame of the band's whole block. So the third frame, sent for the
// gain, still carries the frequency of 100 set by the first.
TEST_P(BandEditTest, EachSpinnerSetsTheBandAndSendsItsBlock) {
    const BandCase c = GetParam();
    Open(c.output, true);
    CFilter& band = c.output ? Out().GetBand(c.band) : In().GetBand(c.band);

    m_Dlg->SpinTo(FreqSpin(c.band), 100);
    m_Dlg->SpinTo(QSpin(c.band), 20);
    m_Dlg->SpinTo(GainSpin(c.band), 230);

    EXPECT_EQ(band.GetFreqIndex(), 100);
    EXPECT_EQ(band.GetQCode(), 20);
    EXPECT_EQ(band.GetGainCode(), 230);
    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 3u);
    for (const Frame& f : frames) {
        EXPECT_EQ(f.at(1), 0x52);
        EXPECT_EQ(f.at(4), c.channel);
        EXPECT_EQ(f.at(5), c.block);
    }
    EXPECT_EQ(Payload(frames[0], 2), 100);
    EXPECT_EQ(Payload(frames[1], 3), 20);
    EXPECT_EQ(Gain16(frames[2]), 230);
    EXPECT_EQ(Payload(frames[2], 2), 100);
}

// The first and last band on each side, so both ends of the block numbering are covered.
INSTANTIATE_TEST_SUITE_P(Sides, BandEditTest,
                         ::testing::Values(BandCase{false, 0, 0, 2}, BandCase{false, 5, 0, 7},
                                           BandCase{true, 0, 4, 4}, BandCase{true, 5, 4, 9}));

// Position 0 is pulled back to 1 and position 240 to 239, in both the model and the spinner. Index
// 0 turns a band off, so the spinner can never do that.
TEST_F(EditTest, FrequencySpinnerNeverSwitchesABandOff) {
    Open(true, true);
    for (const auto& [pos, kept] : std::array<std::pair<int, int>, 2>{{{0, 1}, {240, 239}}}) {
        m_Dlg->SpinTo(FreqSpin(1), pos);
        EXPECT_EQ(Out().GetBand(1).GetFreqIndex(), kept);
        EXPECT_EQ(m_Dlg->Spin(FreqSpin(1)).GetPos(), kept);
    }
}

// With frequency index 0 the band is off and its gain controls are disabled. A spinner step to
// index 5 turns it back on: the stored gain code 230 comes back and shows as "3.0", since code 200
// is 0 dB and each 10 codes are 1 dB. The one frame sent pairs that gain with the new frequency.
TEST_F(EditTest, BandLeavingOffComesBackWithItsStoredGain) {
    CFilter& band = In().GetBand(2);
    band.SetGainIndex(230);
    band.SetFreqIndex(0); // off, and so flat
    Open(false, true);
    ASSERT_FALSE(m_Dlg->IsItemEnabled(GainSpin(2)));

    m_Dlg->SpinTo(FreqSpin(2), 5);

    EXPECT_TRUE(m_Dlg->IsItemEnabled(GainSpin(2)));
    EXPECT_TRUE(m_Dlg->IsItemEnabled(GainEdit(2)));
    EXPECT_EQ(m_Dlg->Spin(GainSpin(2)).GetPos(), 230);
    EXPECT_EQ(m_Dlg->Edit(GainEdit(2)).text(), QStringLiteral("3.0"));
    // Black bypass text means the band is active; blue (0x0000FF) means bypassed.
    EXPECT_EQ(m_Dlg->Style(ctl::kBandBypass[2]).GetTextColor(), 0x000000u);
    // What the controls show is what the processor hears.
    EXPECT_EQ(band.GetBypass(), 0);
    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Gain16(frames[0]), 230);
    EXPECT_EQ(Payload(frames[0], 2), 5);
}

// Bypass sends the flat code 200 while the model and the gain spinner keep 230, and only the field
// and the colour show 0.0 dB. Releasing bypass sends 230 again, so the two frames are 200 then
// 230.
TEST_F(EditTest, BypassKeepsTheStoredGain) {
    Open(true, true);
    m_Dlg->SpinTo(FreqSpin(0), 100);
    m_Dlg->SpinTo(GainSpin(0), 230);
    m_Dlg->TakeQueued();
    CXPStyleButton& bypass = m_Dlg->Style(ctl::kBandBypass[0]);

    QTest::mouseClick(&bypass, Qt::LeftButton);
    EXPECT_EQ(m_Dlg->Edit(GainEdit(0)).text(), QStringLiteral("0.0"));
    EXPECT_EQ(bypass.GetTextColor(), 0x0000FFu);
    EXPECT_EQ(Out().GetBand(0).GetGainCode(), 230);
    EXPECT_EQ(m_Dlg->Spin(GainSpin(0)).GetPos(), 230);

    QTest::mouseClick(&bypass, Qt::LeftButton);
    EXPECT_EQ(m_Dlg->Edit(GainEdit(0)).text(), QStringLiteral("3.0"));
    EXPECT_EQ(bypass.GetTextColor(), 0x000000u);

    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(Gain16(frames[0]), 200);
    EXPECT_EQ(Gain16(frames[1]), 230);
}

// Band 0 sits at 0.0 dB and band 1 is still at index 0 (off). Pressing bypass on either queues no
// frame, and band 0's bypass flag reads 1 afterwards.
TEST_F(EditTest, BypassDoesNothingOnAFlatOrOffBand) {
    Open(true, true);
    m_Dlg->SpinTo(FreqSpin(0), 100); // 0.0 dB
    m_Dlg->TakeQueued();
    m_Dlg->OnCommand(ctl::kBandBypass[0], 0);
    m_Dlg->OnCommand(ctl::kBandBypass[1], 0); // still at index 0
    EXPECT_TRUE(m_Dlg->TakeQueued().empty());
    EXPECT_EQ(Out().GetBand(0).GetBypass(), 1);
}

// Bypass lights from the gain alone: code 200 (0 dB) turns it blue and 201 turns it back. The
// three frames are the frequency, then the gains 200 and 201.
TEST_F(EditTest, GainSpinnerAtZeroDecibelsLightsBypass) {
    Open(false, true);
    m_Dlg->SpinTo(FreqSpin(3), 50);
    m_Dlg->SpinTo(GainSpin(3), 200);
    EXPECT_EQ(m_Dlg->Style(ctl::kBandBypass[3]).GetTextColor(), 0x0000FFu);
    m_Dlg->SpinTo(GainSpin(3), 201);
    EXPECT_EQ(m_Dlg->Style(ctl::kBandBypass[3]).GetTextColor(), 0x000000u);
    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(Gain16(frames[1]), 200);
    EXPECT_EQ(Gain16(frames[2]), 201);
}

// Each press moves the type on by one, (i + 1) % 3: 1 is Lo_Shelf, 2 is Hi_Shelf and 0 is
// Parameter again. A shelf hides the Q field, shows the slope box (at the stored slope 1) and
// clears the band indicator. The first frame carries type 1 at offset 5 and the slope at offset 4.
TEST_F(EditTest, TypeButtonCyclesTheShelvesAndSwapsWidthForSlope) {
    Out().GetBand(4).SetSlope(1);
    Open(true, true);
    const int qEdit = QSpin(4) - 1;
    const int box = ctl::kBandSlopeBox[4];
    const QStringList texts{"Lo_Shelf", "Hi_Shelf", "Parameter"};
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(&m_Dlg->Btn(ctl::kBandTypeFirst + 4), Qt::LeftButton);
        const bool shelf = i < 2;
        EXPECT_EQ(m_Dlg->GetItemText(ctl::kBandTypeFirst + 4), texts[i]);
        EXPECT_EQ(m_Dlg->IsItemShown(qEdit), !shelf);
        EXPECT_EQ(m_Dlg->IsItemShown(box), shelf);
        EXPECT_EQ(m_Dlg->Btn(ctl::kBandIndicatorFirst + 4).IsSelected(), shelf ? 0 : 1);
        EXPECT_EQ(Out().GetBand(4).GetType(), (i + 1) % 3);
        if (shelf) {
            EXPECT_EQ(m_Dlg->GetDlgItemAs<QComboBox>(box)->currentIndex(), 1);
        }
    }
    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(Payload(frames[0], 5), 1);
    EXPECT_EQ(Payload(frames[0], 4), 1);
}

// On the input side the type button leaves the band's type at 0 and queues nothing.
TEST_F(EditTest, InputTypeButtonDoesNothing) {
    Open(false, true);
    m_Dlg->OnCommand(ctl::kBandTypeFirst, 0);
    EXPECT_EQ(In().GetBand(0).GetType(), 0);
    EXPECT_TRUE(m_Dlg->TakeQueued().empty());
}

// Picking the slope the band already has (index 0) queues nothing. Picking 1 stores it and sends
// one frame with the slope at offset 4.
TEST_F(EditTest, SlopeBoxSendsOnlyANewSlope) {
    Out().GetBand(2).SetType(kFilterLowShelf);
    Open(true, true);
    auto* box = m_Dlg->GetDlgItemAs<QComboBox>(ctl::kBandSlopeBox[2]);
    box->setCurrentIndex(0);
    m_Dlg->OnCommand(ctl::kBandSlopeBox[2], 1);
    EXPECT_TRUE(m_Dlg->TakeQueued().empty());
    box->setCurrentIndex(1);
    m_Dlg->OnCommand(ctl::kBandSlopeBox[2], 1);
    EXPECT_EQ(Out().GetBand(2).GetSlope(), 1);
    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Payload(frames[0], 4), 1);
}

// A notification from the frequency field with nothing typed sends nothing. Typing 1000 and moving
// focus away commits the text to the nearest table index (within 40 of 1000), clears the field's
// modified flag and sends that index once.
TEST_F(EditTest, FieldActsOnlyOnACommittedTypedValue) {
    Open(true, true);
    const int edit = FreqSpin(0) - 1;
    m_Dlg->OnCommand(edit, 0);
    EXPECT_TRUE(m_Dlg->TakeQueued().empty());

    m_Dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_Dlg.get()));
    CNumEdit& field = m_Dlg->Edit(edit);
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, "1000");
    ASSERT_TRUE(field.IsModified());
    m_Dlg->setFocus(); // leaving the field commits it
    QCoreApplication::processEvents();

    const int index = Out().GetBand(0).GetFreqIndex();
    EXPECT_NEAR(FreqTable(index), 1000.0, 40.0);
    EXPECT_EQ(field.IsModified(), 0);
    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Payload(frames[0], 2), index);
}

// The graph has already moved band 3, so the dialog's drag handler copies the filter's frequency,
// gain and Q indexes into the three spinners. It sends one frame of block 7, output band 3.
TEST_F(EditTest, DraggedBandIsSentAndShown) {
    Open(true, true);
    CFilter& band = Out().GetBand(3);
    band.SetFreqIndex(120);
    band.SetGainIndex(260);
    band.SetQIndex(9);
    m_Dlg->OnFilterDragged(3);
    EXPECT_EQ(m_Dlg->Spin(FreqSpin(3)).GetPos(), 120);
    EXPECT_EQ(m_Dlg->Spin(GainSpin(3)).GetPos(), 260);
    EXPECT_EQ(m_Dlg->Spin(QSpin(3)).GetPos(), 9);
    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].at(5), 7);
    EXPECT_EQ(Gain16(frames[0]), 260);
}

// ---- crossover ---------------------------------------------------------------------------------

TEST_F(EditTest, HighPassNeverPassesLowPass) {
    // Low-pass at 100 and high-pass at 40. A high-pass move to 101 or a low-pass move to 39 would
    // cross them, so the spinner is put back and nothing is queued. Moving the high-pass to 100
    // (equal) is allowed, and its one crossover frame carries the high-pass at offset 0 and the
    // low-pass at offset 3.
    Out().GetLowPass().SetFreqIndex(100);
    Out().GetHighPass().SetFreqIndex(40);
    Open(true, false);

    m_Dlg->SpinTo(ctl::kHpfFreqSpin, 101);
    EXPECT_EQ(m_Dlg->Spin(ctl::kHpfFreqSpin).GetPos(), 40);
    m_Dlg->SpinTo(ctl::kLpfFreqSpin, 39);
    EXPECT_EQ(m_Dlg->Spin(ctl::kLpfFreqSpin).GetPos(), 100);
    EXPECT_TRUE(m_Dlg->TakeQueued().empty());

    m_Dlg->SpinTo(ctl::kHpfFreqSpin, 100);
    EXPECT_EQ(Out().GetHighPass().GetFreqIndex(), 100);
    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].at(5), kBlockCrossover);
    EXPECT_EQ(Payload(frames[0], 0), 100);
    EXPECT_EQ(Payload(frames[0], 3), 100);
}

// The high-pass family takes 3 presses and the low-pass slope takes 4 to come back to their start
// text. Every press queues one frame, and after a full cycle both model values are back at 0.
TEST_F(EditTest, FamilyAndSlopeButtonsCycleBackToTheirStart) {
    Open(true, false);
    struct Case {
        int id;
        int presses;
        QString first;
    };
    for (const Case& c : {Case{ctl::kHpfFamily, 3, "Bessel"}, Case{ctl::kLpfSlope, 4, "18dB"}}) {
        const QString start = m_Dlg->GetItemText(c.id);
        for (int i = 0; i < c.presses; ++i) {
            QTest::mouseClick(&m_Dlg->Btn(c.id), Qt::LeftButton);
            if (i == 0) {
                EXPECT_EQ(m_Dlg->GetItemText(c.id), c.first);
            }
        }
        EXPECT_EQ(m_Dlg->GetItemText(c.id), start);
        EXPECT_EQ(m_Dlg->TakeQueued().size(), static_cast<std::size_t>(c.presses));
    }
    EXPECT_EQ(Out().GetHighPass().GetFamily(), 0);
    EXPECT_EQ(Out().GetLowPass().GetSlope(), 0);
}

// Turning the low-pass off changes only the model flag and the button, and queues no frame. A
// frequency change made while it is off is still stored and sent.
TEST_F(EditTest, HiddenCrossoverCurveStillSendsButIsNotSentForTheSwitch) {
    Open(true, false);
    m_Dlg->OnCommand(ctl::kLpfEnable, 0);
    EXPECT_EQ(Out().GetLowPass().GetEnabled(), 0);
    EXPECT_EQ(m_Dlg->Btn(ctl::kLpfEnable).IsSelected(), 0);
    EXPECT_TRUE(m_Dlg->TakeQueued().empty());
    m_Dlg->SpinTo(ctl::kLpfFreqSpin, 150);
    EXPECT_EQ(Out().GetLowPass().GetFreqIndex(), 150);
    EXPECT_EQ(m_Dlg->TakeQueued().size(), 1u);
}

// One crossover drag: the index before, the index the graph lands on, and the indexes expected in
// the frames, in order.
struct RampCase {
    bool highPass;
    int from;
    int to;
    std::vector<int> sent;
};

// Test names show the ramp, not the vector's heap address.
void PrintTo(const RampCase& c, std::ostream* os) {
    *os << (c.highPass ? "high-pass " : "low-pass ") << c.from << " -> " << c.to;
}

// Parameterised by `RampCase`.
class CrossoverDragTest : public EditTest, public ::testing::WithParamInterface<RampCase> {};

// The filter's frequency is set as the graph would set it, then the dialog is told of the drag (6
// is the high-pass, 7 the low-pass). It sends steps 50 apart and clamps the last one to the
// target: 20 → 180 gives 70, 120, 170, 180, while 20 → 60 gives only 60. A drag that lands on the
// same index sends nothing. Afterwards the stored index equals the target, the ramp count is 0 and
// the spinner shows it.
TEST_P(CrossoverDragTest, SendsIntermediateStepsFiftyApart) {
    const RampCase c = GetParam();
    CFilter& hp = Out().GetHighPass();
    CFilter& lp = Out().GetLowPass();
    (c.highPass ? hp : lp).SetFreqIndex(c.from);
    Open(true, false);
    // What the graph's drag does to the filter.
    (c.highPass ? hp : lp).SetFreq(FreqTable(c.to));

    m_Dlg->OnFilterDragged(c.highPass ? 6 : 7);

    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), c.sent.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].at(5), kBlockCrossover);
        EXPECT_EQ(Payload(frames[i], c.highPass ? 0 : 3), c.sent[i]) << "frame " << i;
    }
    const CFilter& moved = c.highPass ? hp : lp;
    EXPECT_EQ(moved.GetStoredIndex(), c.to);
    EXPECT_EQ(moved.GetRamp(), 0);
    EXPECT_EQ(m_Dlg->Spin(c.highPass ? ctl::kHpfFreqSpin : ctl::kLpfFreqSpin).GetPos(), c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Ramps, CrossoverDragTest,
    ::testing::Values(RampCase{true, 20, 180, {70, 120, 170, 180}}, RampCase{true, 20, 60, {60}},
                      RampCase{false, 240, 120, {190, 140, 120}},
                      RampCase{false, 240, 240, {}}));

// The whole program is copied in after its indexes were set, then the low-pass is dragged to the
// frequency of index 180. The last frame must still carry 180 for the low-pass and 30 for the
// high-pass.
TEST_F(EditTest, LowPassDragIsSentEvenWhenTheHighPassIndexWentStale) {
    // A program taken over from the processor or a file carries frequencies only.
    CAudio_Data loaded;
    loaded.GetOut(0).GetHighPass().SetFreqIndex(30);
    loaded.GetOut(0).GetLowPass().SetFreqIndex(200);
    m_Dlg->GetData().CopyFrom(loaded);
    Open(true, false);
    Out().GetLowPass().SetFreq(FreqTable(180));

    m_Dlg->OnFilterDragged(7);

    const auto frames = m_Dlg->TakeQueued();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(Payload(frames.back(), 3), 180);
    EXPECT_EQ(Payload(frames.back(), 0), 30);
}

// ---- gain, delay, polarity, limiter, mute and routing -----------------------------------------

TEST_F(EditTest, GainSpinnerAndFaderAgree) {
    // The fader runs upside down against the gain: position = 240 − gain, so gain 97 puts the
    // thumb at 143 and fader position 40 means gain 200. The spinner sends block 1 with the gain
    // at offset 1. A thumb report at the same place again, and the end of a scroll even after the
    // fader was moved, send nothing, so only one frame follows the fader move.
    Open(true, false);
    CXScrollBar& fader = m_Dlg->Fader();
    for (const int g : {0, 240, 97}) {
        m_Dlg->SpinTo(ctl::kGainSpin, g);
        EXPECT_EQ(fader.GetPos(), 240 - g);
        EXPECT_EQ(Out().GetGain(), g);
    }
    auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].at(5), kBlockSettings);
    EXPECT_EQ(Payload(frames[0], 1), 0);
    EXPECT_EQ(Payload(frames[1], 1), 240);

    fader.SetPos(40, true);
    m_Dlg->OnVScroll(CXScrollBar::SB_THUMBTRACK, 40, fader);
    EXPECT_EQ(Out().GetGain(), 200);
    EXPECT_EQ(m_Dlg->Spin(ctl::kGainSpin).GetPos(), 200);
    // The same place again, and the end of a scroll, send nothing.
    m_Dlg->OnVScroll(CXScrollBar::SB_THUMBTRACK, 40, fader);
    fader.SetPos(0, true);
    m_Dlg->OnVScroll(CXScrollBar::SB_ENDSCROLL, 0, fader);
    frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Payload(frames[0], 1), 200);
}

// A thumb drag reports through the fader's own 200 ms timer: run it at its real period.
TEST_F(EditTest, DraggedFaderThumbMovesGainAndSpinnerOnItsTimer) {
    // Moving the thumb down 25 pixels lowers the gain. The wait gives the fader's timer up to 2 s
    // to report a gain under 120, and afterwards the fader, the spinner and the last frame all
    // agree on it.
    Open(true, false);
    CXScrollBar& fader = m_Dlg->Fader();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Dlg.get()));
    const QPoint grip = fader.GetThumbRect().center();
    QTest::mousePress(&fader, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&fader, grip + QPoint(0, 25)); // down: quieter
    ASSERT_TRUE(QTest::qWaitFor([&] { return Out().GetGain() < 120; }, 2000));
    QTest::mouseRelease(&fader, Qt::LeftButton, {}, grip + QPoint(0, 25));
    const int g = Out().GetGain();
    EXPECT_EQ(fader.GetPos(), 240 - g);
    EXPECT_EQ(m_Dlg->Spin(ctl::kGainSpin).GetPos(), g);
    const auto frames = m_Dlg->TakeQueued();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(Payload(frames.back(), 1), g);
}

// A stored delay of 476 reads "9.996" in the first unit. The unit button changes only the field's
// text and format to feet and queues nothing. A spinner move sends the 16-bit delay with the low
// byte at offset 4 and the high byte at offset 5: 1000 is 0x03E8, so bytes 0xE8 and 0x03.
TEST_F(EditTest, DelayUnitChangesOnlyWhatTheFieldShows) {
    In().SetDelay(476);
    Open(false, false);
    EXPECT_EQ(m_Dlg->Edit(ctl::kDelayEdit).text(), QStringLiteral("9.996"));
    QTest::mouseClick(&m_Dlg->Btn(ctl::kDelayUnit), Qt::LeftButton);
    EXPECT_EQ(m_Dlg->GetItemText(ctl::kDelayUnit), QStringLiteral("Ft"));
    EXPECT_NE(m_Dlg->Edit(ctl::kDelayEdit).text(), QStringLiteral("9.996"));
    EXPECT_EQ(m_Dlg->Edit(ctl::kDelayEdit).GetKind(), kFormatDelayFeet);
    EXPECT_TRUE(m_Dlg->TakeQueued().empty());

    m_Dlg->SpinTo(ctl::kDelaySpin, 1000);
    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Payload(frames[0], 4) | (Payload(frames[0], 5) << 8), 1000);
}

// Each click flips the text and the model (0 shows "POL--"). Each flip sends output 0's settings
// on channel byte 4 with the polarity at offset 2.
TEST_F(EditTest, PolarityFlipsTextModelAndSendsSettings) {
    Open(true, false);
    QTest::mouseClick(&m_Dlg->Btn(ctl::kPolarity), Qt::LeftButton);
    EXPECT_EQ(m_Dlg->GetItemText(ctl::kPolarity), QStringLiteral("POL--"));
    EXPECT_EQ(Out().GetPolarity(), 0);
    QTest::mouseClick(&m_Dlg->Btn(ctl::kPolarity), Qt::LeftButton);
    EXPECT_EQ(m_Dlg->GetItemText(ctl::kPolarity), QStringLiteral("POL+"));
    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].at(4), 4);
    EXPECT_EQ(Payload(frames[0], 2), 0);
    EXPECT_EQ(Payload(frames[1], 2), 1);
}

// The mode is shared by the inputs. Choosing B from input 2's page sets all four, sends one frame
// per input channel 0 to 3 with the mode at offset 1, and leaves input 2 as the current one.
TEST_F(EditTest, InputModeGoesToAllFourInputs) {
    Open(false, false, 1);
    m_Dlg->OnCommand(ctl::kModeB, 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(In(k).GetMode(), 1);
    EXPECT_EQ(m_Dlg->Btn(ctl::kModeB).IsSelected(), 1);
    EXPECT_EQ(m_Dlg->Btn(ctl::kModeA).IsSelected(), 0);
    EXPECT_EQ(m_Dlg->m_pCurIn, &In(1));
    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(frames[static_cast<std::size_t>(k)].at(4), k);
        EXPECT_EQ(Payload(frames[static_cast<std::size_t>(k)], 1), 1);
    }
}

// The release spinner is set without a notification, so the text seen comes from the attack move,
// which redraws the release text from both values, for example attack 3 with release 0 shows "2X
// (1.2ms)". The three attack moves, the threshold and the release give five frames of block 2. The
// last one carries threshold 12, attack 16 and release 1 at offsets 0, 1 and 2.
TEST_F(EditTest, LimiterSendsItsBlockAndShowsTheReleaseTime) {
    Open(true, false);
    struct Case {
        int attack;
        int release;
        const char* text;
    };
    for (const Case& c : {Case{3, 0, "2X (1.2ms)"}, Case{8, 3, "8X (16ms)"},
                          Case{16, 5, "32X (320ms)"}}) {
        m_Dlg->Spin(ctl::kReleaseSpin).SetPos(c.release);
        m_Dlg->SpinTo(ctl::kAttackSpin, c.attack);
        EXPECT_EQ(m_Dlg->GetItemText(ctl::kReleaseEdit), QString::fromLatin1(c.text));
        EXPECT_EQ(Out().GetLimRelease(), c.release);
    }
    m_Dlg->SpinTo(ctl::kThresholdSpin, 12);
    m_Dlg->SpinTo(ctl::kReleaseSpin, 1);
    EXPECT_EQ(Out().GetLimThreshold(), 12);
    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames.back().at(5), kBlockLimiter);
    EXPECT_EQ(Payload(frames.back(), 0), 12);
    EXPECT_EQ(Payload(frames.back(), 1), 16);
    EXPECT_EQ(Payload(frames.back(), 2), 1);
}

// The selector stores route 3, and the matching matrix button is selected as well. One frame
// carries the route at offset 3.
TEST_F(EditTest, RouteSelectorMovesTheMatrixButtonToo) {
    Open(true, false);
    m_Dlg->OnCommand(ctl::kRouteInB, 0);
    EXPECT_EQ(Out().GetRoute(), 3);
    EXPECT_EQ(m_Dlg->Btn(ctl::kRouteInB).IsSelected(), 1);
    EXPECT_EQ(m_Dlg->Btn(1198).IsSelected(), 1); // output 1, input B
    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Payload(frames[0], 3), 3);
}

// With output 3's page open and the transfer flag set, the matrix and mute buttons still act on
// their own channels. The matrix click changes output 2 (frame channel 5, route 0) and leaves
// output 3's route and selector as they were. The mute turns input B off (channel 1, offset 0 =
// 0). Once disconnected, an output mute still changes the model and the button but queues nothing.
TEST_F(EditTest, MatrixAndMuteActOnAnyChannelAndIgnoreTheTransferFlag) {
    Open(true, false, 2);
    m_Dlg->m_bTransfer = 1;
    QTest::mouseClick(&m_Dlg->Btn(1203), Qt::LeftButton); // output 2, input A
    EXPECT_EQ(Out(1).GetRoute(), 0);
    EXPECT_EQ(Out(2).GetRoute(), 1);
    EXPECT_EQ(m_Dlg->Btn(1203).IsSelected(), 0);
    EXPECT_EQ(m_Dlg->Btn(ctl::kRouteInA).IsSelected(), 1); // output 3's selector is left alone
    QTest::mouseClick(&m_Dlg->Btn(ctl::kMuteFirst + 1), Qt::LeftButton); // input B
    EXPECT_EQ(In(1).GetOn(), 0);
    EXPECT_EQ(m_Dlg->Btn(ctl::kMuteFirst + 1).IsSelected(), 0);

    const auto frames = m_Dlg->TakeQueued();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].at(4), 5);
    EXPECT_EQ(Payload(frames[0], 3), 0);
    EXPECT_EQ(frames[1].at(4), 1);
    EXPECT_EQ(Payload(frames[1], 0), 0);

    m_Dlg->m_bConnected = 0;
    m_Dlg->OnCommand(ctl::kMuteOutFirst + 3, 0);
    EXPECT_EQ(Out(3).GetOn(), 0);
    EXPECT_EQ(m_Dlg->Btn(ctl::kMuteOutFirst + 3).IsSelected(), 0);
    EXPECT_TRUE(m_Dlg->TakeQueued().empty());
}

// Gain code 320 is (320 − 200) / 10 = +12 dB. Plot y grows downward, so the point at index 120
// must fall by more than 5.
TEST_F(EditTest, EditsReachTheDrawnCurve) {
    Open(true, true);
    const CAudio_Data::Curve before = m_Dlg->GetData().GetChannelCurve(0);
    m_Dlg->SpinTo(FreqSpin(0), 120);
    m_Dlg->SpinTo(GainSpin(0), 320); // +12 dB at about 1 kHz
    const CAudio_Data::Curve after = m_Dlg->GetData().GetChannelCurve(0);
    EXPECT_LT(after[120].y, before[120].y - 5) << "the peak rises on the plot";
}

} // namespace
