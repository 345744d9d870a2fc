#include "app/CVexoDlg.h"

#include "app/CAboutDlg.h"
#include "platform/CArtKit.h"
#include "platform/CFocusMark.h"
#include "platform/CSerialNotifyEvent.h"
#include "platform/CUiPlatform.h"
#include "app/ControlIds.h"
#include "app/ProgramIdText.h"
#include "comm/Serial/SerialEvents.h"
#include "controls/CControlAccessible.h"
#include "controls/CGradientProgressCtrl.h"
#include "controls/CNumSpin.h"
#include "controls/CSLamp.h"
#include "controls/CXPStyleButton.h"
#include "controls/CXScrollBar.h"
#include "platform/SkinBitmaps.h"
#include "model/Alert.h"
#include "model/DeviceIds.h"
#include "model/ProgramBank.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cassert>
#include <iostream>
#include <system_error>

namespace {

// Text of string resource 101, the About item of the system menu.
const char* const kAboutMenuText = "Vexo(&A)...";
constexpr ColorRef kIndicatorOn = 0x0000FF;
constexpr ColorRef kIndicatorOff = 0x000000;
constexpr int kDarkLevel = 255;

} // namespace

CVexoDlg::CVexoDlg(QWidget* parent, PageArt pageArt) : CDlgWindow(parent), m_Graph(this) {
    setObjectName(QStringLiteral("dlg102"));
    // The window opens on the input page.
    if (pageArt == PageArt::Ahead)
        m_Skins.Prepare(skin::kInputPage, devicePixelRatioF());
    m_hIcon = QIcon(m_Skins.Bitmap(skin::kAppIcon, 1.0));
    OnInitDialog();
}

CVexoDlg::~CVexoDlg() {
    qApp->removeEventFilter(this);
    m_pFocusMark.reset();
    ShutDownUndo();
    SetAlertHandler({});
    m_Graph.StopTimer();
    // The controls paint from the skin store: let them go before it does.
    m_pFader.reset();
    m_Controls.Clear();
}

void CVexoDlg::OnInitDialog() {
    CControlAccessible::Install();
    CreateControls();

    // The model's few messages become the window's message boxes, opened once the handler that
    // hit them has returned: one may be a timer's, which must keep firing.
    SetAlertHandler([this](const std::string& text) {
        CUiPlatform::PostMessageBox(this, QString::fromStdString(text));
    });

    setWindowTitle(QStringLiteral("DSP 1.0.7"));
    setWindowIcon(m_hIcon);
    move(0, 0);
    setFixedSize(kWidth, kHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, CArtKit::BaseLow());
    setPalette(pal);
    setAutoFillBackground(true);
    // Enter, Esc and a click on the background give the window the focus (so a field being
    // typed in commits), always explicitly: with a click policy Qt would also hand it the
    // focus for a click on any display control inside it.
    setFocusPolicy(Qt::NoFocus);
    qApp->installEventFilter(this);

    std::error_code ec;
    m_szStartDir = std::filesystem::current_path(ec);
    m_szDiaOpenPath = m_szStartDir / "MusicFile" / "*.dia";
    m_szDiaSavePath = m_szDiaOpenPath;
    m_szDatOpenPath = m_szStartDir / "MusicFile" / "*.dat";
    m_szDatSavePath = m_szDatOpenPath;

    m_bInputPage = 1;
    m_bOutputPage = 0;
    m_bEqPage = 0;
    m_nCurIn = 0;
    m_nCurOut = 0;
    m_bConnected = 0;
    m_bTransfer = 0;
    m_nPortNo = 0;
    m_bFileLoaded = 0;
    m_nProgramId = 0;
    m_nTransferStep = 0;
    m_Shown = Shown{};

    m_bmpInputPage = skin::kInputPage;
    m_bmpOutputPage = skin::kOutputPage;
    m_bmpEqPage = skin::kEqPage;

    m_pFader.reset();
    ShowItem(ctl::kFaderPlace, false);

    SetupControls();
    ConnectHandlers();
    ConnectConnectionButtons();
    ConnectProgramButtons();

    m_Graph.SetData(&m_Data);
    m_Graph.SetOwner(this);
    m_Graph.Init();
    m_Graph.SelectInput(m_nCurIn);
    m_Graph.SelectOutput(m_nCurOut);
    m_Graph.SetMode(CFStatic::ModeAllCurves);

    ShowInputPage();
    SelectButton(ctl::kInputA);
    ShowInputValues();

    m_nProgramId = 0;
    m_strProgramName = m_Data.GetName();
    m_strProgramNameEdit = m_strProgramName;
    SetItemText(ctl::kProgramName, QString::fromStdString(m_strProgramNameEdit));
    SetItemText(ctl::kProgramId, ProgramIdText(m_nProgramId));
    m_StatusTimer.setSingleShot(true);
    connect(&m_StatusTimer, &QTimer::timeout, this, [this] { ClearStatus(); });
    CreateActions();
    InitUndo();
    NameControls();
}

