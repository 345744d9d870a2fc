// Measurements on the graph and the equaliser fit of the selected output: imported files are
// kept beside the program, the fit is previewed on the graph and sent as one undo step.
#include "app/CVexoDlg.h"

#include "dialogs/CFitDlg.h"
#include "measure/EqFit.h"
#include "measure/MeasureFolder.h"
#include "measure/MeasurementFile.h"
#include "measure/Prediction.h"
#include "model/ValueScales.h"
#include "platform/CUiPlatform.h"

#include <QAction>
#include <QInputDialog>
#include <QLocale>

#include <cmath>

namespace {

// For example, code 0 gives Q 0.05 and code 19 gives Q 1.00. QIndexOf works the other way.
constexpr double kQStep = 0.05; // Q = (code + 1) x 0.05
// A gain code is counted from kGainCodeZeroDb in steps of 0.1 dB.
constexpr double kGainStepDb = 0.1;
// This sets the range of the tilt dialog: from −20 to +20 dB per decade.
constexpr double kMaxTiltDbPerDecade = 20.0;

// Outputs are numbered from 0 in the code and from 1 in the text: output 0 is shown as "OUTPUT 1".
QString OutputText(int n) {
    return QStringLiteral("OUTPUT %1").arg(n + 1);
}

QString Fixed(double v, int decimals) {
    return QString::number(v, 'f', decimals); // '.' whatever the locale
}

// withinShare is a fraction shown as a percentage: 0.873 becomes 87.3.
QString FiguresText(const FitFigures& f) {
    return QStringLiteral("RMS %1 dB, %2 % within ±1 dB, worst %3 dB")
        .arg(Fixed(f.rmsDb, 2), Fixed(100.0 * f.withinShare, 1), Fixed(f.worstDb, 1));
}

// Band types other than the two shelves are labelled Parameter. A frequency below 100 Hz keeps one
// decimal.
QString BandText(const FitBand& b) {
    const QString type = b.type == kFilterLowShelf    ? QStringLiteral("Lo_Shelf")
                         : b.type == kFilterHighShelf ? QStringLiteral("Hi_Shelf")
                                                      : QStringLiteral("Parameter");
    // Gain is (code − zero code) × 0.1 dB. A code 35 above zero reads "+3.5". A code 20 below
    // reads "-2.0", and the minus sign comes from the number itself.
    QString text = QStringLiteral("band %1: %2 %3 Hz, %4 dB")
                       .arg(b.slot + 1)
                       .arg(type, Fixed(FreqTable(b.freqIndex), FreqTable(b.freqIndex) < 100.0 ? 1 : 0),
                            (b.gainIndex >= kGainCodeZeroDb ? QStringLiteral("+") : QString()) +
                                Fixed((b.gainIndex - kGainCodeZeroDb) * kGainStepDb, 1));
    // Only peaking bands report a Q.
    if (b.type == kFilterPeak)
        text += QStringLiteral(", Q ") + Fixed((b.qIndex + 1) * kQStep, 2);
    return text;
}

// The report holds the fitted range, the figures before and after, each band set and each slot
// made flat. The note that nothing helps appears only when no band was set and no slot cleared.
QString ReportText(const FitResult& fit) {
    QStringList lines;
    lines << QStringLiteral("%1 to %2 Hz").arg(Fixed(fit.range.LowHz(), 0), Fixed(fit.range.HighHz(), 0));
    lines << QStringLiteral("Before: ") + FiguresText(fit.before);
    lines << QStringLiteral("After: ") + FiguresText(fit.after);
    for (const FitBand& b : fit.bands)
        lines << BandText(b);
    for (const int slot : fit.clearedSlots)
        lines << QStringLiteral("band %1: flat").arg(slot + 1);
    if (fit.bands.empty() && fit.clearedSlots.empty())
        lines << QStringLiteral("No band improves the response.");
    return lines.join(QLatin1Char('\n'));
}

// Turns a Q value into a code by rounding Q / 0.05 − 1 and keeping it within 0 to kQIndexMax. Q
// 2.0 gives code 39. Q 0.02 gives −0.6, which rounds to −1 and is then raised to 0.
int QIndexOf(double q) {
    return std::clamp(static_cast<int>(std::lround(q / kQStep - 1.0)), 0, kQIndexMax);
}

} // namespace

