// Channel and page selection of the main window, and loading the shown channel's values.
#include "app/CVexoDlg.h"
#include "app/DlgConstants.h"
#include "app/ControlIds.h"
#include "controls/CNumEdit.h"
#include "controls/CNumSpin.h"
#include "controls/CXPButton.h"
#include "controls/CXPStyleButton.h"
#include "controls/CXScrollBar.h"
#include "platform/CNotify.h"

#include <QComboBox>

#include <algorithm>
#include <array>
#include <cassert>

namespace {

// Index n of ChooseInput picks the button at position n.
constexpr std::array<int, 4> kInputButtons{ctl::kInputA, ctl::kInputB, ctl::kInputC, ctl::kInputD};
// Outputs 1 to 6 use consecutive IDs from kOutput1; outputs 7 and 8 have IDs of their own.
constexpr std::array<int, 8> kOutputButtons{ctl::kOutput1,     ctl::kOutput1 + 1, ctl::kOutput1 + 2,
                                            ctl::kOutput1 + 3, ctl::kOutput1 + 4, ctl::kOutput1 + 5,
                                            ctl::kOutput7,     ctl::kOutput8};
// The page button's place on either main page; MovePageButton switches between this and the EQ
// page place below.
constexpr QRect kPageButtonMain(992, 530, 22, 96);
constexpr QRect kPageButtonEq(992, 460, 22, 87);
constexpr QRect kFaderPlace(99, 490, 26, 120);
constexpr ColorRef kFaderThumbColour = 255;
// Upper bound for the input delay shown; ShowInputValues clamps to 0..kMaxDelay.
constexpr int kMaxDelay = 2555;

// Maps filter families 0..2 to their labels; any other value gives nullptr, and the caller then
// leaves the label as it was.
const char* FamilyText(int family) {
    static constexpr std::array<const char*, 3> kText{"Lin-Ril", "Bessel", "ButterW"};
    return family >= 0 && family < 3 ? kText[static_cast<std::size_t>(family)] : nullptr;
}

// Maps slopes 0..3 to their labels; out-of-range values give nullptr in the same way.
const char* SlopeText(int slope) {
    static constexpr std::array<const char*, 4> kText{"12dB", "18dB", "24dB", "48dB"};
    return slope >= 0 && slope < 4 ? kText[static_cast<std::size_t>(slope)] : nullptr;
}

} // namespace

// Each group is built once as a function-local static; the Show and Hide page methods and
// SetupControls walk these lists.
const std::vector<int>& CVexoDlg::InputMainGroup() {
    static const std::vector<int> ids{ctl::kDelayEdit, ctl::kDelaySpin, ctl::kDelayUnit,
                                      ctl::kPolarity};
    return ids;
}

const std::vector<int>& CVexoDlg::OutputMainGroup() {
    static const std::vector<int> ids{
        ctl::kGainEdit,    ctl::kGainSpin,    ctl::kDelayUnit,     ctl::kDelayEdit,
        ctl::kDelaySpin,   ctl::kPolarity,    ctl::kHpfFamily,     ctl::kHpfSlope,
        ctl::kHpfFreqEdit, ctl::kHpfFreqSpin, ctl::kLpfFamily,     ctl::kLpfSlope,
        ctl::kLpfFreqEdit, ctl::kLpfFreqSpin, ctl::kThresholdEdit, ctl::kThresholdSpin,
        ctl::kAttackEdit,  ctl::kAttackSpin,  ctl::kReleaseEdit,   ctl::kReleaseSpin,
        ctl::kRouteInA,    ctl::kRouteInB};
    return ids;
}

