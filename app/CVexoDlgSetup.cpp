// Creation, skins, places and start-up visibility of the main window's controls.
#include "platform/CDluMap.h"
#include "app/DlgConstants.h"
#include "app/CVexoDlg.h"
#include "app/ControlIds.h"
#include "controls/CGradientProgressCtrl.h"
#include "controls/CNumEdit.h"
#include "controls/CNumSpin.h"
#include "controls/CSLamp.h"
#include "controls/CTransparentStatic.h"
#include "controls/CXPButton.h"
#include "controls/CXPStyleButton.h"
#include "controls/math/StaticTextFlags.h"
#include "platform/SkinBitmaps.h"
#include "model/FieldFormat.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <array>

namespace {

// One channel selection button: its ID, label, three skin face indices and its x place at
// creation.
struct ChannelButton {
    int id;
    const char* text;
    int normal;
    int selected;
    int third;
    int x; // place before the channel configuration moves the outputs
};

// Twelve buttons: inputs A to D, then outputs 1 to 8, placed 80 pixels apart starting at x 30.
constexpr std::array<ChannelButton, 12> kChannelButtons{{
    {ctl::kInputA, "INPUT A", 188, 189, 177, 30},
    {ctl::kInputB, "INPUT B", 188, 189, 188, 110},
    {ctl::kInputC, "INPUT C", 188, 189, 188, 190},
    {ctl::kInputD, "INPUT D", 188, 189, 188, 270},
    {ctl::kOutput1, "OUTPUT 1", 196, 197, 196, 350},
    {ctl::kOutput1 + 1, "OUTPUT 2", 198, 199, 199, 430},
    {ctl::kOutput1 + 2, "OUTPUT 3", 200, 201, 201, 510},
    {ctl::kOutput1 + 3, "OUTPUT 4", 202, 203, 177, 590},
    {ctl::kOutput1 + 4, "OUTPUT 5", 204, 205, 177, 670},
    {ctl::kOutput1 + 5, "OUTPUT 6", 206, 207, 177, 750},
    {ctl::kOutput7, "OUTPUT 7", 208, 209, 177, 830},
    {ctl::kOutput8, "OUTPUT 8", 210, 211, 177, 910},
}};

// Pixel geometry of the bottom strip: channel buttons, the mute/lamp row and the route row.
constexpr int kChannelY = 688;
constexpr int kChannelW = 80;
constexpr int kChannelH = 20;
constexpr int kStripY = 651;
constexpr int kRouteY = 669;
// Width of one output column in the strip.
constexpr int kColumn = 80;
constexpr int kInputCount = 4;
constexpr int kOutputCount = 8;
// The number of outputs ApplyChannelConfig moves into the output column layout.
constexpr int kPlacedOutputs = 6;
// Pixel width cut from a numeric field's place for its spinner.
constexpr int kSpinWidth = 14;

// Template places (dialog units) of the controls of inputs A to D in the bottom strip.
constexpr std::array<int, kInputCount> kInputMuteX{20, 65, 110, 155};
// Each lamp sits 11 dialog units right of its input's mute button.
constexpr std::array<int, kInputCount> kInputLampX{31, 76, 121, 166};
constexpr int kInputStripY = 346;

// Maps output index 0..7 to its button ID: k below 6 gives kOutput1+k, 6 gives kOutput7, anything
// else gives kOutput8.
int OutputButtonId(int k) {
    return k < 6 ? ctl::kOutput1 + k : (k == 6 ? ctl::kOutput7 : ctl::kOutput8);
}

// Inputs are reversed within an output's four IDs, as in RefreshRouteButtons: output 2 with input
// A gives kRouteBase+11.
int RouteId(int output, int input) {
    return ctl::kRouteBase + 4 * output + (3 - input);
}

// Sets the three skin faces a CXPButton takes for its normal, selected and third states.
void SetFaces(CXPButton& b, int normal, int selected, int third) {
    b.SetNormalBitmap(normal);
    b.SetSelectedBitmap(selected);
    b.SetThirdBitmap(third);
}

// Each style sheet names its widget class, so it applies only to widgets of that type.
const QString kTextStyle = QStringLiteral("CTransparentStatic { color: #dce1e8; background: transparent; "
                                          "font-family: 'DejaVu Sans'; font-size: 11px; }");
const QString kValueStyle =
    QStringLiteral("CTransparentStatic { color: #f0a830; background: transparent; "
                   "font-family: 'DejaVu Sans'; font-size: 13px; font-weight: bold; }");
const QString kEditStyle =
    QStringLiteral("QLineEdit { background: #0c0e11; color: #dce1e8; border: 1px solid #3a404a; "
                   "border-radius: 2px; font-family: 'DejaVu Sans'; font-size: 12px; }");
const QString kComboStyle = QStringLiteral(
    "QComboBox { background: #0c0e11; color: #7df2a0; border: 1px solid #3a404a; "
    "border-radius: 2px; font-family: 'DejaVu Sans Mono'; font-size: 12px; padding-left: 2px; }"
    "QComboBox QAbstractItemView { background: #1b1e24; color: #dce1e8; "
    "selection-background-color: #f0a830; selection-color: #101215; }");

// Column x of each EQ band, shared by its frequency, width and gain fields and by its slope box.
constexpr std::array<int, 6> kBandX{40, 196, 360, 522, 685, 836};
// One row per field: the template's bands 4 and 6 sat a pixel or two off their neighbours.
constexpr std::array<int, 6> kQY{561, 561, 561, 561, 561, 561};
// Row of the band gain fields, one value per band as for kQY.
constexpr std::array<int, 6> kGainY{593, 593, 593, 593, 593, 593};

} // namespace

