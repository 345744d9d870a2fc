/*
 * Builds the main window around the console widget. It takes the widget as its central widget,
 * builds menus and a tool bar from the widget's actions, and adds a status bar with a news label
 * and six fixed fields. On each StatusChanged signal from the widget, RefreshStatus rereads the
 * widget's status fields and rewrites every label. The layout constraint fixes the frame's size to
 * the widget's plus its bars.
 */
#include "app/CConsoleFrame.h"

#include "app/CVexoDlg.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

constexpr int kFieldMargin = 6;

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

CConsoleFrame::CConsoleFrame(std::unique_ptr<CVexoDlg> dlg, QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("consoleFrame"));
    // With no widget given the frame makes its own, so the default constructor still has a console
    // to show.
    if (!dlg)
        dlg = std::make_unique<CVexoDlg>();
    // The unique_ptr gives up the widget here, and setCentralWidget parents it to the frame.
    m_pDlg = dlg.release(); // the frame owns its central widget
    setCentralWidget(m_pDlg);
    // Title and icon are copied from the widget once; later changes to them are not followed here.
    setWindowTitle(m_pDlg->windowTitle());
    setWindowIcon(m_pDlg->windowIcon());
    CreateMenus();
    CreateStatusBar();
    connect(m_pDlg, &CVexoDlg::StatusChanged, this, &CConsoleFrame::RefreshStatus);
    // The labels are refreshed once here so they show real text before the first signal.
    RefreshStatus();
    // The client area keeps its fixed size; the frame is that plus its bars.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(0, 0);
}

CConsoleFrame::~CConsoleFrame() = default;

void CConsoleFrame::CreateMenus() {
    using Act = CVexoDlg::Act;
    const auto fill = [this](const QString& title, std::initializer_list<Act> acts) {
        QMenu* menu = menuBar()->addMenu(title);
        menu->setToolTipsVisible(true);
        for (const Act a : acts) {
            // Act::Count names no action, so these lists use it as a separator marker.
            if (a == Act::Count)
                menu->addSeparator();
            else
                menu->addAction(m_pDlg->GetAction(a));
        }
    };
    // The tool bar below adds the same action objects, so a state change on one shows in both
    // places.
    fill(tr("&File"), {Act::OpenProgram, Act::SaveProgram, Act::Count, Act::OpenBank,
                       Act::SaveBank, Act::Count, Act::Quit});
    fill(tr("&Edit"), {Act::Undo, Act::Redo, Act::Count, Act::CopyChannel, Act::SwitchAB});
    fill(tr("&Device"), {Act::Connection, Act::Programs, Act::DeviceId, Act::Count,
                         Act::VerifyAgain, Act::FleetSend, Act::Journal, Act::Count, Act::FastPacing});
    fill(tr("&View"), {Act::Monitor, Act::SystemView, Act::Junctions, Act::Count, Act::NextGroup, Act::PreviousGroup,
                       Act::NextControl, Act::PreviousControl});
    fill(tr("&Help"), {Act::About});
    AddMeasureMenus();

    m_pToolBar = addToolBar(tr("Compare and history"));
    m_pToolBar->setObjectName(QStringLiteral("compareBar"));
    m_pToolBar->setMovable(false);
    m_pToolBar->setFloatable(false);
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pToolBar->addAction(m_pDlg->GetAction(Act::Undo));
    m_pToolBar->addAction(m_pDlg->GetAction(Act::Redo));
    m_pToolBar->addSeparator();
    m_pToolBar->addAction(m_pDlg->GetAction(Act::SwitchAB));
    m_pToolBar->addSeparator();
    m_pToolBar->addAction(m_pDlg->GetAction(Act::Monitor));
}

void CConsoleFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    m_pNews = new QLabel(bar);
    m_pNews->setObjectName(QStringLiteral("statusNews"));
    bar->addWidget(m_pNews, 1);
    // The names follow the Field order, so kNames[i] labels m_aFields[i].
    static constexpr std::array<const char*, static_cast<std::size_t>(Field::Count)> kNames{
        "statusPort", "statusDevice", "statusLink", "statusPacing", "statusProgram",
        "statusVerify"};
    for (std::size_t i = 0; i < m_aFields.size(); ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QString::fromLatin1(kNames[i]));
        label->setContentsMargins(kFieldMargin, 0, kFieldMargin, 0);
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        bar->addPermanentWidget(label);
        m_aFields[i] = label;
    }
}

QLabel& CConsoleFrame::GetField(Field f) const {
    // at() throws for Field::Count or any value outside the array instead of reading past it.
    return *m_aFields.at(static_cast<std::size_t>(f));
}

void CConsoleFrame::RefreshStatus() {
    const CVexoDlg::StatusFields f = m_pDlg->GetStatusFields();
    m_pNews->setText(Text(m_pDlg->GetStatus()));
    QLabel& port = GetField(Field::Port);
    // An empty port shows "No port" and an empty id "No device"; id 5 shows as "ID 5". The full
    // port path is the port label's tool tip.
    port.setText(f.port.empty() ? tr("No port") : Text(f.port));
    port.setToolTip(Text(f.portPath));
    GetField(Field::DeviceId).setText(f.deviceId.empty() ? tr("No device")
                                                         : tr("ID %1").arg(Text(f.deviceId)));
    GetField(Field::Link).setText(Text(f.link));
    QLabel& pacing = GetField(Field::Pacing);
    pacing.setText(Text(f.pacing));
    // The pacing and verify labels hide when their text is empty, so the bar shows only what
    // applies.
    pacing.setVisible(!f.pacing.empty());
    GetField(Field::Program).setText(Text(f.program));
    QLabel& verify = GetField(Field::Verify);
    verify.setText(Text(f.verify));
    verify.setVisible(!f.verify.empty());
}

void CConsoleFrame::closeEvent(QCloseEvent* event) {
    // The window decides (it closes at once, also while connected); the frame follows.
    m_pDlg->close();
    event->accept();
}