const std::vector<int>& CVexoDlg::EqGroup() {
    // For each of six bands this adds the indicator and type button, then every ID in the band
    // field block (six strides), then the slope boxes and bypass buttons.
    static const std::vector<int> ids = [] {
        std::vector<int> v;
        for (int k = 0; k < 6; ++k) {
            v.push_back(ctl::kBandIndicatorFirst + k);
            v.push_back(ctl::kBandTypeFirst + k);
        }
        for (int id = ctl::kBandFieldBase; id < ctl::kBandFieldBase + 6 * ctl::kBandFieldStride;
             ++id)
            v.push_back(id);
        v.insert(v.end(), ctl::kBandSlopeBox.begin(), ctl::kBandSlopeBox.end());
        v.insert(v.end(), ctl::kBandBypass.begin(), ctl::kBandBypass.end());
        return v;
    }();
    return ids;
}

// These IDs are hidden at setup and by the Hide page methods; no Show page method here shows them.
const std::vector<int>& CVexoDlg::HiddenForGood() {
    static const std::vector<int> ids{ctl::kModeA,    ctl::kModeB,     ctl::kInputOn,
                                      ctl::kOutputOn, ctl::kHpfEnable, ctl::kLpfEnable,
                                      ctl::kRouteInC, ctl::kRouteInD};
    return ids;
}

// Keeps at most one CXPButton selected: the new one is selected first and the previous one is
// cleared. An ID with no such button changes nothing.
void CVexoDlg::SelectButton(int id) {
    auto* button = GetDlgItemAs<CXPButton>(id);
    if (button == nullptr)
        return;
    button->SetSelected(1);
    if (m_pSelButton != nullptr && m_pSelButton != button)
        m_pSelButton->SetSelected(0);
    m_pSelButton = button;
}

void CVexoDlg::SetButtonSelected(int id, bool selected) {
    if (auto* button = GetDlgItemAs<CXPButton>(id))
        button->SetSelected(selected ? 1 : 0);
}

void CVexoDlg::MovePageButton(const QRect& place) {
    MoveItem(ctl::kPageButton, place.x(), place.y(), place.width(), place.height());
}

void CVexoDlg::SetSpinPos(int spinId, int pos) {
    // A program file or the processor may hold values beyond a field's scale: the field shows
    // its end rather than an error box.
    if (auto* spin = GetDlgItemAs<CNumSpin>(spinId)) {
        int lo = 0;
        int hi = 0;
        spin->GetRange32(lo, hi);
        // The range may come back reversed, so min and max order the bounds first and keep clamp's
        // lo <= hi rule; with range 240..0, a position of 300 becomes 240.
        spin->SetPos(std::clamp(pos, std::min(lo, hi), std::max(lo, hi)));
    }
}

void CVexoDlg::ChooseInput(int n) {
    // Exactly one of the input and output page flags must be set.
    assert(m_bInputPage + m_bOutputPage == 1);
    if (n < 0 || n >= static_cast<int>(kInputButtons.size()))
        return;
    const int button = kInputButtons[static_cast<std::size_t>(n)];
    // Choosing the input already shown does nothing.
    if (m_bInputPage != 0 && m_nCurIn == n)
        return;
    const bool fromOutput = m_bOutputPage != 0;
    if (fromOutput) {
        m_bInputPage = 1;
        m_bOutputPage = 0;
        // The input main page is swapped in only when the EQ page is not showing; otherwise the EQ
        // page stays and is reloaded with the input's bands below.
        if (m_bEqPage == 0) {
            HideOutputPage();
            ShowInputPage();
            update();
        }
    }
    SelectButton(button);
    m_nCurIn = n;
    if (m_bEqPage != 0) {
        ShowInputEq();
    } else {
        ShowInputValues();
    }
    m_Graph.SelectInput(n);
    // The system view shows the input chosen last.
    m_Graph.SetSystemInput(n);
    // The graph mode changes only when coming from the output side; switching between inputs keeps
    // the current mode.
    if (fromOutput)
        m_Graph.SetMode(m_bEqPage != 0 ? CFStatic::ModeInputEQ : CFStatic::ModeAllCurves);
}

