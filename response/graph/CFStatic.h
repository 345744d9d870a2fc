#pragma once

#include "model/Geometry.h"
#include "model/ValueScales.h"
#include "response/SystemView.h"
#include "response/graph/CMeasureLayer.h"
#include "response/graph/IGraphOwner.h"

#include <QBasicTimer>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include <array>
#include <vector>

class CAudio_Data;
class CAudio_InData;
class CAudio_OutData;
class CEQ;
class CFilter;

// The response plot of the main window: draws the output curves and lets the operator drag
// band markers, width handles and crossover corners. The control changes the filter objects
// directly and reports edits to its owner at most once per timer period.
class CFStatic : public QWidget {
    Q_OBJECT

public:
    static constexpr int kControlId = 1101;
    static constexpr int kTimerId = 1;
    static constexpr int kTimerPeriodMs = 500;
    static constexpr int kGridCount = 27;
    static constexpr int kInputCount = 4;
    static constexpr int kCrossoverFilters = 2; // the last two of an output's filters
    static constexpr int kOutputCount = 8;

    // Graph modes, chosen by the main window from the page shown.
    enum Mode { ModeAllCurves = 0, ModeInputEQ = 1, ModeOutputEQ = 2, ModeCrossover = 3 };

    explicit CFStatic(QWidget* parent = nullptr);
    ~CFStatic() override;

    // Set by the owner before Init. SetData also takes the model's input and output channels.
    // Without an explicit owner, Init looks for one among the parent widgets.
    void SetData(CAudio_Data* pData);
    void SetOwner(IGraphOwner* pOwner);

    // Lays out plot and grid from the current size, sizes every curve and (re)starts timer 1.
    void Init();

    // A second program whose output curves are drawn faintly behind the live ones, where they
    // differ (the inactive side of an A/B compare); null draws none.
    void SetGhostData(CAudio_Data* pGhost);
    CAudio_Data* GetGhostData() const { return m_pGhost; }
    // Outputs whose faint curve the last Redraw drew.
    int GetGhostCurveCount() const { return m_nGhostCurves; }

    // The system view: instead of the output curves, the outputs one input feeds (each in its
    // colour), their coherent sum (bold) and, in the lower part of the plot, the phase of the
    // selected output and of the sum; the other A/B program's sum dashed. The mode's markers
    // and drags stay. Off, the graph draws exactly what it drew before.
    void SetSystemView(bool on);
    bool IsSystemView() const { return m_bSystemView; }
    // The input whose outputs the system view shows (0..3).
    void SetSystemInput(int input);
    int GetSystemInput() const { return m_nSystemInput; }
    // The outputs and the sum as the last Redraw of the system view computed them.
    const SystemView& GetSystemView() const { return m_systemView; }
    // Frequency, each fed output's level and phase and the sum at the plot's x (client
    // coordinates); empty outside the system view.
    QString DescribeSystemAt(int x) const;

    void SelectInput(int i);
    void SelectOutput(int i);
    void SetMode(int m);
    int GetMode() const { return m_nMode; }

    // Rebuilds the output curves and repaints curves and markers into the off-screen buffer.
    void Redraw();
    // Repaints the static layer (frame, labels, grid) into its cache.
    void DrawFrame();
    void StopTimer();

    // Timer handler; public so that the owner's tests and ours can run it without waiting.
    void OnTimer(int id);

    // Read-only state for the owner and for tests.
    CFilter* GetCurFilter() const { return m_pCurFilter; }
    int GetCurBand() const { return m_nCurBand; }
    int GetCurInput() const { return m_nCurInput; }
    int GetCurOutput() const { return m_nCurOutput; }
    bool IsHot() const { return m_bHot != 0; }
    bool IsChanged() const { return m_bChanged != 0; }
    bool IsTimerActive() const { return m_timer.isActive(); }
    const Rect& GetClientRect() const { return m_rcClient; }
    const Rect& GetPlotRect() const { return m_rcPlot; }
    const std::array<int, kGridCount>& GetGridX() const { return m_nGridX; }
    // The composed picture as last drawn by Redraw (device pixels).
    const QImage& GetBuffer() const { return m_imgBuffer; }
    // The part of the plot the last Redraw repainted (empty when nothing had changed).
    const QRect& GetLastRepaint() const { return m_rcLastRepaint; }
    // How often the grid layer has been painted.
    int GetStaticPaintCount() const { return m_nStaticPaints; }