void CVexoDlg::CreateControls() {
    // The order of creation is the stacking order; the status column comes last, and
    // CreateOtherPageFields later stacks deferred fields under its caption.
    CreateChannelStrip();
    CreatePageControls();
    CreateNumericFields();
    CreateStatusColumn();
    m_Graph.setGeometry(21, 54, 860, 382);
    // The graph is registered under its own ID so lookups by ID also reach it.
    m_Controls.Register(ctl::kGraph, m_Graph, QStringLiteral("Response graph"));
}

void CVexoDlg::CreateChannelStrip() {
    for (const ChannelButton& c : kChannelButtons) {
        auto& b = m_Controls.Create<CXPButton>(c.id, QString::fromLatin1(c.text), m_Skins, this);
        b.setText(QString::fromLatin1(c.text));
        SetFaces(b, c.normal, c.selected, c.third);
        b.setGeometry(c.x, kChannelY, kChannelW, kChannelH);
    }
    // Strip sizes are in dialog units and are turned into pixels by CDluMap.
    const QSize muteSize(CDluMap::ToX(9), CDluMap::ToY(9));
    const QSize lampSize(CDluMap::ToX(32), CDluMap::ToY(9));
    const QSize routeSize(CDluMap::ToX(8), CDluMap::ToY(8));
    // Input strip controls are placed in dialog units; output controls below use pixel columns.
    for (int i = 0; i < kInputCount; ++i) {
        const QString name = QStringLiteral("INPUT %1").arg(QChar('A' + i));
        auto& mute = m_Controls.Create<CXPButton>(
            ctl::kMuteFirst + i, QStringLiteral("Mute %1").arg(name), m_Skins, this);
        SetFaces(mute, skin::kStateOff, skin::kStateOn, skin::kStateOn);
        mute.setGeometry(QRect(QPoint(CDluMap::ToX(kInputMuteX[static_cast<std::size_t>(i)]),
                                      CDluMap::ToY(kInputStripY)),
                               muteSize));
        auto& lamp = m_Controls.Create<CSLamp>(
            ctl::kLampFirst + i, QStringLiteral("Level %1").arg(name), this);
        lamp.setGeometry(QRect(QPoint(CDluMap::ToX(kInputLampX[static_cast<std::size_t>(i)]),
                                      CDluMap::ToY(kInputStripY)),
                               lampSize));
        // m_Meter holds the input lamps at 0..3 and the output lamps at 4..11.
        m_Meter[static_cast<std::size_t>(i)] = &lamp;
    }
    static constexpr std::array<std::array<int, 2>, kInputCount> kRouteFaces{
        {{skin::kRouteA, skin::kRouteALit},
         {skin::kRouteB, skin::kRouteBLit},
         {skin::kRouteC, skin::kRouteCLit},
         {skin::kRouteD, skin::kRouteDLit}}};
    for (int k = 0; k < kOutputCount; ++k) {
        const QString name = QStringLiteral("OUTPUT %1").arg(k + 1);
        // For output k=2, x is 350: mute at 353, lamp at 374, route buttons at 370, 395, 420 and
        // 445.
        const int x = 190 + kColumn * k;
        auto& mute = m_Controls.Create<CXPButton>(
            ctl::kMuteOutFirst + k, QStringLiteral("Mute %1").arg(name), m_Skins, this);
        SetFaces(mute, skin::kStateOff, skin::kStateOn, skin::kStateOn);
        mute.setGeometry(QRect(QPoint(x + 3, kStripY), muteSize));
        auto& lamp = m_Controls.Create<CSLamp>(
            ctl::kLampOutFirst + k, QStringLiteral("Level %1").arg(name), this);
        lamp.setGeometry(QRect(QPoint(x + 24, kStripY), lampSize));
        m_Meter[static_cast<std::size_t>(kInputCount + k)] = &lamp;
        for (int in = 0; in < kInputCount; ++in) {
            const auto& faces = kRouteFaces[static_cast<std::size_t>(in)];
            auto& route = m_Controls.Create<CXPButton>(
                RouteId(k, in),
                QStringLiteral("Route input %1 to %2").arg(QChar('A' + in)).arg(name), m_Skins,
                this);
            // Output 1's B button keeps its lit face as third bitmap.
            const int third = (k == 0 && in == 1) ? skin::kRouteBLit : faces[0];
            // Unselected and selected faces come from the input's row of kRouteFaces.
            SetFaces(route, faces[0], faces[1], third);
            route.setGeometry(QRect(QPoint(x + 20 + 25 * in, kRouteY), routeSize));
        }
    }
}