void CVexoDlg::ChooseOutput(int n) {
    assert(m_bInputPage + m_bOutputPage == 1);
    if (n < 0 || n >= static_cast<int>(kOutputButtons.size()))
        return;
    const int button = kOutputButtons[static_cast<std::size_t>(n)];
    // Choosing the output already shown does nothing.
    if (m_bOutputPage != 0 && m_nCurOut == n)
        return;
    const bool fromInput = m_bInputPage != 0;
    if (fromInput) {
        m_bInputPage = 0;
        m_bOutputPage = 1;
        if (m_bEqPage == 0) {
            HideInputPage();
            ShowOutputPage();
            update();
        }
    }
    SelectButton(button);
    m_nCurOut = n;
    if (m_bEqPage != 0) {
        ShowOutputEq();
    } else {
        ShowOutputValues();
    }
    m_Graph.SelectOutput(n);
    // As with inputs, the graph mode changes only when crossing from the input side.
    if (fromInput)
        m_Graph.SetMode(m_bEqPage != 0 ? CFStatic::ModeOutputEQ : CFStatic::ModeCrossover);
}

void CVexoDlg::ToggleEqPage() {
    assert(m_bInputPage + m_bOutputPage == 1);
    // Leaving the EQ page: the main page of the current side comes back, its values are reloaded,
    // and the graph returns to that side's main mode.
    if (m_bEqPage != 0) {
        m_bEqPage = 0;
        HideEqPage();
        SetButtonSelected(ctl::kPageButton, false);
        if (m_bInputPage != 0) {
            ShowInputPage();
            update();
            ShowInputValues();
            m_Graph.SetMode(CFStatic::ModeAllCurves);
        } else {
            ShowOutputPage();
            update();
            ShowOutputValues();
            m_Graph.SetMode(CFStatic::ModeCrossover);
        }
        return;
    }
    // Entering the EQ page: the current side's main page is hidden before the EQ group is shown
    // and loaded.
    m_bEqPage = 1;
    SetButtonSelected(ctl::kPageButton, true);
    update();
    if (m_bInputPage != 0) {
        HideInputPage();
        ShowEqPage();
        ShowInputEq();
        m_Graph.SetMode(CFStatic::ModeInputEQ);
    } else {
        HideOutputPage();
        ShowEqPage();
        ShowOutputEq();
        m_Graph.SetMode(CFStatic::ModeOutputEQ);
    }
    update();
}

void CVexoDlg::ShowInputPage() {
    for (const int id : InputMainGroup())
        ShowItem(id, true);
    MovePageButton(kPageButtonMain);
}

void CVexoDlg::HideInputPage() {
    for (const int id : InputMainGroup())
        ShowItem(id, false);
    for (const int id : {ctl::kModeA, ctl::kModeB, ctl::kInputOn})
        ShowItem(id, false);
}

void CVexoDlg::ShowOutputPage() {
    for (const int id : OutputMainGroup())
        ShowItem(id, true);
    // Route buttons C and D belong to the output group's neighbours but stay hidden on this page.
    ShowItem(ctl::kRouteInC, false);
    ShowItem(ctl::kRouteInD, false);
    CreateFader();
    MovePageButton(kPageButtonMain);
}

// The fader lives only while the output main page is shown, in the place its placeholder marks,
// under the gain field's ID.
void CVexoDlg::CreateFader() {
    // A new fader is made each time the output page is shown. If CreateFromStatic fails, the new
    // fader is dropped and m_pFader is left as it was.
    auto fader = std::make_unique<CXScrollBar>(m_Skins);
    fader->setObjectName(QStringLiteral("ctrl%1").arg(ctl::kGainEdit));
    NameFader(*fader);
    if (!fader->CreateFromStatic(*this, GetDlgItem(ctl::kFaderPlace)))
        return;
    CXScrollBar* raw = fader.get();
    connect(raw, &CXScrollBar::VScroll, this, [this, raw](int, int code, int pos) {
        // A fader already taken out with its page may still be unwinding a timer tick.
        if (!CNotify::IsRetired(*raw))
            OnVScroll(code, pos, *raw);
    });
    // The scale runs 0..kGainPositions; ShowOutputValues sets the position to kGainPositions minus
    // the gain, so gain 0 sits at the far end.
    fader->SetRange(0, kGainPositions, true);
    fader->SetThumbColor(kFaderThumbColour);
    fader->setGeometry(kFaderPlace);
    // Resetting with the new fader destroys any fader held before.
    m_pFader.reset(fader.release());
}

