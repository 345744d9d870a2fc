// The measurement layers and the equaliser fit through the framed window's menus, against
// dspsim on a pseudo-terminal.
#include "QtTestApp.h"

#include "app/CConsoleFrame.h"
#include "app/CVexoDlg.h"
#include "app/CChannelSnapshot.h"
#include "dialogs/CFitDlg.h"
#include "model/DeviceIds.h"
#include "model/ValueScales.h"
#include "platform/CUiPlatform.h"
#include "sim/SimClient.h"

#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <cmath>
#include <fstream>

namespace measuresimtest {

// Channel number of output 1 on the line; it addresses the live record read back from the
// simulator and the snapshots compared before and after a fit.
constexpr int kOutputChannel = 4; // output 1
// Length in bytes of output 1's record as the simulator returns it; the same bytes sit in the
// model's store frame from offset 7 onward.
constexpr std::size_t kOutputRecord = 62;
// Upper bound on every wait in this file, including each call to Drain.
constexpr int kBoundMs = 15000;

// A woofer-like response as a measurement program exports it: a rolloff below 50 Hz, a 6 dB
// peak at 800 Hz and a 5 dB dip at 3 kHz, at a microphone's level.
void WriteMeasurement(const std::filesystem::path& path) {
    std::ofstream f(path);
    f << "* Measurement data measured by a free program\n* Freq(Hz) SPL(dB) Phase(degrees)\n";
    // Each step multiplies the frequency by 2^(1/48), so there are 48 points per octave and about
    // 480 points across the ten octaves from 20 Hz to 20 kHz.
    for (double hz = 20.0; hz <= 20000.0; hz *= std::pow(2.0, 1.0 / 48.0)) {
        const double x = hz / 50.0;
        // A fourth-order high-pass shape with its corner at 50 Hz. At 50 Hz x is 1, so the roll is
        // 10·log10(1/2), about -3 dB. At 20 Hz x is 0.4, x⁴ is 0.0256 and the roll is about -16
        // dB. Far above 50 Hz it tends to 0 dB.
        const double roll = 10.0 * std::log10(x * x * x * x / (1.0 + x * x * x * x));
        // The peak is 6 dB at 800 Hz. A quarter octave away the log term is 0.25, which the factor
        // 4 makes 1, so the peak falls to half, 3 dB.
        const double peak = 6.0 / (1.0 + std::pow(std::log2(hz / 800.0) * 4.0, 2.0));
        // The dip is -5 dB at 3 kHz and halves to -2.5 dB a third of an octave away.
        const double dip = -5.0 / (1.0 + std::pow(std::log2(hz / 3000.0) * 3.0, 2.0));
        // Each row is tab-separated: frequency, level on an 86 dB base, and a phase that is always
        // 0.
        f << hz << '\t' << 86.0 + roll + peak + dip << "\t0\n";
    }
}

// Runs dspsim in a temporary directory and builds the framed console. The window's port is opened
// directly and marked connected by hand, so no connection readback runs before a test begins.
class MeasureSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        g_CurrentDeviceId = 1;
        // Message boxes are collected instead of shown, each as its text and detail joined by a
        // space, so tests can count them and search the detail.
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString& detail) {
                m_Boxes << text + QLatin1Char(' ') + detail;
            });
        ASSERT_TRUE(simtest::StartSim(m_dir, {}, m_sim, m_strPath));
        m_Frame = std::make_unique<CConsoleFrame>();
        m_Frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Frame.get()));
        // The program path is set inside the temporary directory, so an imported measurement is
        // kept next to it under show.measure.
        Dlg().NoteProgramPath(m_dir.Path() / "show.dia", false);
        Dlg().ChooseOutput(0);
        Dlg().ToggleEqPage();
        ASSERT_TRUE(Dlg().GetCommand().OpenPort(m_strPath, &Dlg()));
        Dlg().m_bConnected = 1;
    }
    // The port is closed before the frame is destroyed. The static handlers are then cleared,
    // because their captures point into this fixture.
    void TearDown() override {
        Dlg().GetCommand().ClosePort();
        m_Frame.reset();
        CUiPlatform::SetMessageBoxHandler({});
        CUiPlatform::SetModalHandler({});
        CUiPlatform::SetOpenFileHandler({});
    }

    CVexoDlg& Dlg() { return m_Frame->GetDlg(); }
    CAudio_OutData& Out() { return Dlg().GetData().GetOut(0); }

    // The menu bar's item by its menu and text, as the operator picks it.
    QAction* Item(const QString& menu, const QString& text) {
        // Only the menu bar's top-level menus and their direct items are searched. Texts must
        // match exactly, including the '&' mnemonic. A miss records a non-fatal failure and
        // returns nullptr.
        for (QAction* m : m_Frame->menuBar()->actions()) {
            if (m->text() != menu || m->menu() == nullptr)
                continue;
            for (QAction* a : m->menu()->actions())
                if (a->text() == text)
                    return a;
        }
        ADD_FAILURE() << menu.toStdString() << " > " << text.toStdString() << " not found";
        return nullptr;
    }

    // Drives the sender by hand: whenever the command is ready, one sender tick is run. The short
    // waits let replies arrive. It returns false if the queue has not emptied and come ready
    // within kBoundMs.
    bool Drain() {
        CCommand& cmd = Dlg().GetCommand();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
        while (!cmd.IsQueueEmpty() || !cmd.IsReady()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            if (cmd.IsReady())
                Dlg().OnTimer(CVexoDlg::kTimerSender);
            QTest::qWait(2);
        }
        return true;
    }

    // Output 1's live record as the simulator holds it equals the model's; the port is opened
    // again afterwards.
    void ExpectSimulatorHoldsOutput1() {
        // Everything queued must reach the simulator before its record is read back. The window's
        // port is closed while the test's own Line asks.
        ASSERT_TRUE(Drain());
        Dlg().GetCommand().ClosePort();
        {
            simtest::Line line(m_strPath);
            ASSERT_TRUE(line.IsOpen());
            const auto reply = line.Ask(simtest::ReadLive(1, 0, kOutputChannel));
            ASSERT_TRUE(reply);
            // The model's store frame carries the record from byte 7, so byte i of the reply is
            // compared with byte 7+i of the frame.
            const Frame mine = Dlg().GetData().BuildStoreOutputChannel(0, 0);
            ASSERT_EQ(reply->payload.size(), kOutputRecord);
            for (std::size_t i = 0; i < kOutputRecord; ++i)
                ASSERT_EQ(reply->payload[i], mine.at(7 + i)) << "byte " << i;
        }
        // The Line has been destroyed by the end of the block before the port is reopened, so
        // later steps and TearDown find it open.
        ASSERT_TRUE(Dlg().GetCommand().OpenPort(m_strPath, &Dlg()));
    }

    QStringList m_Boxes;
    simtest::TempDir m_dir;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_strPath;
    std::unique_ptr<CConsoleFrame> m_Frame;
};

