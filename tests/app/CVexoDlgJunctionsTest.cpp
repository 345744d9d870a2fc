// The Junctions window and the system view through the framed console: the figures dspctl
// prints for a program file, a suggestion applied and undone against dspsim, and a crossover
// corner dragged with the mouse while the system view shows the sum.
#include "QtTestApp.h"
#include "WindowPacing.h"
#include "sim/SimClient.h"

#include "app/CConsoleFrame.h"
#include "app/CVexoDlg.h"
#include "app/ControlIds.h"
#include "dialogs/CConnectionDlg.h"
#include "dialogs/CJunctionsDlg.h"
#include "journal/CJournal.h"
#include "model/DeviceIds.h"
#include "model/ProgramFile.h"
#include "model/ValueScales.h"
#include "platform/CUiPlatform.h"
#include "response/FilterMath.h"
#include "response/PlotScale.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace junctionstest {

constexpr int kBoundMs = 30000;
constexpr int kOutputChannelBase = 4; // output 1 on the line
constexpr int kRecordStart = 7;       // a stored record's first payload byte

struct Corner {
    double hz;
    int family;
    int slope;
};

// Input A feeds the outputs given by their crossovers, lowest first; each output's delay in
// positions. An empty corner is off.
struct Way {
    std::optional<Corner> highPass;
    std::optional<Corner> lowPass;
    int delay = 0;
};

CAudio_Data Program(const std::vector<Way>& ways) {
    CAudio_Data data;
    for (int o = 0; o < data.GetOutCount(); ++o)
        data.GetOut(o).SetRoute(o < static_cast<int>(ways.size()) ? 0x1 : 0x0);
    for (std::size_t o = 0; o < ways.size(); ++o) {
        CAudio_OutData& out = data.GetOut(static_cast<int>(o));
        const auto set = [](CFilter& f, const Corner& c) {
            f.SetFamily(c.family);
            f.SetSlope(c.slope);
            f.SetFreqIndex(FreqToIndex(c.hz));
        };
        if (ways[o].highPass)
            set(out.GetHighPass(), *ways[o].highPass);
        if (ways[o].lowPass)
            set(out.GetLowPass(), *ways[o].lowPass);
        out.SetDelay(ways[o].delay);
    }
    return data;
}

constexpr int kLR = 0;
constexpr int kButterworth = 2;

// Linkwitz-Riley 12 dB at 1 kHz in phase: a null the suggestion takes away.
CAudio_Data TwoWay() {
    return Program({{std::nullopt, Corner{1000.0, kLR, kSlope12dB}, 0},
                    {Corner{1000.0, kLR, kSlope12dB}, std::nullopt, 0}});
}

// Three ways: the woofer 1.25 ms late at a Linkwitz-Riley junction, a Butterworth 18 dB pair
// in phase above.
CAudio_Data ThreeWay() {
    return Program({{std::nullopt, Corner{250.0, kLR, kSlope24dB}, 60},
                    {Corner{250.0, kLR, kSlope24dB}, Corner{2500.0, kButterworth, kSlope18dB}, 0},
                    {Corner{2500.0, kButterworth, kSlope18dB}, std::nullopt, 20}});
}

// Every number in a cell, with half a unit of its last digit: what it may differ by from the
// figure it was rounded from.
struct Shown {
    double value;
    double slack;
};
std::vector<Shown> Numbers(const QString& text) {
    static const QRegularExpression number(QStringLiteral("[-+]?\\d+(\\.(\\d+))?"));
    std::vector<Shown> out;
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const int decimals = static_cast<int>(m.captured(2).size());
        out.push_back({m.captured(0).toDouble(), 0.5 * std::pow(10.0, -decimals) + 1e-9});
    }
    return out;
}

void ExpectCell(const QTableWidget& table, int row, int col, const std::vector<double>& expected) {
    const QTableWidgetItem* item = table.item(row, col);
    ASSERT_NE(item, nullptr) << "row " << row << " column " << col;
    const std::vector<Shown> shown = Numbers(item->text());
    ASSERT_EQ(shown.size(), expected.size()) << item->text().toStdString();
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_NEAR(shown[i].value, expected[i], shown[i].slack)
            << item->text().toStdString() << " (row " << row << ", column " << col << ")";
}

// "1000.0 Hz Lin-Ril 24dB": the corner, then the family and slope as dspctl names them.
void ExpectCorner(const QTableWidget& table, int row, int col, const nlohmann::json& corner) {
    const QTableWidgetItem* item = table.item(row, col);
    ASSERT_NE(item, nullptr) << "row " << row << " column " << col;
    const std::vector<Shown> shown = Numbers(item->text());
    ASSERT_FALSE(shown.empty());
    EXPECT_NEAR(shown.front().value, corner["hz"].get<double>(), shown.front().slack);
    const std::string words =
        " " + corner["family"].get<std::string>() + " " + corner["slope"].get<std::string>();
    EXPECT_TRUE(item->text().endsWith(QString::fromStdString(words))) << item->text().toStdString();
}