void CVexoDlg::HideOutputPage() {
    for (const int id : OutputMainGroup())
        ShowItem(id, false);
    for (const int id :
         {ctl::kOutputOn, ctl::kHpfEnable, ctl::kLpfEnable, ctl::kRouteInC, ctl::kRouteInD})
        ShowItem(id, false);
    // The fader is destroyed with its page; the IsRetired check in its VScroll handler covers
    // ticks that arrive afterwards.
    m_pFader.reset();
}

void CVexoDlg::ShowEqPage() {
    // Which of a band's width field and slope box shows is the loaders' choice.
    for (const int id : EqGroup())
        ShowItem(id, true);
    MovePageButton(kPageButtonEq);
}

void CVexoDlg::HideEqPage() {
    for (const int id : EqGroup())
        ShowItem(id, false);
    MovePageButton(kPageButtonMain);
}

void CVexoDlg::ShowInputValues() {
    // m_pCurIn and m_Shown keep the shown input and a copy of its values for later handlers.
    m_pCurIn = &m_Data.GetIn(m_nCurIn);
    m_Shown.on = m_pCurIn->GetOn();
    m_Shown.mode = m_pCurIn->GetMode();
    m_Shown.polarity = m_pCurIn->GetPolarity();
    // A program file can hold any delay: the field shows the longest delay it has.
    m_Shown.delay = std::clamp(m_pCurIn->GetDelay(), 0, kMaxDelay);
    SetButtonSelected(ctl::kInputOn, m_Shown.on != 0);
    SetButtonSelected(ctl::kModeA, m_Shown.mode == 0);
    SetButtonSelected(ctl::kModeB, m_Shown.mode != 0);
    SetItemText(ctl::kPolarity,
                m_Shown.polarity != 0 ? QStringLiteral("POL+") : QStringLiteral("POL--"));
    SetSpinPos(ctl::kDelaySpin, m_Shown.delay);
    RefreshMuteButtons();
    RefreshRouteButtons();
}