TEST_F(MeasureSimTest, ImportLayersFitPreviewAcceptAndUndoReachTheSimulator) {
    const std::filesystem::path source = m_dir.Path() / "woofer.txt";
    WriteMeasurement(source);
    CUiPlatform::SetOpenFileHandler([&](QWidget*, const QString&, const QString&) {
        return QString::fromStdString(source.string());
    });
    // A copy of the graph before any import, used later to check that all layers switched off draw
    // the same image.
    const QImage plain = Dlg().GetGraph().GetBuffer().copy();

    // Import: kept beside the program, shown at once.
    Item("&File", "Import &measurement...")->trigger();
    ASSERT_TRUE(m_Boxes.isEmpty()) << m_Boxes.join('\n').toStdString();
    // The program path show.dia gives the kept copy show.measure/out1.txt.
    EXPECT_TRUE(std::filesystem::is_regular_file(m_dir.Path() / "show.measure" / "out1.txt"));
    EXPECT_TRUE(Dlg().GetGraph().GetMeasureLayer().HasMeasurement(0));
    QAction* measured = Item("&View", "Measured response");
    QAction* predicted = Item("&View", "Predicted response");
    QAction* target = Item("&View", "Target curve");
    EXPECT_TRUE(measured->isChecked() && predicted->isChecked());
    EXPECT_NE(Dlg().GetGraph().GetBuffer(), plain);

    // Layers toggled from the View menu; all off is the graph as it was.
    target->trigger();
    EXPECT_TRUE(Dlg().GetGraph().GetMeasureLayer().IsShown(CMeasureLayer::Target));
    for (QAction* a : {measured, predicted, target})
        a->trigger();
    EXPECT_EQ(Dlg().GetGraph().GetBuffer(), plain);
    for (QAction* a : {measured, predicted, target})
        a->trigger();

    const CChannelSnapshot before = CChannelSnapshot::Of(Dlg().GetData(), kOutputChannel);
    ASSERT_NO_FATAL_FAILURE(ExpectSimulatorHoldsOutput1());

    // Cancel after a preview puts the bands back and sends nothing.
    QString report;
    bool quietDuringPreview = false;
    bool previewShown = false;
    // The fit dialog is answered through the modal handler, and any other dialog is rejected.
    // Preview must change both the graph and the channel's model while the send queue stays empty.
    // Accept is only enabled after the preview.
    const auto runDialog = [&](bool accept) {
        CUiPlatform::SetModalHandler([&, accept](QDialog& d) {
            auto* fit = qobject_cast<CFitDlg*>(&d);
            if (fit == nullptr)
                return int(QDialog::Rejected);
            EXPECT_FALSE(fit->GetAcceptButton().isEnabled());
            const QImage was = Dlg().GetGraph().GetBuffer().copy();
            QTest::mouseClick(&fit->GetPreviewButton(), Qt::LeftButton);
            report = fit->GetReport().text();
            previewShown = Dlg().GetGraph().GetBuffer() != was &&
                           CChannelSnapshot::Of(Dlg().GetData(), kOutputChannel) != before;
            quietDuringPreview = Dlg().GetCommand().IsQueueEmpty();
            if (!accept) {
                fit->reject();
                return fit->result();
            }
            EXPECT_TRUE(fit->GetAcceptButton().isEnabled());
            QTest::mouseClick(&fit->GetAcceptButton(), Qt::LeftButton);
            return fit->result();
        });
    };
    // The first run cancels after the preview. The model must equal the snapshot again, with
    // nothing queued.
    runDialog(false);
    Item("&Edit", "&Fit equaliser to measurement...")->trigger();
    EXPECT_TRUE(previewShown);
    EXPECT_TRUE(quietDuringPreview);
    EXPECT_EQ(CChannelSnapshot::Of(Dlg().GetData(), kOutputChannel), before);
    EXPECT_TRUE(Dlg().GetCommand().IsQueueEmpty());

    // Accept: the fitted bands go to the processor as one undo step.
    const int stepsBefore = Dlg().GetUndoGroup().activeStack()->count();
    runDialog(true);
    Item("&Edit", "&Fit equaliser to measurement...")->trigger();
    EXPECT_TRUE(previewShown);
    EXPECT_TRUE(quietDuringPreview);
    EXPECT_TRUE(report.contains(QStringLiteral("After: RMS"))) << report.toStdString();
    const CChannelSnapshot fitted = CChannelSnapshot::Of(Dlg().GetData(), kOutputChannel);
    ASSERT_NE(fitted, before);
    EXPECT_EQ(Dlg().GetUndoGroup().activeStack()->count(), stepsBefore + 1);
    // This undo text also names the Edit menu's undo item used below.
    EXPECT_EQ(Dlg().GetUndoGroup().activeStack()->undoText(), QStringLiteral("fit OUTPUT 1"));
    ASSERT_NO_FATAL_FAILURE(ExpectSimulatorHoldsOutput1());

    // Undo: the processor holds the old bands again.
    Item("&Edit", "Undo fit OUTPUT 1")->trigger();
    // After undo, the model and the simulator's live record both match the snapshot taken before
    // the fit.
    EXPECT_EQ(CChannelSnapshot::Of(Dlg().GetData(), kOutputChannel), before);
    ASSERT_NO_FATAL_FAILURE(ExpectSimulatorHoldsOutput1());
}