// The actions are created on the first request, and an empty first slot counts as none made yet.
// at() throws if the index falls outside the array.
QAction* CVexoDlg::GetMeasureAction(MeasureAct a) {
    if (m_aMeasureActions[0] == nullptr)
        CreateMeasureActions();
    return m_aMeasureActions.at(static_cast<std::size_t>(a));
}

// Every action is a child of the window, stored in the array slot of its enum value, and named
// after that value.
void CVexoDlg::CreateMeasureActions() {
    const auto make = [this](MeasureAct a, const QString& text, const QString& tip) {
        auto* action = new QAction(text, this); // a child of the window
        action->setObjectName(QStringLiteral("measureAct%1").arg(static_cast<int>(a)));
        action->setToolTip(tip);
        m_aMeasureActions[static_cast<std::size_t>(a)] = action;
        return action;
    };
    connect(make(MeasureAct::Import, tr("Import &measurement..."),
                 tr("A measurement of the selected output, kept beside the program file")),
            &QAction::triggered, this, [this] { ImportMeasurement(); });
    // A layer action is checkable. Toggling it shows or hides one kind of curve on the graph and
    // redraws the graph.
    const auto layer = [&](MeasureAct a, CMeasureLayer::Kind kind, const QString& text,
                           const QString& tip) {
        QAction* action = make(a, text, tip);
        action->setCheckable(true);
        connect(action, &QAction::toggled, this, [this, kind](bool on) {
            m_Graph.GetMeasureLayer().SetShown(kind, on);
            m_Graph.Redraw();
        });
    };
    layer(MeasureAct::ShowMeasured, CMeasureLayer::Measured, tr("Measured response"),
          tr("The selected output's measurement, thin grey"));
    layer(MeasureAct::ShowPredicted, CMeasureLayer::Predicted, tr("Predicted response"),
          tr("The measurement through the output's equaliser, crossover and gain, white"));
    layer(MeasureAct::ShowTarget, CMeasureLayer::Target, tr("Target curve"),
          tr("What the fit aims at, dashed green"));
    // A default TargetShape gives the flat target.
    connect(make(MeasureAct::TargetFlat, tr("Flat target"), tr("A flat target")),
            &QAction::triggered, this, [this] { SetMeasureTarget(TargetShape{}); });
    connect(make(MeasureAct::TargetTilt, tr("Tilted target..."), tr("A target falling or rising by dB per decade")),
            &QAction::triggered, this, [this] { ChooseTiltTarget(); });
    connect(make(MeasureAct::TargetFile, tr("Target from file..."), tr("A target curve read from a text file")),
            &QAction::triggered, this, [this] { ChooseTargetFile(); });
    connect(make(MeasureAct::Fit, tr("&Fit equaliser to measurement..."),
                 tr("Fit the selected output's free bands to the target, previewed before sending")),
            &QAction::triggered, this, [this] { FitEqualiser(); });
}

// A program with no path uses Untitled.dia in the MusicFile folder. This gives measurements a
// folder even before the first save.
std::filesystem::path CVexoDlg::GetMeasureFolder() const {
    const std::filesystem::path program =
        m_szProgramPath.empty() ? m_szStartDir / "MusicFile" / "Untitled.dia" : m_szProgramPath;
    return measurefolder::For(program);
}

// The measurement folder is worked out with the old path and again with the new one, so a copy can
// be made when a save changes it.
void CVexoDlg::NoteProgramPath(const std::filesystem::path& program, bool saved) {
    const std::filesystem::path was = GetMeasureFolder();
    m_szProgramPath = program;
    const std::filesystem::path now = GetMeasureFolder();
    std::error_code ec;
    // A program saved under a new name takes its measurements along, unless it has its own.
    if (saved && was != now && std::filesystem::is_directory(was, ec) &&
        !std::filesystem::exists(now, ec)) {
        std::filesystem::create_directories(now, ec);
        // The outer loop stops at the first output whose copying leaves an error in ec.
        for (int out = 0; out < CMeasureLayer::kOutputCount && !ec; ++out)
            for (const std::filesystem::path& f : measurefolder::Files(was, out))
                std::filesystem::copy_file(f, now / f.filename(), ec);
    }
    // The measurements are reloaded after every open or save, whether or not anything was copied.
    LoadMeasurements();
}