void CVexoDlg::ShowOutputValues() {
    m_pCurOut = &m_Data.GetOut(m_nCurOut);
    // The stored gain is clamped to the fader's scale, and the fader is set inverted: gain 10
    // becomes position kGainPositions - 10.
    m_Shown.gain = std::clamp(static_cast<int>(m_pCurOut->GetGain()), 0, kGainPositions);
    if (m_pFader)
        m_pFader->SetPos(kGainPositions - m_Shown.gain, true);
    SetSpinPos(ctl::kGainSpin, m_Shown.gain);
    m_Shown.delay = m_pCurOut->GetDelay();
    SetSpinPos(ctl::kDelaySpin, m_Shown.delay);
    m_Shown.polarity = m_pCurOut->GetPolarity();
    SetItemText(ctl::kPolarity,
                m_Shown.polarity != 0 ? QStringLiteral("POL+") : QStringLiteral("POL--"));
    m_Shown.route = m_pCurOut->GetRoute();
    // Bit n of the route mask drives kRouteButtons[n].
    for (std::size_t in = 0; in < kRouteButtons.size(); ++in)
        SetButtonSelected(kRouteButtons[in], (m_Shown.route & (1 << in)) != 0);
    m_Shown.on = m_pCurOut->GetOn();
    SetButtonSelected(ctl::kOutputOn, m_Shown.on != 0);
    // Pairs each filter with its own control IDs, so the high-pass and low-pass share one loop.
    struct Crossover {
        const CFilter& filter;
        int family;
        int spin;
        int slope;
        int enable;
    };
    const std::array<Crossover, 2> crossovers{
        {{m_pCurOut->GetHighPass(), ctl::kHpfFamily, ctl::kHpfFreqSpin, ctl::kHpfSlope,
          ctl::kHpfEnable},
         {m_pCurOut->GetLowPass(), ctl::kLpfFamily, ctl::kLpfFreqSpin, ctl::kLpfSlope,
          ctl::kLpfEnable}}};
    for (const Crossover& c : crossovers) {
        // An unknown family or slope value leaves that label's text unchanged.
        if (const char* text = FamilyText(c.filter.GetFamily()))
            SetItemText(c.family, QString::fromLatin1(text));
        SetSpinPos(c.spin, c.filter.GetFreqIndex());
        if (const char* text = SlopeText(c.filter.GetSlope()))
            SetItemText(c.slope, QString::fromLatin1(text));
        SetButtonSelected(c.enable, c.filter.GetEnabled() != 0);
    }
    SetSpinPos(ctl::kThresholdSpin, m_pCurOut->GetLimThreshold());
    SetSpinPos(ctl::kAttackSpin, m_pCurOut->GetLimAttack());
    SetSpinPos(ctl::kReleaseSpin, m_pCurOut->GetLimRelease());
    ShowReleaseText();
    RefreshMuteButtons();
    RefreshRouteButtons();
}

void CVexoDlg::ReloadPage() {
    // Picks the loader for the page and side now shown, then redraws the graph.
    if (m_bEqPage != 0) {
        if (m_bInputPage != 0)
            ShowInputEq();
        else
            ShowOutputEq();
    } else if (m_bInputPage != 0) {
        ShowInputValues();
    } else {
        ShowOutputValues();
    }
    m_Graph.Redraw();
}

void CVexoDlg::RefreshMuteButtons() {
    // Mute buttons show each channel's on flag for every input and output, not just the one
    // selected.
    for (int i = 0; i < m_Data.GetInCount(); ++i)
        SetButtonSelected(ctl::kMuteFirst + i, m_Data.GetIn(i).GetOn() != 0);
    for (int i = 0; i < m_Data.GetOutCount(); ++i)
        SetButtonSelected(ctl::kMuteOutFirst + i, m_Data.GetOut(i).GetOn() != 0);
}

void CVexoDlg::RefreshRouteButtons() {
    for (int i = 0; i < m_Data.GetOutCount(); ++i) {
        const int route = m_Data.GetOut(i).GetRoute();
        for (int in = 0; in < 4; ++in)
            SetButtonSelected(ctl::kRouteBase + 4 * i + (3 - in), (route & (1 << in)) != 0);
    }
}

void CVexoDlg::ToggleCurveStage(int id) {
    int flag = 0;
    switch (id) {
    case ctl::kStageInEq:
        // Each case flips its stage flag; an unknown ID returns before the button or graph are
        // touched.
        flag = !m_Data.GetCurveInEQ();
        m_Data.SetCurveInEQ(flag);
        break;
    case ctl::kStageOutGain:
        flag = !m_Data.GetCurveGain();
        m_Data.SetCurveGain(flag);
        break;
    case ctl::kStageOutEq:
        flag = !m_Data.GetCurveOutEQ();
        m_Data.SetCurveOutEQ(flag);
        break;
    case ctl::kStageOutXover:
        flag = !m_Data.GetCurveXover();
        m_Data.SetCurveXover(flag);
        break;
    default:
        return;
    }
    WithItem<CXPStyleButton>(id, [flag](CXPStyleButton& b) { b.SetDown(flag); });
    // The "none" flag is cleared when any stage is turned on and set only when all four are off.
    if (flag != 0)
        m_Data.SetCurveNone(0);
    else if (!m_Data.GetCurveInEQ() && !m_Data.GetCurveGain() && !m_Data.GetCurveOutEQ() &&
             !m_Data.GetCurveXover())
        m_Data.SetCurveNone(1);
    m_Graph.Redraw();
}