void CVexoDlg::SendInputBlock(int nBlock) {
    assert(m_pCurIn != nullptr);
    if (m_pCurIn == nullptr || m_bTransfer != 0 || m_bConnected == 0)
        return;
    constexpr int kBandBlockFirst = 2;
    Frame frame;
    if (nBlock == 0)
        frame = m_pCurIn->BuildNameFrame();
    else if (nBlock == 1)
        frame = m_pCurIn->BuildSettingsFrame();
    else if (nBlock >= kBandBlockFirst && nBlock < kBandBlockFirst + CAudio_InData::kBandCount)
        frame = m_pCurIn->BuildBandFrame(nBlock - kBandBlockFirst);
    else
        return;
    m_Command.QueueFrame(std::move(frame));
    for (int i = 0; i < m_Data.GetInCount(); ++i)
        if (&m_Data.GetIn(i) == m_pCurIn)
            JournalChannel(i);
}

void CVexoDlg::SendOutputBlock(int nBlock) {
    assert(m_pCurOut != nullptr);
    if (m_pCurOut == nullptr || m_bTransfer != 0 || m_bConnected == 0)
        return;
    constexpr int kBandBlockFirst = 4;
    Frame frame;
    if (nBlock == 0)
        frame = m_pCurOut->BuildNameFrame();
    else if (nBlock == 1)
        frame = m_pCurOut->BuildSettingsFrame();
    else if (nBlock == 2)
        frame = m_pCurOut->BuildLimiterFrame();
    else if (nBlock == 3)
        frame = m_pCurOut->BuildCrossoverFrame();
    else if (nBlock >= kBandBlockFirst && nBlock < kBandBlockFirst + CAudio_OutData::kBandCount)
        frame = m_pCurOut->BuildBandFrame(nBlock - kBandBlockFirst);
    else
        return;
    m_Command.QueueFrame(std::move(frame));
    for (int o = 0; o < m_Data.GetOutCount(); ++o)
        if (&m_Data.GetOut(o) == m_pCurOut)
            JournalChannel(m_Data.GetInCount() + o);
}

int CVexoDlg::GetPageBitmap() const {
    if (m_bEqPage != 0)
        return m_bmpEqPage;
    if (m_bInputPage != 0)
        return m_bmpInputPage;
    if (m_bOutputPage != 0)
        return m_bmpOutputPage;
    return 0;
}

void CVexoDlg::paintEvent(QPaintEvent*) {
    const int page = GetPageBitmap();
    if (page == 0)
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_Skins.Bitmap(page, devicePixelRatioF()));
    // The controls of the pages not shown follow once this first picture is on the screen.
    if (m_Controls.HasDeferred())
        QTimer::singleShot(0, this, [this] { m_Controls.CreateDeferred(); });
}

bool CVexoDlg::event(QEvent* event) {
    if (event->type() == CSerialNotifyEvent::EventType()) {
        const auto* notify = static_cast<CSerialNotifyEvent*>(event);
        OnSerialNotify(notify->WParam(), notify->LParam());
        return true;
    }
    return CDlgWindow::event(event);
}

bool CVexoDlg::eventFilter(QObject* watched, QEvent* event) {
    if (FilterUndoEvent(watched, event))
        return true;
    if (event->type() != QEvent::KeyPress)
        return CDlgWindow::eventFilter(watched, event);
    auto* target = qobject_cast<QWidget*>(watched);
    if (!IsOwnWidget(target))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (HandleFocusKey(*key))
        return true;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // The field being typed in loses the focus and so commits, once. The key then goes
        // on to the window, which now has the focus, and never reaches the field (which would
        // commit a second time) nor any close or default-button handling.
        setFocus(Qt::OtherFocusReason);
        if (target == this)
            return false;
        {
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(),
                           key->isAutoRepeat(), static_cast<ushort>(key->count()));
            QCoreApplication::sendEvent(this, &copy);
        }
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // No keyboard navigation between controls.
        return true;
    case Qt::Key_F1:
        OnSysCommand(kIdmAbout);
        return true;
    default:
        return false;
    }
}