nlohmann::json DspctlSystem(const std::filesystem::path& file) {
    QProcess dspctl;
    dspctl.start(QStringLiteral(DSPCTL_PATH),
                 {QStringLiteral("system"), QString::fromStdString(file.string()),
                  QStringLiteral("--input"), QStringLiteral("A"), QStringLiteral("--json")});
    if (!dspctl.waitForFinished(kBoundMs) || dspctl.exitCode() != 0)
        return {};
    return nlohmann::json::parse(dspctl.readAllStandardOutput().toStdString(), nullptr, false);
}

class JunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        g_CurrentDeviceId = 1;
        if (const char* old = std::getenv("XDG_STATE_HOME"))
            m_oldState = old;
        ::setenv("XDG_STATE_HOME", (m_Dir.Path() / "state").c_str(), 1);
        CUiPlatform::SetMessageBoxHandler([this](QWidget*, const QString& text, QMessageBox::Icon,
                                                 const QString&) { m_Messages << text; });
        CUiPlatform::SetOpenFileHandler([this](QWidget*, const QString&, const QString&) {
            return QString::fromStdString(m_File.string());
        });
        m_pFrame = std::make_unique<CConsoleFrame>();
        m_pFrame->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame.get()));
    }
    void TearDown() override {
        m_pFrame.reset();
        m_Sim.reset();
        CUiPlatform::SetMessageBoxHandler({});
        CUiPlatform::SetOpenFileHandler({});
        if (m_oldState)
            ::setenv("XDG_STATE_HOME", m_oldState->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    CVexoDlg& Dlg() const { return m_pFrame->GetDlg(); }
    CAudio_OutData& Out(int o) const { return Dlg().GetData().GetOut(o); }

    // The program saved to a file and opened with Ctrl+O, as the operator does.
    void Open(CAudio_Data& program, const char* name) {
        m_File = m_Dir.Path() / name;
        program.SetName("Junctions");
        ASSERT_TRUE(::SaveProgramFile(m_File, program));
        QTest::keyClick(m_pFrame.get(), Qt::Key_O, Qt::ControlModifier);
    }
    CJunctionsDlg& OpenJunctions() {
        QTest::keyClick(m_pFrame.get(), Qt::Key_F7, Qt::ShiftModifier);
        EXPECT_NE(Dlg().GetJunctionsWindow(), nullptr);
        return *Dlg().GetJunctionsWindow();
    }
    void Connect() {
        ASSERT_TRUE(simtest::StartSim(m_Dir, {"--ids", "1"}, m_Sim, m_strPort));
        ASSERT_TRUE(Dlg().ConnectTo(m_strPort, CConnectionDlg::DirectionDeviceToPc));
        ASSERT_TRUE(PumpUntil(
            [&] { return Dlg().GetStatusFields().link == "connected" && Dlg().m_bTransfer == 0; },
            kBoundMs));
    }
    bool Drained() {
        CCommand& cmd = Dlg().GetCommand();
        return PumpUntil(
            [&] { return cmd.IsQueueEmpty() && cmd.IsReady() && !Dlg().IsVerifying(); }, kBoundMs);
    }
    // The output's live record as the processor holds it, against the console's.
    void ExpectProcessorHoldsOutput(int o) {
        simtest::Line line(m_strPort);
        ASSERT_TRUE(line.IsOpen());
        const auto reply =
            line.Ask(simtest::ReadLive(1, 0, static_cast<std::uint8_t>(kOutputChannelBase + o)));
        ASSERT_TRUE(reply);
        const Frame mine = Dlg().GetData().BuildStoreOutputChannel(o, 0);
        EXPECT_EQ(reply->payload, simtest::Bytes(mine.begin() + kRecordStart, mine.end() - 2));
    }

    simtest::TempDir m_Dir;
    std::optional<std::string> m_oldState;
    std::unique_ptr<simtest::SimProcess> m_Sim;
    std::string m_strPort;
    std::filesystem::path m_File;
    std::unique_ptr<CConsoleFrame> m_pFrame;
    QStringList m_Messages;
};

// For a two-way and a three-way program file the window shows, cell by cell, the figures
// `dspctl system --json` gives for the same file.
TEST_F(JunctionsTest, WindowShowsTheFiguresDspctlGivesForTheFile) {
    struct Case {
        const char* file;
        CAudio_Data (*make)();
        std::size_t junctions;
    };
    for (const Case& c : {Case{"two.dia", &TwoWay, 1}, Case{"three.dia", &ThreeWay, 2}}) {
        SCOPED_TRACE(c.file);
        CAudio_Data program = c.make();
        ASSERT_NO_FATAL_FAILURE(Open(program, c.file));
        const nlohmann::json json = DspctlSystem(m_File);
        ASSERT_TRUE(json.is_object()) << "dspctl system gave no JSON";
        const nlohmann::json& list = json["inputs"][0]["junctions"];
        ASSERT_EQ(list.size(), c.junctions);

        CJunctionsDlg& dlg = OpenJunctions();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.GetInputBox().currentIndex(), 0);
        const QTableWidget& table = dlg.GetTable();
        ASSERT_EQ(table.rowCount(), static_cast<int>(c.junctions));
        for (int r = 0; r < table.rowCount(); ++r) {
            const nlohmann::json& j = list[static_cast<std::size_t>(r)];
            const nlohmann::json& now = j["now"];
            ExpectCell(table, r, CJunctionsDlg::ColOutputs, {j["lower"], j["upper"]});
            ExpectCorner(table, r, CJunctionsDlg::ColLowPass, j["low_pass"]);
            ExpectCorner(table, r, CJunctionsDlg::ColHighPass, j["high_pass"]);
            ExpectCell(table, r, CJunctionsDlg::ColCrossover, {now["crossover_hz"]});
            ExpectCell(table, r, CJunctionsDlg::ColSum, {now["sum_db"]});
            ExpectCell(table, r, CJunctionsDlg::ColDip, {now["dip_db"], now["dip_hz"]});
            ExpectCell(table, r, CJunctionsDlg::ColBump, {now["bump_db"], now["bump_hz"]});
            const nlohmann::json& s = j["suggestion"];
            ASSERT_TRUE(s["change"].get<bool>()) << "each case has a junction to mend";
            const QString change = table.item(r, CJunctionsDlg::ColSuggestion)->text();
            EXPECT_TRUE(change.contains(QString::fromStdString(s["polarity"].get<std::string>())))
                << change.toStdString();
            ExpectCell(table, r, CJunctionsDlg::ColSuggestion, {s["output"], s["delay_ms"]});
            const nlohmann::json& then = s["reached"];
            ExpectCell(table, r, CJunctionsDlg::ColReachedSum, {then["sum_db"]});
            ExpectCell(table, r, CJunctionsDlg::ColReachedDip, {then["dip_db"], then["dip_hz"]});
            ExpectCell(table, r, CJunctionsDlg::ColReachedBump, {then["bump_db"], then["bump_hz"]});
            EXPECT_NE(dlg.GetApplyButton(r), nullptr);
        }
        dlg.close();
        m_pFrame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame.get()));
    }
    // Input B feeds nothing: the chooser shows its empty table.
    CJunctionsDlg& dlg = OpenJunctions();
    dlg.GetInputBox().setFocus();
    QTest::keyClick(&dlg.GetInputBox(), Qt::Key_Down);
    EXPECT_EQ(dlg.GetInput(), 1);
    EXPECT_EQ(dlg.GetTable().rowCount(), 0);
    EXPECT_TRUE(m_Messages.isEmpty()) << m_Messages.join("; ").toStdString();
}