void CVexoDlg::CreatePageControls() {
    // One page control: ID, label, three faces, pixel place and accessible name.
    struct PageButton {
        int id;
        const char* text;
        int normal;
        int selected;
        int third;
        QRect place;
        const char* name;
    };
    using namespace skin;
    // Created in this order. The fader place entry becomes a label rather than a button.
    const std::array<PageButton, 18> kButtons{{
        {ctl::kHpfFamily,
         "XOVERHPF",
         kTextButton,
         kTextButton,
         kTextButton,
         {362, 530, 136, 20},
         "High-pass family"},
        {ctl::kHpfSlope,
         "XOHDB",
         kTextButton,
         kTextButton,
         kTextButton,
         {362, 606, 136, 20},
         "High-pass slope"},
        {ctl::kLpfFamily,
         "XOVERLPF",
         kTextButton,
         kTextButton,
         kTextButton,
         {534, 530, 136, 20},
         "Low-pass family"},
        {ctl::kLpfSlope,
         "XOLDB",
         kTextButton,
         kTextButton,
         kTextButton,
         {534, 606, 136, 20},
         "Low-pass slope"},
        {ctl::kPolarity,
         "POL",
         kTextButton,
         kTextButton,
         kTextButton,
         {188, 608, 136, 20},
         "Polarity"},
        {ctl::kDelayUnit,
         "ms",
         kTextButton,
         kTextButton,
         kTextButton,
         {290, 519, 50, 20},
         "Delay unit"},
        {ctl::kHpfEnable, "", kStateOn, kStateOff, kStateOn, {477, 636, 20, 16}, "High-pass on"},
        {ctl::kLpfEnable, "", kStateOn, kStateOff, kStateOn, {644, 636, 20, 16}, "Low-pass on"},
        {ctl::kRouteInA,
         "",
         kRouteUnlit,
         kRouteLitA,
         kRouteLitA,
         {925, 516, 20, 16},
         "Route input A"},
        {ctl::kRouteInC,
         "",
         kRouteUnlit,
         kRouteLitA,
         kRouteLitA,
         {925, 578, 20, 16},
         "Route input C"},
        {ctl::kRouteInB,
         "",
         kRouteUnlit,
         kRouteLitB,
         kRouteLitB,
         {925, 547, 20, 16},
         "Route input B"},
        {ctl::kRouteInD,
         "",
         kRouteUnlit,
         kRouteLitB,
         kRouteLitB,
         {925, 611, 20, 16},
         "Route input D"},
        {ctl::kModeA, "", kStateOn, kStateOff, kStateOn, {425, 518, 20, 16}, "Mode 0"},
        {ctl::kModeB, "", kStateOn, kStateOff, kStateOn, {426, 548, 20, 16}, "Mode 1"},
        {ctl::kInputOn, "", kStateOff, kStateOn, kStateOff, {427, 600, 20, 16}, "Input on"},
        {ctl::kOutputOn, "", kStateOff, kStateOn, kStateOn, {947, 635, 20, 16}, "Output on"},
        {ctl::kPageButton,
         "",
         kPageNormal,
         kPageSelected,
         kPageSelected,
         {992, 530, 22, 96},
         "Equaliser page"},
        {ctl::kFaderPlace, "", 0, 0, 0, {99, 490, 26, 120}, "Fader place"},
    }};
    for (const PageButton& pb : kButtons) {
        // The fader place is a disabled label whose geometry marks where CreateFader puts the
        // fader.
        if (pb.id == ctl::kFaderPlace) {
            auto& place = m_Controls.Create<QLabel>(pb.id, QString::fromLatin1(pb.name), this);
            place.setGeometry(pb.place);
            place.setEnabled(false);
            continue;
        }
        // Any other entry becomes a skinned button with its text, faces and place.
        auto& b = m_Controls.Create<CXPButton>(pb.id, QString::fromLatin1(pb.name), m_Skins, this);
        b.setText(QString::fromLatin1(pb.text));
        SetFaces(b, pb.normal, pb.selected, pb.third);
        b.setGeometry(pb.place);
    }

    // Pixel columns of each band's type button, shape indicator and bypass button.
    static constexpr std::array<int, 6> kTypeX{30, 185, 350, 510, 675, 825};
    static constexpr std::array<int, 6> kIndicatorX{116, 272, 435, 598, 761, 911};
    static constexpr std::array<int, 6> kBypassX{90, 248, 410, 572, 734, 889};
    // Bands are numbered from 1 in names; band k uses kBandTypeFirst+k, kBandIndicatorFirst+k and
    // kBandBypass[k].
    for (std::size_t k = 0; k < kTypeX.size(); ++k) {
        const int band = static_cast<int>(k) + 1;
        auto& type = m_Controls.Create<CXPButton>(
            ctl::kBandTypeFirst + static_cast<int>(k), QStringLiteral("Band %1 type").arg(band),
            m_Skins, this);
        type.setText(QStringLiteral("Parametric"));
        SetFaces(type, kTextButton, kTextButton, kTextButton);
        type.setGeometry(kTypeX[k], 494, 137, 20);
        auto& indicator = m_Controls.Create<CXPButton>(
            ctl::kBandIndicatorFirst + static_cast<int>(k),
            QStringLiteral("Band %1 shape").arg(band), m_Skins, this);
        SetFaces(indicator, kBandShelf, kBandPeak, kBandPeak);
        indicator.setGeometry(kIndicatorX[k], 563, 37, 18);
        // The indicator only shows a band's shape, so it keeps the normal cursor.
        indicator.SetHandCursor(false);
        auto& bypass = m_Controls.Create<CXPStyleButton>(
            ctl::kBandBypass[k], QStringLiteral("Band %1 bypass").arg(band), this);
        bypass.setText(QStringLiteral("Bypass"));
        // All six alike: the template's 20-pixel first button stood out of the row.
        bypass.setGeometry(kBypassX[k], 618, 70, 24);
    }

    struct HoverButton {
        int id;
        const char* text;
        int x;
        int y;
        int w;
        int h;
    };
    // Stage, status and file buttons, placed in dialog units through CDluMap::ToRect.
    static constexpr std::array<HoverButton, 12> kHover{{
        {ctl::kStageInEq, "In_EQ", 14, 11, 40, 16},
        {ctl::kStageOutGain, "Out_Gain", 58, 11, 40, 16},
        {ctl::kStageOutEq, "Out_EQ", 103, 11, 40, 16},
        {ctl::kStageOutXover, "Out_XOver", 149, 11, 40, 16},
        {ctl::kConnection, "Connection", 516, 74, 51, 12},
        {ctl::kProgram, "Program", 516, 110, 51, 12},
        {ctl::kCopy, "Copy", 516, 130, 51, 12},
        {ctl::kDevice, "Device", 516, 150, 51, 12},
        {ctl::kOpenFile, "OpenFile", 458, 279, 51, 12},
        {ctl::kSaveFile, "SaveFile", 456, 247, 51, 12},
        {ctl::kDisplay, "Display", 456, 263, 51, 12},
        {ctl::kInterface, "Interface", 455, 230, 51, 12},
    }};
    for (const HoverButton& h : kHover) {
        auto& b = m_Controls.Create<CXPStyleButton>(h.id, QString::fromLatin1(h.text), this);
        b.setText(QString::fromLatin1(h.text));
        b.setGeometry(CDluMap::ToRect(h.x, h.y, h.w, h.h));
    }
    // The Display button starts disabled; SetupControls also hides it.
    EnableItem(ctl::kDisplay, false);
    // Curve buttons are placed 42 pixels apart from x 715; ApplyChannelConfig keeps the first
    // kShownOutputs and hides the rest.
    for (int k = 0; k < kOutputCount; ++k) {
        auto& b = m_Controls.Create<CXPStyleButton>(
            ctl::kCurveFirst + k, QStringLiteral("Curve of output %1").arg(k + 1), this);
        b.setText(QString::number(k + 1));
        b.setGeometry(QRect(QPoint(715 + 42 * k, 20), QSize(CDluMap::ToX(23), CDluMap::ToY(16))));
    }
}