    // The keyboard's way: picks band k (0..5) of the shown equaliser, or a crossover corner;
    // false when the mode shows no such marker.
    bool SelectBand(int k);
    bool SelectCrossover(bool highPass);
    // One step of the drag path from the keys: table steps of frequency, gain codes (0.1 dB)
    // and Q positions. False when nothing is selected or nothing changed.
    bool StepSelected(int freqSteps, int gainSteps, int qSteps);
    // The selected marker's values in words ("Band 2: 1000 Hz, +1.0 dB, Q 1.40"); empty when
    // none is selected.
    QString DescribeSelection() const;
    // The outline of the selected marker while the graph has the keyboard focus.
    void SetFocusColor(const QColor& color) { m_crFocus = color; }
    // Measured, predicted and target curves of the selected output; Redraw after a change.
    CMeasureLayer& GetMeasureLayer() { return m_MeasureLayer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Layout();
    void UpdateCursor();
    void ClearSelection();
    CEQ* ModeEQ() const;
    bool HandlesActive(const CFilter& f) const;
    CFilter* OtherCrossover(const CFilter& c) const;

    void MoveEQ(Point p);
    void MoveCrossover(Point p);
    void PressEQ(Point p);
    void PressCrossover(Point p);
    void ReleaseEQ(Point p);
    void ReleaseCrossover(Point p);

    bool DragMarker(Point pt);
    bool DragQ(Point pt, bool bLeft);
    bool DragCrossover(Point pt, int other);
    bool StepCrossover(int freqSteps);
    void NoteChange();

    // A marker label (text set) or a filled handle, drawn over the curves.
    struct Overlay {
        QRect box;
        QString text;
        Qt::Alignment align;
        QColor fill;
        bool outline = false; // a 1-pixel frame in the fill colour instead of a filled box
        bool operator==(const Overlay&) const = default;
    };
    using Polyline = std::array<Point, kFreqPoints>;
    // Everything Redraw puts over the static layer, kept so that the next Redraw repaints only
    // where it differs.
    struct Scene {
        bool valid = false;
        int mode = ModeAllCurves;
        int onTop = -1;
        std::array<QRgb, kOutputCount> colors{};
        std::array<bool, kOutputCount> ghostDrawn{};
        std::array<Polyline, kOutputCount> ghosts{};
        std::array<bool, kOutputCount> curveDrawn{};
        std::array<Polyline, kOutputCount> curves{};
        std::vector<Overlay> overlays;
        std::vector<CMeasureLayer::Line> layers;
    };

    bool EnsureLayers();
    void PaintStatic();
    void BuildScene(Scene& scene);
    void CollectGhostCurves(Scene& scene);
    void CollectInputEQ(std::vector<Overlay>& out) const;
    void CollectOutputEQ(std::vector<Overlay>& out) const;
    void CollectCrossover(std::vector<Overlay>& out) const;
    void AddFocusOutline(std::vector<Overlay>& out) const;
    QRect Damage(const Scene& next) const;
    QRect OverlayArea(const Overlay& o) const;
    void PaintScene(const Scene& scene, const QRect& area);
    void PaintOverlays(QPainter& dc, const std::vector<Overlay>& overlays);
    void DrawPolyline(QPainter& dc, const Polyline& line);
    void RedrawSystem();
    // phaseOf: the output whose phase the curve is, or -1 for the sum.
    void DrawSystemCurve(QPainter& dc, const ComplexCurve& curve, bool phase, int phaseOf = -1);
    int SystemPointAt(int x) const;

    CAudio_Data* m_pData = nullptr;
    CAudio_Data* m_pGhost = nullptr;
    int m_nGhostCurves = 0;
    IGraphOwner* m_pOwner = nullptr;
    std::array<CAudio_InData*, kInputCount> m_pInputs{};
    std::array<CAudio_OutData*, kOutputCount> m_pOutputs{};
    CAudio_InData* m_pCurInput = nullptr;
    int m_nCurInput = 0;
    CAudio_OutData* m_pCurOutput = nullptr;
    int m_nCurOutput = 0;
    CEQ* m_pInEQ = nullptr;
    CEQ* m_pOutEQ = nullptr;
    CFilter* m_pCurFilter = nullptr;

    std::array<int, kGridCount> m_nGridX{};
    Rect m_rcClient;
    Rect m_rcPlot;
    int m_bHot = 0;
    int m_bChanged = 0;
    int m_nCurBand = 0;
    int m_nMode = ModeAllCurves;

    bool m_bInit = false;
    QCursor m_hCursor;
    QColor m_crFocus{240, 168, 48};
    bool m_bKeyFocus = false; // the focus came by the keyboard, or keys were used since
    QFont m_fontAxis;
    QFont m_fontMarker;
    QBasicTimer m_timer;
    // Static layer (frame, labels, grid) per size and pixel ratio, and the composed picture.
    QImage m_imgStatic;
    QImage m_imgBuffer;
    qreal m_dLayerRatio = 0.0;
    std::array<QPointF, kFreqPoints> m_aPolyline{};
    Scene m_scene;
    Scene m_next;
    QRect m_rcLastRepaint;
    int m_nStaticPaints = 0;
    bool m_bSystemView = false;
    int m_nSystemInput = 0;
    SystemView m_systemView;
    SystemView m_ghostSystemView;
    int m_nSystemHoverX = -1;
    CMeasureLayer m_MeasureLayer;
    std::array<double, kOutputCount> m_aSystemDelayMs{}; // input and output delay, per output
};
