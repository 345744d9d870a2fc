// One band-gain edit of the main window, from the spinner's notification to the frame in the
// send queue and the response graph repainted.
#include "app/CVexoDlg.h"
#include "app/ControlIds.h"
#include "controls/CNumEdit.h"
#include "controls/CNumSpin.h"
#include "model/FieldFormat.h"

#include <QApplication>

#include <benchmark/benchmark.h>


namespace {

constexpr int kBand = 2;
constexpr int kGainSpin = ctl::kBandFieldBase + ctl::kBandFieldStride * kBand + 5;

// The window on its output equaliser page, connected as far as the send gate is concerned.
class EditWindow : public CVexoDlg {
public:
    EditWindow() {
        ChooseOutput(0);
        ToggleEqPage();
        m_bConnected = 1;
        if (qobject_cast<CNumSpin*>(GetDlgItem(kGainSpin)) == nullptr) {
            // A set-up that still has a stand-in there gets the real field and spinner.
            auto* edit = new CNumEdit(this);
            auto* spin = new CNumSpin(this);
            m_Controls.Register(kGainSpin - 1, *edit, QString());
            m_Controls.Register(kGainSpin, *spin, QString());
            edit->SetStep(0.1);
            spin->SetBuddy(edit);
            spin->SetRange32(0, 400);
            edit->SetKind(kFormatSigned);
            QObject::connect(spin, &CNumSpin::Command, this, &EditWindow::OnCommand);
        }
        Spin().SetPos(GetData().GetOut(0).GetBand(kBand).GetGainCode());
        show();
    }
    CNumSpin& Spin() { return *GetDlgItemAs<CNumSpin>(kGainSpin); }
};

void BM_BandGainEdit(benchmark::State& state) {
    EditWindow window;
    CNumSpin& spin = window.Spin();
    window.GetData().GetOut(0).GetBand(kBand).SetFreqIndex(120);
    int direction = 1;
    for (auto _ : state) {
        // One arrow step and its notification.
        spin.OnDeltaPos(direction);
        spin.OnNotifyTimer();
        window.GetGraph().repaint();
        if (window.GetCommand().GetQueueSize() != 1)
            state.SkipWithError("the edit queued no frame");
        window.GetCommand().DropHead();
        direction = -direction;
    }
}
BENCHMARK(BM_BandGainEdit)->Unit(benchmark::kMicrosecond);

} // namespace