// The numeric fields in the order they were always created (their stacking order).
const std::vector<CVexoDlg::NumericField>& CVexoDlg::NumericFields() {
    // Built once. Each entry gives the edit and spinner IDs, the spinner range, the step, the
    // format kind, the pixel place and the name.
    static const std::vector<NumericField> kFields = [] {
        std::vector<NumericField> fields{
            {ctl::kGainEdit, ctl::kGainSpin, 0, 240, 0.1, kFormatSigned, {70, 622, 56, 16}, "Gain"},
            {ctl::kDelayEdit,
             ctl::kDelaySpin,
             0,
             2555,
             1.0,
             kFormatDelayMs,
             {187, 521, 98, 18},
             "Delay"},
            {ctl::kHpfFreqEdit,
             ctl::kHpfFreqSpin,
             0,
             240,
             1.0,
             kFormatHighPassFreq,
             {398, 567, 82, 20},
             "High-pass frequency"},
            {ctl::kLpfFreqEdit,
             ctl::kLpfFreqSpin,
             0,
             240,
             1.0,
             kFormatLowPassFreq,
             {566, 568, 82, 20},
             "Low-pass frequency"},
            {ctl::kThresholdEdit,
             ctl::kThresholdSpin,
             0,
             80,
             0.5,
             kFormatSigned,
             {725, 527, 103, 20},
             "Limiter threshold"},
            {ctl::kAttackEdit,
             ctl::kAttackSpin,
             0,
             kAttackPositionMax,
             1.0,
             kFormatAttack,
             {725, 570, 103, 20},
             "Limiter attack"},
            {ctl::kReleaseEdit,
             ctl::kReleaseSpin,
             0,
             5,
             1.0,
             kFormatOwnerText,
             {725, 617, 103, 20},
             "Limiter release"},
        };
        // Each band adds three fields at base..base+5: frequency (base, base+1), Q (base+2,
        // base+3) and gain (base+4, base+5).
        for (std::size_t k = 0; k < kBandX.size(); ++k) {
            const int base = ctl::kBandFieldBase + ctl::kBandFieldStride * static_cast<int>(k);
            fields.push_back({base,
                              base + 1,
                              0,
                              240,
                              1.0,
                              kFormatEqFreq,
                              {kBandX[k], 524, 75, 20},
                              "Band frequency"});
            fields.push_back(
                {base + 2, base + 3, 0, 59, 1.0, kFormatQ, {kBandX[k], kQY[k], 75, 20}, "Band Q"});
            fields.push_back({base + 4,
                              base + 5,
                              0,
                              400,
                              0.1,
                              kFormatSigned,
                              {kBandX[k], kGainY[k], 75, 20},
                              "Band gain"});
        }
        return fields;
    }();
    return kFields;
}