// Connected to dspsim with the two-way program sent: Apply puts the suggested polarity and
// delay into the processor as one undo step and journals them; undo puts the old ones back.
// Then in the system view a dragged high-pass corner moves the sum while the mouse moves.
TEST_F(JunctionsTest, ApplyAndUndoReachTheSimulatorAndTheSumFollowsADrag) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    CAudio_Data program = TwoWay();
    program.GetOut(1).SetDelay(24); // half a millisecond late as well
    ASSERT_NO_FATAL_FAILURE(Open(program, "two.dia"));
    ASSERT_TRUE(Drained()) << m_Messages.join("; ").toStdString();
    ASSERT_EQ(Out(1).GetDelay(), 24);

    CJunctionsDlg& dlg = OpenJunctions();
    ASSERT_EQ(dlg.GetTable().rowCount(), 1);
    const JunctionSuggestion s = dlg.GetJunctions().front().suggestion;
    ASSERT_GE(s.output, 0);
    const int o = s.output;
    const int oldDelay = Out(o).GetDelay();
    const int oldPolarity = Out(o).GetPolarity();
    const int steps = Dlg().GetUndoGroup().activeStack()->count();
    const std::size_t journalled = CJournal().ReadAll().size();

    QTest::mouseClick(dlg.GetApplyButton(0), Qt::LeftButton);
    EXPECT_EQ(Out(o).GetDelay(), s.delayPosition);
    EXPECT_EQ(Out(o).GetPolarity(), s.inverted ? 0 : 1);
    EXPECT_TRUE(Out(o).GetDelay() != oldDelay || Out(o).GetPolarity() != oldPolarity);
    EXPECT_EQ(Dlg().GetUndoGroup().activeStack()->count(), steps + 1);
    EXPECT_TRUE(dlg.GetNote().text().startsWith(QStringLiteral("Applied")))
        << dlg.GetNote().text().toStdString();
    // The table now shows the junction as applied: nothing more to change.
    ASSERT_EQ(dlg.GetTable().rowCount(), 1);
    EXPECT_LT(dlg.GetJunctions().front().suggestion.output, 0);
    ASSERT_TRUE(Drained());
    ExpectProcessorHoldsOutput(o);
    std::vector<JournalEntry> lines = CJournal().ReadAll();
    ASSERT_GT(lines.size(), journalled);
    std::set<std::string> settings;
    for (auto it = lines.begin() + static_cast<std::ptrdiff_t>(journalled); it != lines.end();
         ++it) {
        EXPECT_EQ(it->channel, "Output " + std::to_string(o + 1));
        settings.insert(it->setting);
    }
    EXPECT_TRUE(settings.count("Delay") + settings.count("Polarity") > 0);

    QTest::keyClick(&Dlg(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Out(o).GetDelay(), oldDelay);
    EXPECT_EQ(Out(o).GetPolarity(), oldPolarity);
    EXPECT_EQ(Dlg().GetUndoGroup().activeStack()->count(), steps + 1);
    // The window follows the undo.
    ASSERT_EQ(dlg.GetTable().rowCount(), 1);
    EXPECT_EQ(dlg.GetJunctions().front().suggestion.output, o);
    ASSERT_TRUE(Drained());
    ExpectProcessorHoldsOutput(o);
    dlg.close();
    m_pFrame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame.get()));

    // The system view of input A (input B chosen first: it feeds nothing), output 2's page.
    QTest::keyClick(m_pFrame.get(), Qt::Key_F7);
    CFStatic& graph = Dlg().GetGraph();
    ASSERT_TRUE(graph.IsSystemView());
    QTest::mouseClick(Dlg().GetDlgItem(ctl::kInputB), Qt::LeftButton);
    EXPECT_EQ(graph.GetSystemInput(), 1);
    EXPECT_FALSE(graph.GetSystemView().Feeds(0));
    QTest::mouseClick(Dlg().GetDlgItem(ctl::kInputA), Qt::LeftButton);
    EXPECT_EQ(graph.GetSystemInput(), 0);
    EXPECT_TRUE(graph.GetSystemView().Feeds(0) && graph.GetSystemView().Feeds(1));
    QTest::mouseClick(Dlg().GetDlgItem(ctl::kOutput1 + 1), Qt::LeftButton);
    ASSERT_EQ(Dlg().m_nCurOut, 1);

    const auto sumAt = [&](double f) {
        const SystemView& view = graph.GetSystemView();
        int best = 0;
        for (int i = 0; i < view.Grid().Size(); ++i)
            if (std::abs(std::log(view.Grid().Freq(i) / f)) <
                std::abs(std::log(view.Grid().Freq(best) / f)))
                best = i;
        return LevelDb(view.Sum()[best]);
    };
    const double before = sumAt(1000.0);
    const QImage picture = graph.GetBuffer().copy();
    const CFilter& hp = Out(1).GetHighPass();
    const QPoint from((hp.m_rcMarker.left + hp.m_rcMarker.right) / 2,
                      (hp.m_rcMarker.top + hp.m_rcMarker.bottom) / 2);
    const int octave =
        FreqToX(2000.0, graph.GetPlotRect().Width()) - FreqToX(1000.0, graph.GetPlotRect().Width());
    QCursor::setPos(graph.mapToGlobal(QPoint(-500, -500)));
    QTest::mouseMove(&graph, from);
    QTest::mousePress(&graph, Qt::LeftButton, {}, from);
    for (int dx = 4; dx <= octave; dx += 4)
        QTest::mouseMove(&graph, from + QPoint(dx, 0));
    QTest::mouseMove(&graph, from + QPoint(octave, 0));
    // Still held: the sum at the old corner has already moved with it.
    EXPECT_NEAR(hp.GetFreq() / 2000.0, 1.0, 0.03);
    EXPECT_GT(std::abs(sumAt(1000.0) - before), 1.0);
    EXPECT_NE(graph.GetBuffer(), picture);
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, from + QPoint(octave, 0));
    ASSERT_TRUE(PumpUntil([&] { return hp.GetStoredIndex() == hp.GetFreqIndex(); }, kBoundMs));
    ASSERT_TRUE(Drained());
    ExpectProcessorHoldsOutput(1);
    // The connection and the file's send end in "Successful"; nothing else is told.
    m_Messages.removeAll(QStringLiteral("Successful"));
    EXPECT_TRUE(m_Messages.isEmpty()) << m_Messages.join("; ").toStdString();
}

} // namespace junctionstest
