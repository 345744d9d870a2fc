#pragma once

// The main window with the real controls under every ID the editing handlers use. Where the
// window's set-up still has a stand-in under an ID, a real control takes the ID over and its
// notifications go to the window's handlers as the set-up routes them.

#include "QtTestApp.h"

#include "app/CVexoDlg.h"
#include "app/ControlIds.h"
#include "comm/QueuedFrame.h"
#include "controls/CNumEdit.h"
#include "controls/CNumSpin.h"
#include "controls/CXPButton.h"
#include "controls/CXPStyleButton.h"
#include "controls/CXScrollBar.h"
#include "model/FieldFormat.h"
#include "platform/CUiPlatform.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QMessageBox>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace edittest {

// Messages that would have been shown, instead of blocking on them.
class BoxRecorder {
public:
    BoxRecorder() {
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString&) {
                m_Messages << text;
            });
    }
    ~BoxRecorder() { CUiPlatform::SetMessageBoxHandler({}); }
    QStringList m_Messages;
};

class EditDlg : public CVexoDlg {
public:
    // Call with the side and page the test works on already chosen: the page loaders expect
    // the controls the set-up made.
    void UseRealControls() {
        for (int k = 0; k < 6; ++k) {
            const int base = ctl::kBandFieldBase + ctl::kBandFieldStride * k;
            Field(base, 0, 240, 0.0, kFormatEqFreq);
            Field(base + 2, 0, 59, 0.0, kFormatQ);
            Field(base + 4, 0, 400, 0.1, kFormatSigned);
            Button(ctl::kBandTypeFirst + k);
            Button(ctl::kBandIndicatorFirst + k);
            StyleButton(ctl::kBandBypass[static_cast<std::size_t>(k)]);
        }
        Field(ctl::kGainEdit, 0, 240, 0.1, kFormatSigned);
        Field(ctl::kDelayEdit, 0, 2555, 0.0, kFormatDelayMs);
        Field(ctl::kHpfFreqEdit, 0, 240, 0.0, kFormatHighPassFreq);
        Field(ctl::kLpfFreqEdit, 0, 240, 0.0, kFormatLowPassFreq);
        Field(ctl::kThresholdEdit, 0, 80, 0.5, kFormatSigned);
        Field(ctl::kAttackEdit, 0, 106, 0.0, kFormatAttack);
        Field(ctl::kReleaseEdit, 0, 5, 0.0, kFormatOwnerText, ctl::kReleaseSpin);
        for (const int id : {ctl::kHpfFamily, ctl::kLpfFamily, ctl::kHpfSlope, ctl::kLpfSlope,
                             ctl::kPolarity, ctl::kDelayUnit, ctl::kHpfEnable, ctl::kLpfEnable,
                             ctl::kRouteInA, ctl::kRouteInB, ctl::kRouteInC, ctl::kRouteInD,
                             ctl::kModeA, ctl::kModeB, ctl::kInputOn, ctl::kOutputOn})
            Button(id);
        for (int id = ctl::kMuteFirst; id < ctl::kMuteFirst + 12; ++id)
            Button(id);
        for (int id = ctl::kRouteBase; id < ctl::kRouteBase + 32; ++id)
            Button(id);
        LoadShownValues();
    }

    // A page or channel change: the page loaders work on the controls the set-up made, and
    // the real ones then take over what the loaders showed.
    template <class F> void Change(F&& change) {
        for (const Replaced& r : m_Replaced) {
            r.old->setVisible(!r.real->isHidden());
            r.old->setEnabled(r.real->isEnabled());
            m_Controls.Register(r.id, *r.old, QString());
        }
        change();
        for (const Replaced& r : m_Replaced) {
            CopyState(*r.old, *r.real);
            m_Controls.Register(r.id, *r.real, QString());
        }
        if (!m_Replaced.empty())
            LoadShownValues();
    }