// Only the delay edit and spinner are created at start-up; every other numeric field is deferred.
bool CVexoDlg::IsStartPageField(int id) {
    return id == ctl::kDelayEdit || id == ctl::kDelaySpin;
}

void CVexoDlg::CreateNumericField(const NumericField& f) {
    auto& edit = m_Controls.Create<CNumEdit>(f.edit, QString::fromLatin1(f.name), this);
    edit.SetKind(f.kind);
    edit.SetStep(f.step);
    // The edit loses the spinner's width on the right. For place {187, 521, 98, 18}, the edit
    // spans x 187..270 and the spinner starts at 187+97+1-14 = 271.
    edit.setGeometry(f.place.adjusted(0, 0, -kSpinWidth, 0));
    // The release field shows text set by its owner, so it cannot be typed into.
    edit.setReadOnly(f.kind == kFormatOwnerText);
    auto& spin = m_Controls.Create<CNumSpin>(
        f.spin, QStringLiteral("%1 spinner").arg(QString::fromLatin1(f.name)), this);
    spin.setGeometry(f.place.right() + 1 - kSpinWidth, f.place.top(), kSpinWidth, f.place.height());
    spin.SetBuddy(&edit);
    spin.SetRange32(f.min, f.max);
    // Every field starts at its minimum until a page loader sets it.
    spin.SetPos(f.min);
}