void CVexoDlg::ToggleOutputCurve(int n) {
    CAudio_OutData& out = m_Data.GetOut(n);
    // Flips the output's visibility in the data, then mirrors it on the output's curve button.
    out.SetCurveVisible(out.GetCurveVisible() != 0 ? 0 : 1);
    WithItem<CXPStyleButton>(ctl::kCurveFirst + n,
                             [&out](CXPStyleButton& b) { b.SetDown(out.GetCurveVisible()); });
    m_Graph.Redraw();
}

// Only controls that exist at this point are routed; GetDlgItem returning null skips an ID, and
// fields created later are routed by CreateOtherPageFields.
void CVexoDlg::ConnectHandlers() {
    // Selection, stage and curve buttons have their own handlers here; every other control
    // reports to OnCommand.
    std::vector<int> own(kInputButtons.begin(), kInputButtons.end());
    own.insert(own.end(), kOutputButtons.begin(), kOutputButtons.end());
    own.push_back(ctl::kPageButton);
    for (std::size_t n = 0; n < kInputButtons.size(); ++n)
        connect(GetDlgItemAs<CXPButton>(kInputButtons[n]), &CXPButton::Command, this,
                [this, n] { ChooseInput(static_cast<int>(n)); });
    for (std::size_t n = 0; n < kOutputButtons.size(); ++n)
        connect(GetDlgItemAs<CXPButton>(kOutputButtons[n]), &CXPButton::Command, this,
                [this, n] { ChooseOutput(static_cast<int>(n)); });
    connect(GetDlgItemAs<CXPButton>(ctl::kPageButton), &CXPButton::Command, this,
            [this] { ToggleEqPage(); });
    for (const int id :
         {ctl::kStageInEq, ctl::kStageOutGain, ctl::kStageOutEq, ctl::kStageOutXover}) {
        connect(GetDlgItemAs<CXPStyleButton>(id), &CXPStyleButton::Command, this,
                [this, id] { ToggleCurveStage(id); });
        own.push_back(id);
    }
    for (int n = 0; n < 8; ++n) {
        connect(GetDlgItemAs<CXPStyleButton>(ctl::kCurveFirst + n), &CXPStyleButton::Command, this,
                [this, n] { ToggleOutputCurve(n); });
        own.push_back(ctl::kCurveFirst + n);
    }
    for (const int id : m_Controls.Ids()) {
        if (std::find(own.begin(), own.end(), id) != own.end())
            continue;
        if (QWidget* control = GetDlgItem(id))
            RouteNotifications(*control);
    }
}

void CVexoDlg::RouteNotifications(QWidget& control) {
    const int id = CNotify::IdOf(control);
    const auto forward = [this](int from, int code) { OnCommand(from, code); };
    // The signal connected depends on the control's runtime type; controls of other types get no
    // connection.
    if (auto* b = qobject_cast<CXPButton*>(&control))
        connect(b, &CXPButton::Command, this, forward);
    else if (auto* s = qobject_cast<CXPStyleButton*>(&control))
        connect(s, &CXPStyleButton::Command, this, forward);
    else if (auto* e = qobject_cast<CNumEdit*>(&control))
        connect(e, &CNumEdit::Command, this, forward);
    else if (auto* n = qobject_cast<CNumSpin*>(&control))
        connect(n, &CNumSpin::Command, this, forward);
    else if (auto* c = qobject_cast<QComboBox*>(&control))
        // A slope box reports a new choice like the template's selection-change notification.
        connect(c, qOverload<int>(&QComboBox::activated), this,
                [this, id](int) { OnCommand(id, ctl::kCbnSelChange); });
}