// Each output either gets the curve read from the folder or has its curve cleared, so curves from
// the program before do not remain. A failed read with an empty error text clears the output
// without being reported.
void CVexoDlg::LoadMeasurements() {
    CMeasureLayer& layer = m_Graph.GetMeasureLayer();
    const std::filesystem::path folder = GetMeasureFolder();
    QStringList refused;
    for (int out = 0; out < CMeasureLayer::kOutputCount; ++out) {
        GridCurve curve;
        const FileResult read = measurefolder::Load(folder, out, curve);
        if (read)
            layer.SetMeasurement(out, curve);
        else
            layer.ClearMeasurement(out);
        if (!read && !read.error.empty())
            refused << QString::fromStdString(read.error);
    }
    if (!refused.isEmpty())
        ShowStatus("Measurement not read: " + refused.join(QStringLiteral("; ")).toStdString());
    m_Graph.Redraw();
}

// The measurement belongs to the output selected when the import starts.
void CVexoDlg::ImportMeasurement() {
    const int n = m_nCurOut;
    const std::filesystem::path folder = GetMeasureFolder();
    const QString chosen = CUiPlatform::GetOpenFileName(
        this, QString::fromStdString(m_szStartDir.string()),
        QStringLiteral("Measurements (*.txt *.frd *.TXT *.FRD)"));
    if (chosen.isEmpty())
        return;
    // The chosen file is first kept in the folder, then read back from there, so the graph shows
    // what is stored. If keeping it fails, that failure is what the operator is told.
    const FileResult kept = measurefolder::Keep(folder, n, chosen.toStdString());
    GridCurve curve;
    const FileResult read = kept ? measurefolder::Load(folder, n, curve) : kept;
    if (!read) {
        CUiPlatform::MessageBox(this, QStringLiteral("Measurement not imported"), QMessageBox::Warning,
                                QString::fromStdString(read.error));
        return;
    }
    m_Graph.GetMeasureLayer().SetMeasurement(n, curve);
    // A first measurement is shown at once; later the operator's choice of layers stays.
    if (!GetMeasureAction(MeasureAct::ShowMeasured)->isChecked() &&
        !GetMeasureAction(MeasureAct::ShowPredicted)->isChecked()) {
        GetMeasureAction(MeasureAct::ShowMeasured)->setChecked(true);
        GetMeasureAction(MeasureAct::ShowPredicted)->setChecked(true);
    }
    m_Graph.Redraw();
    ShowStatus("Measurement of " + OutputText(n).toStdString() + " kept in " + folder.string());
}

// Ticking the target layer runs its toggled handler as well, which makes the target show.
void CVexoDlg::SetMeasureTarget(const TargetShape& wanted) {
    m_Graph.GetMeasureLayer().SetTarget(wanted);
    GetMeasureAction(MeasureAct::ShowTarget)->setChecked(true);
    m_Graph.Redraw();
}

void CVexoDlg::ChooseTiltTarget() {
    QInputDialog dlg(this);
    dlg.setObjectName(QStringLiteral("tiltDlg"));
    dlg.setWindowTitle(tr("Tilted target"));
    dlg.setLabelText(tr("Slope in dB per decade (0 dB at 1 kHz):"));
    dlg.setInputMode(QInputDialog::DoubleInput);
    // The C locale makes the dialog read and show '.' as the decimal point.
    dlg.setLocale(QLocale::c());
    dlg.setDoubleRange(-kMaxTiltDbPerDecade, kMaxTiltDbPerDecade);
    dlg.setDoubleDecimals(1);
    dlg.setDoubleValue(m_Graph.GetMeasureLayer().GetTarget().tiltDbPerDecade);
    if (CUiPlatform::DoModal(dlg) != QDialog::Accepted)
        return;
    // A tilted target is built from its slope alone, with an empty list of points.
    SetMeasureTarget({TargetShape::Kind::Tilt, dlg.doubleValue(), {}});
}

void CVexoDlg::ChooseTargetFile() {
    const QString chosen = CUiPlatform::GetOpenFileName(
        this, QString::fromStdString(m_szStartDir.string()),
        QStringLiteral("Target curves (*.txt *.frd *.TXT *.FRD)"));
    if (chosen.isEmpty())
        return;
    TargetShape wanted;
    wanted.kind = TargetShape::Kind::Points;
    if (const FileResult read = ReadCurveFile(chosen.toStdString(), {}, wanted.points); !read) {
        CUiPlatform::MessageBox(this, QStringLiteral("Target not read"), QMessageBox::Warning,
                                QString::fromStdString(read.error));
        return;
    }
    SetMeasureTarget(wanted);
}