void CVexoDlg::mousePressEvent(QMouseEvent* event) {
    // Only the background takes the focus; a press that a display control (text, lamp,
    // graph) let through to us leaves the field being typed in alone.
    if (childAt(event->position().toPoint()) == nullptr)
        setFocus(Qt::MouseFocusReason);
    CDlgWindow::mousePressEvent(event);
}

std::unique_ptr<QMenu> CVexoDlg::CreateSystemMenu() {
    auto menu = std::make_unique<QMenu>(this);
    menu->addAction(QStringLiteral("Close"), this, &QWidget::close);
    const QString about = QString::fromUtf8(kAboutMenuText);
    if (!about.isEmpty()) {
        menu->addSeparator();
        QAction* item = menu->addAction(about, this, [this] { OnSysCommand(kIdmAbout); });
        item->setShortcut(QKeySequence(Qt::Key_F1));
        item->setData(kIdmAbout);
    }
    return menu;
}

void CVexoDlg::contextMenuEvent(QContextMenuEvent* event) {
    // Only the background: controls keep their own menus.
    if (childAt(event->pos()) != nullptr)
        return;
    const std::unique_ptr<QMenu> menu = CreateSystemMenu();
    menu->exec(event->globalPos());
}

void CVexoDlg::OnSysCommand(unsigned nID) {
    if ((nID & kSysCommandMask) == kIdmAbout) {
        CAboutDlg about(m_Skins, this);
        CUiPlatform::DoModal(about);
    }
}

void CVexoDlg::closeEvent(QCloseEvent* event) {
    // Closes at once, also while connected or transferring; the port closes with m_Command.
    m_Graph.StopTimer();
    event->accept();
}

void CVexoDlg::PostSerialNotification(std::uint32_t wParam, std::intptr_t lParam) {
    // Listener thread: only hand the notification over.
    QCoreApplication::postEvent(this, new CSerialNotifyEvent(wParam, lParam));
}

void CVexoDlg::SetConnectionIndicator(bool on) {
    WithItem<CXPStyleButton>(ctl::kConnection, [on](CXPStyleButton& b) {
        b.SetTextColor(on ? kIndicatorOn : kIndicatorOff);
    });
}

void CVexoDlg::SetProgressPos(int pos) {
    m_nProgressShown = pos;
    emit StatusChanged();
    WithItem<CGradientProgressCtrl>(ctl::kProgress,
                                    [pos](CGradientProgressCtrl& p) { p.SetPos(pos); });
}

void CVexoDlg::SetProgressRange(int lower, int upper) {
    WithItem<CGradientProgressCtrl>(ctl::kProgress, [lower, upper](CGradientProgressCtrl& p) {
        p.SetRange(lower, upper);
    });
}

void CVexoDlg::SetAllLampsDark() {
    for (CSLamp* lamp : m_Meter)
        lamp->SetLevel(kDarkLevel);
}

void CVexoDlg::OnOpenPortFailed(long error, const std::string& detail) {
    std::cerr << "open port failed (" << error << "): " << detail << '\n';
    CUiPlatform::MessageBox(this, QStringLiteral("Unable to open COM-port"), QMessageBox::Critical,
                            QString::fromStdString(detail));
}

void CVexoDlg::OnFilterMoved(int filterIndex) {
    // Display only: the values go out with OnFilterDragged.
    if (m_Graph.GetMode() == CFStatic::ModeCrossover && m_pCurOut != nullptr) {
        SetSpinPos(ctl::kHpfFreqSpin, m_pCurOut->GetHighPass().GetFreqIndex());
        SetSpinPos(ctl::kLpfFreqSpin, m_pCurOut->GetLowPass().GetFreqIndex());
        return;
    }
    if (m_bEqPage == 0 || filterIndex < 0 || filterIndex >= CAudio_InData::kBandCount)
        return;
    const CFilter& band = m_bInputPage != 0 ? m_Data.GetIn(m_nCurIn).GetBand(filterIndex)
                                            : m_Data.GetOut(m_nCurOut).GetBand(filterIndex);
    const int spin = ctl::kBandFieldBase + ctl::kBandFieldStride * filterIndex + 1;
    SetSpinPos(spin, band.GetFreqIndex());
    SetSpinPos(spin + 2, band.GetQCode());
    SetSpinPos(spin + 4, band.GetGainCode());
}
