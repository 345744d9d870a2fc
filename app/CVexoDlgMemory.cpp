/*
 * Converts between the window's live state and a CConsoleMemory record, and opens a program or
 * bank file given by path. GetMemory copies port and pacing data, the delay unit, the four
 * graph-stage flags, each output's curve visibility, four dialog folders and the monitor's state
 * into the record. SetMemory brings the window back to a record through the same toggles a click
 * would use, so buttons, data and graph stay in step. OpenPath keeps m_PresetPath set only while
 * one load call runs.
 */
#include "app/CVexoDlg.h"

#include "app/ControlIds.h"
#include "platform/CUiPlatform.h"

#include <QMessageBox>

namespace {

// Index order here matches curveStages in GetMemory and the flag lambda in SetMemory: 0 input EQ,
// 1 output gain, 2 output EQ, 3 crossover.
constexpr std::array<int, 4> kRememberedStageIds{ctl::kStageInEq, ctl::kStageOutGain, ctl::kStageOutEq,
                                       ctl::kStageOutXover};

// Each byte goes through unsigned char before tolower, so bytes above 127 are safe to pass; for
// example ".DIA" becomes ".dia".
std::string LowerExtension(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

bool CVexoDlg::OpenPath(const std::filesystem::path& path) {
    const std::string ext = LowerExtension(path.extension().string());
    // The extension check ignores case; any other extension warns and returns false without
    // touching m_PresetPath.
    if (ext != ".dia" && ext != ".dat") {
        CUiPlatform::MessageBox(this, QStringLiteral("MusicFile read Error"), QMessageBox::Warning,
                                QStringLiteral("%1 is not a program (.dia) or bank (.dat) file.")
                                    .arg(QString::fromStdString(path.string())));
        return false;
    }
    // The absolute path is set before either loader runs and is cleared on both branches once the
    // load returns.
    m_PresetPath = std::filesystem::absolute(path);
    if (ext == ".dat") {
        const bool read = OpenBankFile();
        m_PresetPath.clear();
        return read;
    }
    OpenProgramFromMenu();
    m_PresetPath.clear();
    // For a program, success is whatever m_bFileLoaded holds after the open.
    return m_bFileLoaded != 0;
}

CConsoleMemory CVexoDlg::GetMemory() const {
    CConsoleMemory m;
    m.port = m_strPortName;
    m.idsByPort = m_IdsUsedLast;
    m.pacingByPort = m_PacingByPort;
    m.networkPorts = m_NetworkPortsUsed;
    m.delayUnit = m_nDelayUnit;
    m.curveStages = {m_Data.GetCurveInEQ(), m_Data.GetCurveGain(), m_Data.GetCurveOutEQ(),
                     m_Data.GetCurveXover()};
    // One 0/1 entry per output, in output order, so SetMemory can check the length against kCount.
    for (int n = 0; n < CAudio_OutRoute::kCount; ++n)
        m.curvesShown.push_back(m_Data.GetOut(n).GetCurveVisible() != 0 ? 1 : 0);
    m.filePaths = {m_szDiaOpenPath, m_szDiaSavePath, m_szDatOpenPath, m_szDatSavePath};
    // Without a monitor the record keeps its default monitor fields.
    if (m_pMonitor) {
        m.monitorOpen = m_pMonitor->isVisible();
        m.monitorGeometry = m_pMonitor->saveGeometry();
    }
    return m;
}

void CVexoDlg::SetMemory(const CConsoleMemory& m) {
    m_strPortName = m.port;
    m_IdsUsedLast = m.idsByPort;
    m_PacingByPort = m.pacingByPort;
    m_NetworkPortsUsed = m.networkPorts;
    // OnDelayUnit is called until the unit matches; a stored unit outside 0..2 leaves the current
    // unit as it is.
    while (m_nDelayUnit != m.delayUnit && m.delayUnit >= 0 && m.delayUnit < 3)
        OnDelayUnit();
    const auto flag = [this](std::size_t i) {
        switch (i) {
        case 0: return m_Data.GetCurveInEQ();
        case 1: return m_Data.GetCurveGain();
        case 2: return m_Data.GetCurveOutEQ();
        default: return m_Data.GetCurveXover();
        }
    };
    // A record of the wrong length is ignored. Only stages that differ are toggled, so each toggle
    // also updates its button and the graph.
    if (m.curveStages.size() == kRememberedStageIds.size())
        for (std::size_t i = 0; i < kRememberedStageIds.size(); ++i)
            if ((flag(i) != 0) != (m.curveStages[i] != 0))
                ToggleCurveStage(kRememberedStageIds[i]);
    if (m.curvesShown.size() == static_cast<std::size_t>(CAudio_OutRoute::kCount))
        for (int n = 0; n < CAudio_OutRoute::kCount; ++n)
            if ((m_Data.GetOut(n).GetCurveVisible() != 0) !=
                (m.curvesShown[static_cast<std::size_t>(n)] != 0))
                ToggleOutputCurve(n);
    // A folder gone since leaves that dialog at its start-up default.
    std::filesystem::path* buffers[] = {&m_szDiaOpenPath, &m_szDiaSavePath, &m_szDatOpenPath,
                                        &m_szDatSavePath};
    // A stored path is used only if it is non-empty and its folder still exists; the error_code
    // overload turns filesystem errors into "missing" instead of throwing.
    for (std::size_t i = 0; i < m.filePaths.size(); ++i) {
        std::error_code ec;
        if (!m.filePaths[i].empty() && std::filesystem::is_directory(m.filePaths[i].parent_path(), ec))
            *buffers[i] = m.filePaths[i];
    }
    if (m.monitorOpen) {
        // OnMonitorButton creates the monitor if needed, so m_pMonitor exists before its geometry
        // is restored.
        OnMonitorButton();
        if (!m.monitorGeometry.isEmpty())
            m_pMonitor->restoreGeometry(m.monitorGeometry);
    }
}