void CVexoDlg::CreateNumericFields() {
    // The start page's own fields now; those of the other pages, with the slope boxes, once
    // the window has been painted or at their first use.
    std::vector<int> later;
    for (const NumericField& f : NumericFields()) {
        if (IsStartPageField(f.edit)) {
            CreateNumericField(f);
        } else {
            later.push_back(f.edit);
            later.push_back(f.spin);
        }
    }
    // The slope boxes are deferred along with the fields, so they are created in the same
    // callback.
    later.insert(later.end(), ctl::kBandSlopeBox.begin(), ctl::kBandSlopeBox.end());
    m_Controls.Defer(std::move(later), [this] {
        // The fields are created before they are named; the callback runs both in that order.
        CreateOtherPageFields();
        NameFields();
    });
}

void CVexoDlg::CreateOtherPageFields() {
    std::vector<int> created;
    // Slope boxes are created first, then the numeric fields.
    for (std::size_t k = 0; k < ctl::kBandSlopeBox.size(); ++k) {
        auto& combo = m_Controls.Create<QComboBox>(
            ctl::kBandSlopeBox[k], QStringLiteral("Band %1 shelf slope").arg(k + 1), this);
        combo.addItems({QStringLiteral("     6"), QStringLiteral("     12")});
        combo.setStyleSheet(kComboStyle);
        combo.setFocusPolicy(Qt::ClickFocus);
        // The band's slope box shares its width field's place.
        combo.setGeometry(kBandX[k], kQY[k], 75, 20);
        created.push_back(ctl::kBandSlopeBox[k]);
    }
    for (const NumericField& f : NumericFields()) {
        // Start-page fields already exist and are only added to the list, so they keep their place
        // in stacking and tab order.
        if (!IsStartPageField(f.edit))
            CreateNumericField(f);
        created.push_back(f.edit);
        created.push_back(f.spin);
    }
    // Stacked and in the focus chain where they always were: after the page controls, before
    // the status column.
    QWidget* const statusColumn = GetDlgItem(ctl::kDeviceIdCaption);
    // The tab chain carries on from the last curve button.
    QWidget* previous = GetDlgItem(ctl::kCurveFirst + kOutputCount - 1);
    for (const int id : created) {
        QWidget* control = GetDlgItem(id);
        control->stackUnder(statusColumn);
        QWidget::setTabOrder(previous, control);
        previous = control;
        // Start-page fields are neither routed again nor hidden here.
        if (IsStartPageField(id))
            continue;
        RouteNotifications(*control);
        // Every page's own controls start hidden; ShowItem of the page shown decides.
        control->hide();
    }
}