// The output as it was before the preview; the crossover's last-sent index stays, as the
// processor still runs it.
void CVexoDlg::PutBackOutput(const CChannelSnapshot& before) {
    // The stored indexes are read before ApplyTo overwrites them, and are then put back after it.
    CAudio_OutData& out = m_Data.GetOut(before.Index());
    const int hpSent = out.GetHighPass().GetStoredIndex();
    const int lpSent = out.GetLowPass().GetStoredIndex();
    before.ApplyTo(m_Data);
    out.GetHighPass().SetStoredIndex(hpSent);
    out.GetLowPass().SetStoredIndex(lpSent);
}

// A fit needs a measurement for the selected output and no transfer running.
void CVexoDlg::FitEqualiser() {
    const int n = m_nCurOut;
    CMeasureLayer& layer = m_Graph.GetMeasureLayer();
    const GridCurve* measured = layer.GetMeasurement(n);
    if (measured == nullptr) {
        CUiPlatform::MessageBox(this, QStringLiteral("No measurement for %1: import one first").arg(OutputText(n)),
                                QMessageBox::Information);
        return;
    }
    if (m_bTransfer != 0) {
        ShowStatus("A fit is not possible while a transfer runs");
        return;
    }
    // An edit still open is its own step, not part of the fit's.
    CloseKeyBurst();
    CommitUndoStep();
    CAudio_OutData& out = m_Data.GetOut(n);
    // Output channels are numbered after the inputs. With four inputs, output 2 is channel 6.
    const int channel = m_Data.GetInCount() + n;
    const CChannelSnapshot before = CChannelSnapshot::Of(m_Data, channel);
    const GridRange passband = predict::DefaultRange(out);
    CFitDlg::Settings initial;
    initial.lowHz = passband.LowHz();
    initial.highHz = passband.HighHz();
    // The callback works on this copy of the measurement.
    const GridCurve measurement = *measured;
    const auto target = layer.GetTargetDb();
    CFitDlg dlg(
        OutputText(n), initial,
        [&](const CFitDlg::Settings& s) -> CFitDlg::Outcome {
            // Each preview starts from the output as it was before, so one fit does not build on
            // another. The fit is then applied to the live output, so the graph shows it.
            PutBackOutput(before);
            GridRange range;
            // The range must convert to a grid and the low end must be below the high end.
            // Otherwise the output stays as it was before.
            if (!grid::RangeFromHz(s.lowHz, s.highHz, range) || s.lowHz >= s.highHz) {
                m_Graph.Redraw();
                return {false, QStringLiteral("The range must rise and lie within 20 Hz to 20 kHz.")};
            }
            FitOptions options;
            options.bands = s.bands;
            options.replaceBands = s.replaceBands;
            options.maxBoostDb = s.maxBoostDb;
            options.maxQIndex = QIndexOf(s.maxQ);
            const FitResult fit = eqfit::Fit(measurement, target, range, out, options);
            if (fit.ok)
                eqfit::Apply(fit, out);
            m_Graph.Redraw();
            if (!fit.ok)
                return {false, QString::fromStdString(fit.error)};
            // The first value is true only when the fit sets or clears at least one band.
            return {!fit.bands.empty() || !fit.clearedSlots.empty(), ReportText(fit)};
        },
        this);
    // Below the graph, so the preview is seen whole.
    dlg.adjustSize();
    // The dialog is centred under the graph, 8 pixels below it.
    dlg.move(m_Graph.mapToGlobal(QPoint(m_Graph.width() / 2 - dlg.width() / 2, m_Graph.height() + 8)));
    const bool accepted = CUiPlatform::DoModal(dlg) == QDialog::Accepted;
    // The last preview is captured before the output is put back. RestoreChannel then receives the
    // fitted values as a change from the live state.
    const CChannelSnapshot fitted = CChannelSnapshot::Of(m_Data, channel);
    PutBackOutput(before);
    // If the dialog is cancelled or the fit changed nothing, nothing is sent and no undo step is
    // made.
    if (!accepted || fitted == before) {
        m_Graph.Redraw();
        return;
    }
    // Sent as an undo puts a channel back: the changed blocks through the send gate.
    RestoreChannel(fitted);
    m_Graph.Redraw();
    // The whole fit becomes one named undo step, and then the page is reloaded.
    CommitNamedStep("fit " + OutputText(n).toStdString());
    ReloadPage();
}