// A file that is not a measurement is refused with its line, and nothing is kept.
TEST_F(MeasureSimTest, RefusedImportKeepsNothing) {
    const std::filesystem::path source = m_dir.Path() / "bad.txt";
    std::ofstream(source) << "* header\n100 80\n90 81\n";
    CUiPlatform::SetOpenFileHandler([&](QWidget*, const QString&, const QString&) {
        return QString::fromStdString(source.string());
    });
    Item("&File", "Import &measurement...")->trigger();
    ASSERT_EQ(m_Boxes.size(), 1);
    EXPECT_TRUE(m_Boxes.front().contains(QStringLiteral("line 3"))) << m_Boxes.front().toStdString();
    // After the refusal, no copy is kept beside the program and no measurement layer exists for
    // output 1.
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "show.measure" / "out1.txt"));
    EXPECT_FALSE(Dlg().GetGraph().GetMeasureLayer().HasMeasurement(0));
}

// View > Target shape: a tilt from its dialog, points from a file; a refused file keeps the last.
TEST_F(MeasureSimTest, TargetShapesFromTheViewMenu) {
    QAction* shape = Item("&View", "Target &shape");
    ASSERT_TRUE(shape != nullptr && shape->menu() != nullptr);
    // Triggers the Target shape submenu's item with this text, or records a failure if there is
    // none.
    const auto pick = [&](const QString& text) {
        for (QAction* a : shape->menu()->actions())
            if (a->text() == text)
                return a->trigger();
        ADD_FAILURE() << text.toStdString();
    };
    // Any input dialog is answered with -1.5 dB per decade.
    CUiPlatform::SetModalHandler([](QDialog& d) {
        auto* input = qobject_cast<QInputDialog*>(&d);
        if (input == nullptr)
            return int(QDialog::Rejected);
        input->setDoubleValue(-1.5);
        input->accept();
        return input->result();
    });
    pick(QStringLiteral("Tilted target..."));
    const CMeasureLayer& layer = Dlg().GetGraph().GetMeasureLayer();
    EXPECT_EQ(layer.GetTarget().kind, TargetShape::Kind::Tilt);
    EXPECT_DOUBLE_EQ(layer.GetTarget().tiltDbPerDecade, -1.5);
    EXPECT_TRUE(layer.IsShown(CMeasureLayer::Target));
    // 0 dB at 1 kHz, -1.5 dB a decade higher.
    const int high = FreqToIndex(10000.0);
    EXPECT_NEAR(layer.GetTargetDb()[static_cast<std::size_t>(high)],
                -1.5 * std::log10(FreqTable(high) / 1000.0), 1e-9);
    EXPECT_NEAR(layer.GetTargetDb()[static_cast<std::size_t>(high)], -1.5, 0.01);

    std::filesystem::path chosen = m_dir.Path() / "bad-target.txt";
    // The NaN line makes this file refused, which gives one box, and the tilt stays in place.
    std::ofstream(chosen) << "1000 0\nNaN 1\n";
    // The handler captures chosen by reference, so reassigning chosen below changes its answer
    // without installing a new handler.
    CUiPlatform::SetOpenFileHandler([&](QWidget*, const QString&, const QString&) {
        return QString::fromStdString(chosen.string());
    });
    pick(QStringLiteral("Target from file..."));
    ASSERT_EQ(m_Boxes.size(), 1);
    EXPECT_EQ(layer.GetTarget().kind, TargetShape::Kind::Tilt);

    chosen = m_dir.Path() / "house.txt";
    // 200 Hz is one of the points, so the target there is 2 dB, within 0.05 dB for the nearest
    // table frequency. No new box appears.
    std::ofstream(chosen) << "* house curve\n20 4\n200 2\n20000 -2\n";
    pick(QStringLiteral("Target from file..."));
    EXPECT_EQ(m_Boxes.size(), 1);
    EXPECT_EQ(layer.GetTarget().kind, TargetShape::Kind::Points);
    EXPECT_NEAR(layer.GetTargetDb()[static_cast<std::size_t>(FreqToIndex(200.0))], 2.0, 0.05);
}

} // namespace measuresimtest