void CVexoDlg::CreateStatusColumn() {
    // One status column label: ID, initial text, dialog-unit place and name.
    struct Text {
        int id;
        const char* text;
        int x;
        int y;
        const char* name;
    };
    static constexpr std::array<Text, 4> kTexts{{
        {ctl::kDeviceIdCaption, "Device ID", 516, 46, "Device ID"},
        {ctl::kDeviceIdValue, "NULL", 515, 59, "Device ID value"},
        {ctl::kProgramNameCaption, "Program Name", 516, 168, "Program Name"},
        {ctl::kProgramId, "", 516, 202, "Program ID"},
    }};
    for (const Text& t : kTexts) {
        auto& label =
            m_Controls.Create<CTransparentStatic>(t.id, QString::fromLatin1(t.name), this);
        label.setText(QString::fromLatin1(t.text));
        label.setGeometry(CDluMap::ToRect(t.x, t.y, 51, 10));
        // Only the device ID value uses the highlighted value style.
        label.setStyleSheet(t.id == ctl::kDeviceIdValue ? kValueStyle : kTextStyle);
        label.SetStaticStyle(StaticTextFlags::kLeftNoWordWrap | StaticTextFlags::kCenterImage);
    }
    auto& progress =
        m_Controls.Create<CGradientProgressCtrl>(ctl::kProgress, QStringLiteral("Progress"), this);
    progress.setGeometry(CDluMap::ToRect(516, 94, 50, 10));

    auto& name =
        m_Controls.Create<QLineEdit>(ctl::kProgramName, QStringLiteral("Program name"), this);
    QRect place = CDluMap::ToRect(516, 183, 60, 12);
    // Keep the field inside the status column rather than against the window's edge.
    place.setWidth(std::min(place.width(), CDluMap::ToX(51)));
    name.setGeometry(place);
    name.setReadOnly(true);
    name.setAlignment(Qt::AlignCenter);
    // The program name field accepts at most kProgramNameChars characters.
    name.setMaxLength(kProgramNameChars);
    name.setStyleSheet(kEditStyle);
    name.setFocusPolicy(Qt::ClickFocus);
}