    // The output page's fader: the window's own where it has a real one, else one in its place.
    CXScrollBar& Fader() {
        if (auto* f = findChild<CXScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
            return *f;
        auto* f = new CXScrollBar(GetSkins(), this);
        f->CreateFromStatic(*this, GetDlgItem(ctl::kFaderPlace));
        f->SetRange(0, 240, false);
        f->SetPos(240 - GetData().GetOut(m_nCurOut).GetGain(), true);
        QObject::connect(f, &CXScrollBar::VScroll, this,
                         [this, f](int, int code, int pos) { OnVScroll(code, pos, *f); });
        return *f;
    }

    CNumSpin& Spin(int id) { return *GetDlgItemAs<CNumSpin>(id); }
    CNumEdit& Edit(int id) { return *GetDlgItemAs<CNumEdit>(id); }
    CXPButton& Btn(int id) { return *GetDlgItemAs<CXPButton>(id); }
    CXPStyleButton& Style(int id) { return *GetDlgItemAs<CXPStyleButton>(id); }

    // Sets a spinner as the operator would and lets it notify.
    void SpinTo(int spinId, int pos) {
        Spin(spinId).SetPos(pos);
        OnCommand(spinId, 0);
    }

    // Every frame queued so far, oldest first; the queue is left empty.
    std::vector<Frame> TakeQueued() {
        std::vector<Frame> frames;
        while (const QueuedFrame* head = GetCommand().GetHead()) {
            frames.push_back(head->m_Frame);
            GetCommand().DropHead();
        }
        return frames;
    }

private:
    // Spinners and fields of the shown channel start where the model stands, as after a load.
    void LoadShownValues() {
        CAudio_Data& data = GetData();
        const bool input = m_bInputPage != 0;
        for (int k = 0; k < 6; ++k) {
            const CFilter& band = input ? data.GetIn(m_nCurIn).GetBand(k)
                                        : data.GetOut(m_nCurOut).GetBand(k);
            const int base = ctl::kBandFieldBase + ctl::kBandFieldStride * k;
            Spin(base + 1).SetPos(band.GetFreqIndex());
            Spin(base + 3).SetPos(band.GetQCode());
            Spin(base + 5).SetPos(band.GetGainCode());
        }
        const CAudio_OutData& out = data.GetOut(m_nCurOut);
        Spin(ctl::kGainSpin).SetPos(out.GetGain());
        Spin(ctl::kHpfFreqSpin).SetPos(out.GetHighPass().GetFreqIndex());
        Spin(ctl::kLpfFreqSpin).SetPos(out.GetLowPass().GetFreqIndex());
        Spin(ctl::kThresholdSpin).SetPos(out.GetLimThreshold());
        Spin(ctl::kAttackSpin).SetPos(out.GetLimAttack());
        Spin(ctl::kReleaseSpin).SetPos(out.GetLimRelease());
        Spin(ctl::kDelaySpin).SetPos(input ? data.GetIn(m_nCurIn).GetDelay() : out.GetDelay());
        const std::array<int, 4> selectors{ctl::kRouteInA, ctl::kRouteInB, ctl::kRouteInC,
                                           ctl::kRouteInD};
        for (int i = 0; i < 4; ++i)
            Btn(selectors[static_cast<std::size_t>(i)]).SetSelected((out.GetRoute() >> i) & 1);
        for (int o = 0; o < data.GetOutCount(); ++o)
            for (int i = 0; i < 4; ++i)
                Btn(ctl::kRouteBase + 4 * o + 3 - i).SetSelected((data.GetOut(o).GetRoute() >> i) & 1);
        for (int ch = 0; ch < 12; ++ch)
            Btn(ctl::kMuteFirst + ch)
                .SetSelected(ch < 4 ? data.GetIn(ch).GetOn() : data.GetOut(ch - 4).GetOn());
    }

    struct Replaced {
        int id;
        QWidget* old;
        QWidget* real;
    };

    static void CopyState(QWidget& from, QWidget& to) {
        to.setGeometry(from.geometry());
        to.setVisible(!from.isHidden());
        to.setEnabled(from.isEnabled());
        auto* fromButton = qobject_cast<QAbstractButton*>(&from);
        auto* toButton = qobject_cast<QAbstractButton*>(&to);
        if (fromButton != nullptr && toButton != nullptr)
            toButton->setText(fromButton->text());
        from.hide();
    }

    // The new control takes the stand-in's place, look and state as the page left them.
    void TakeOver(int id, QWidget& control) {
        if (QWidget* old = GetDlgItem(id)) {
            CopyState(*old, control);
            m_Replaced.push_back({id, old, &control});
        }
        m_Controls.Register(id, control, QString());
    }

    std::vector<Replaced> m_Replaced;

    void Field(int editId, int lo, int hi, double step, int kind, int spinId = 0) {
        if (spinId == 0)
            spinId = editId + 1;
        if (qobject_cast<CNumSpin*>(GetDlgItem(spinId)) != nullptr)
            return;
        auto* edit = new CNumEdit(this);
        auto* spin = new CNumSpin(this);
        TakeOver(editId, *edit);
        TakeOver(spinId, *spin);
        edit->SetStep(step);
        spin->SetBuddy(edit);
        spin->SetRange32(lo, hi);
        edit->SetKind(kind);
        QObject::connect(edit, &CNumEdit::Command, this, &EditDlg::OnCommand);
        QObject::connect(spin, &CNumSpin::Command, this, &EditDlg::OnCommand);
    }
    void Button(int id) {
        if (qobject_cast<CXPButton*>(GetDlgItem(id)) != nullptr)
            return;
        auto* b = new CXPButton(GetSkins(), this);
        TakeOver(id, *b);
        QObject::connect(b, &CXPButton::Command, this, &EditDlg::OnCommand);
    }
    void StyleButton(int id) {
        if (qobject_cast<CXPStyleButton*>(GetDlgItem(id)) != nullptr)
            return;
        auto* b = new CXPStyleButton(this);
        TakeOver(id, *b);
        QObject::connect(b, &CXPStyleButton::Command, this, &EditDlg::OnCommand);
    }
};

// Payload byte i of a 'R' frame (after start, code, device, slot, channel, item and N).
inline int Payload(const Frame& f, std::size_t i) {
    return f.at(7 + i);
}
inline int Gain16(const Frame& f) {
    return Payload(f, 0) | (Payload(f, 1) << 8);
}

} // namespace edittest