void CVexoDlg::SetupControls() {
    WithItem<CGradientProgressCtrl>(ctl::kProgress, [](CGradientProgressCtrl& progress) {
        // The bar runs from 0 to kTransferSteps and starts empty; LimitProgressRange and
        // SetProgressRange change the range later per transfer.
        progress.SetRange(0, kTransferSteps);
        progress.SetStartColor(0x0000FF);
        progress.SetEndColor(0xFF0000);
        progress.SetPos(0);
    });

    // Band shape indicators start hidden, although they belong to the EQ group.
    for (int k = 0; k < 6; ++k)
        ShowItem(ctl::kBandIndicatorFirst + k, false);
    for (const int id : {ctl::kOpenFile, ctl::kSaveFile, ctl::kInterface, ctl::kDisplay})
        ShowItem(id, false);

    // Every lamp among the registered controls gets its segments set up.
    for (const int id : m_Controls.Ids())
        if (auto* lamp = qobject_cast<CSLamp*>(GetDlgItem(id)))
            lamp->InitSegments();

    // Each curve button takes its output's colour when pressed and starts down.
    for (int k = 0; k < kOutputCount; ++k) {
        const ColorRef colour = m_Data.GetOut(k).GetColor();
        WithItem<CXPStyleButton>(ctl::kCurveFirst + k, [colour](CXPStyleButton& curve) {
            curve.SetColoredMode(1); // white text
            curve.SetDownColor(colour);
            curve.SetDown(1);
        });
    }
    for (const int id :
         {ctl::kStageInEq, ctl::kStageOutEq, ctl::kStageOutGain, ctl::kStageOutXover}) {
        WithItem<CXPStyleButton>(id, [](CXPStyleButton& stage) {
            stage.SetColoredMode(1); // white text
            stage.SetDown(1);
        });
    }

    // Every page's own controls start hidden; the page shown decides.
    for (const auto* group : {&InputMainGroup(), &OutputMainGroup(), &EqGroup(), &HiddenForGood()})
        for (const int id : *group)
            if (!m_Controls.IsDeferred(id)) // created hidden
                ShowItem(id, false);
    SetButtonSelected(ctl::kPolarity, true);
    // Runs last, so its moves and hiding override the layout above.
    ApplyChannelConfig();
}

void CVexoDlg::ApplyChannelConfig() {
    static constexpr std::array<int, kShownOutputs> kCurveX{715, 757, 799, 841};
    for (int k = 0; k < kOutputCount; ++k) {
        // The first kShownOutputs curve buttons are moved to fixed columns; the others are hidden
        // and their curves switched off in the data.
        if (k < kShownOutputs) {
            MoveItem(ctl::kCurveFirst + k, kCurveX[static_cast<std::size_t>(k)], 20);
        } else {
            ShowItem(ctl::kCurveFirst + k, false);
            m_Data.GetOut(k).SetCurveVisible(0);
        }
    }
    // Inputs C and D lose their channel button, mute and lamp.
    for (const int i : {2, 3}) {
        ShowItem(i == 2 ? ctl::kInputC : ctl::kInputD, false);
        ShowItem(ctl::kMuteFirst + i, false);
        ShowItem(ctl::kLampFirst + i, false);
    }
    // Outputs 0..5 move to 190+80k; only their A and B route buttons stay visible, at x+20 and
    // x+45.
    for (int k = 0; k < kPlacedOutputs; ++k) {
        const int x = 190 + kColumn * k;
        MoveItem(OutputButtonId(k), x, kChannelY);
        MoveItem(ctl::kMuteOutFirst + k, x + 3, kStripY);
        MoveItem(ctl::kLampOutFirst + k, x + 24, kStripY);
        MoveItem(RouteId(k, 0), x + 20, kRouteY);
        MoveItem(RouteId(k, 1), x + 45, kRouteY);
        ShowItem(RouteId(k, 2), false);
        ShowItem(RouteId(k, 3), false);
    }
    // Outputs from kShownOutputs onward lose their button, mute, lamp and all four route buttons.
    for (int k = kShownOutputs; k < kOutputCount; ++k) {
        ShowItem(OutputButtonId(k), false);
        ShowItem(ctl::kMuteOutFirst + k, false);
        ShowItem(ctl::kLampOutFirst + k, false);
        for (int in = 0; in < kInputCount; ++in)
            ShowItem(RouteId(k, in), false);
    }
}
