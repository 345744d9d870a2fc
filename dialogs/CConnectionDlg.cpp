/*
 * Runs the connection dialog: it lists serial adapters and stored network ports, lets the operator
 * pick or type a port and choose a device ID, and can search a range of IDs on that port.
 * FillPorts and FillIds fill the two combos at start, and each port choice reselects the ID last
 * used on it. Every selection is mirrored into the shared g_CurrentDeviceId. A search opens the
 * port through the shared command object and registers the dialog as its search window. A timer
 * then ticks or polls CDeviceSearch until EndSearch refills the IDs. OK stops a running search,
 * and Cancel always closes the port, before the dialog ends.
 */
#include "dialogs/CConnectionDlg.h"

#include "comm/CCommand.h"
#include "comm/CDeviceSearch.h"
#include "comm/ICommandOwner.h"
#include "comm/PortList.h"
#include "comm/PortListChoice.h"
#include "comm/Serial/NetworkPortName.h"
#include "controls/CGradientProgressCtrl.h"
#include "dialogs/CPortAccessNotice.h"
#include "model/DeviceIds.h"
#include "platform/CUiPlatform.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

namespace {

// Returns whatever was enumerated even when enumeration fails; error is written only on failure
// and is left untouched otherwise.
std::vector<CPortEntry> ListPorts(QString& error) {
    CPortList lister;
    std::vector<CPortEntry> list;
    if (!lister.EnumeratePorts(list))
        error = QString::fromStdString(lister.GetErrorText());
    return list;
}

// What tells two adapters apart: the description, the stable name, the USB identity.
QString PortDetails(const CPortEntry& e) {
    QString text = QString::fromStdString(e.m_strDescription);
    // The IDs show as four hex digits, e.g. vendor 1 and product 2 give [0001:0002]; when both are
    // 0 they are left out.
    if (e.m_nVendorId != 0 || e.m_nProductId != 0)
        text += QStringLiteral("  [%1:%2]")
                    .arg(e.m_nVendorId, 4, 16, QLatin1Char('0'))
                    .arg(e.m_nProductId, 4, 16, QLatin1Char('0'));
    if (!e.m_strSerialNumber.empty())
        text += QStringLiteral("  serial ") + QString::fromStdString(e.m_strSerialNumber);
    // Above 1 ms every reply waits in the adapter; the package's udev rule sets 1 ms.
    if (e.m_nLatencyTimerMs >= 0)
        text += QStringLiteral("  latency timer %1 ms").arg(e.m_nLatencyTimerMs);
    if (!e.m_strStableName.empty())
        text += QLatin1Char('\n') + QString::fromStdString(e.m_strStableName);
    if (!e.m_bMayOpen)
        text += QStringLiteral("\n(no access for this user)");
    return text;
}

// Device path, port name and display name all hold the typed name, and the description names its
// host.
CPortEntry NetworkEntry(const std::string& name) {
    CPortEntry e;
    e.m_strDevicePath = name;
    e.m_strPortName = name;
    e.m_strDisplayName = name;
    e.m_strDescription = "Network line to " + NetworkPortHost(name);
    // Parses without asking for an error text; a name that fails to parse keeps the plain
    // description.
    if (const auto parsed = ParseNetworkPortName(name, nullptr); parsed && parsed->unverified)
        e.m_strDescription += " (unverified: its certificate is not checked)";
    return e;
}

constexpr const char* kTypeNetworkPort =
    "Type a network port as tcp://HOST:PORT, rfc2217://HOST:PORT, tls://HOST:PORT or "
    "rfc2217+tls://HOST:PORT";

} // namespace

// When lister is set, FillPorts uses it instead of the system port enumeration.
CConnectionDlg::CConnectionDlg(CCommand& command, ICommandOwner* notifyOwner, int portNo,
                               std::string portName, QWidget* parent, PortLister lister)
    : CDlgDialog(kTemplate, parent), m_Command(command), m_pNotifyOwner(notifyOwner),
      m_nPortNo(portNo), m_strPortName(std::move(portName)), m_Lister(std::move(lister)) {
    setWindowTitle(QStringLiteral("Connection"));
    CreateControls();
    setFixedSize(380, 290);
}

CConnectionDlg::~CConnectionDlg() {
    // The command object outlives the dialog: it must not call back into a dialog that is gone.
    if (m_Command.GetSearchWindow() == this)
        m_Command.SetSearchWindow(nullptr);
}

// Places every control at fixed coordinates in the fixed-size dialog. The IDs given to
// m_Controls.Create are the ones later passed to GetDlgItemAs, WithItem and ShowItem.
void CConnectionDlg::CreateControls() {
    m_pPortCaption = std::make_unique<QLabel>(QStringLiteral("Port"), this);
    m_pPortCaption->setGeometry(16, 16, 60, 24);
    auto& port = m_Controls.Create<QComboBox>(kPortCombo, QStringLiteral("Port"), this);
    port.setGeometry(80, 16, 284, 24);
    // A network port not used before is typed in.
    port.setEditable(true);
    // Typed text is never added as an item; TakeTypedPort reads it from currentText instead.
    port.setInsertPolicy(QComboBox::NoInsert);
    port.lineEdit()->setPlaceholderText(QStringLiteral("or type rfc2217://HOST:PORT"));
    port.setToolTip(QString::fromLatin1(kTypeNetworkPort));
    // activated fires only on the operator's choice, not on the setCurrentIndex calls in
    // FillPorts, so filling does not reset m_nChosenId.
    connect(&port, &QComboBox::activated, this, [this](int index) { OnPortChosen(index); });
    // What is typed is described as it is typed, not the port listed before.
    connect(port.lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        // Shows the host for a well-formed network name and the format hint otherwise. textEdited
        // fires only on typing, not when the combo's text is set by code.
        const std::string name = text.trimmed().toStdString();
        m_pDetails->setText(IsNetworkPortName(name) && ParseNetworkPortName(name, nullptr)
                                ? QString::fromStdString(NetworkEntry(name).m_strDescription)
                                : QString::fromLatin1(kTypeNetworkPort));
    });

    m_pDetails = std::make_unique<QLabel>(this);
    m_pDetails->setObjectName(QStringLiteral("portDetails"));
    m_pDetails->setGeometry(80, 42, 284, 34);
    m_pDetails->setWordWrap(true);
    m_pDetails->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_pIdCaption = std::make_unique<QLabel>(QStringLiteral("Device ID"), this);
    m_pIdCaption->setGeometry(16, 84, 60, 24);
    auto& ids = m_Controls.Create<QComboBox>(kIdCombo, QStringLiteral("Device ID"), this);
    ids.setGeometry(80, 84, 90, 24);
    // A chosen ID becomes the preferred one for SelectIdForPort and ShowFound, and also the global
    // current device ID; a non-numeric item gives 0.
    connect(&ids, &QComboBox::activated, this, [this, &ids](int index) {
        m_nChosenId = ids.itemText(index).toInt();
        g_CurrentDeviceId = static_cast<std::uint8_t>(m_nChosenId);
    });
    auto& search = m_Controls.Create<QPushButton>(kSearch, QStringLiteral("Search_id"),
                                                  QStringLiteral("Search_id"), this);
    search.setGeometry(184, 84, 90, 24);
    connect(&search, &QPushButton::clicked, this, [this] { OnSearch(); });
    // The IDs to probe: all of them by default, fewer when the installer knows the rack.
    m_pRangeCaption = std::make_unique<QLabel>(QStringLiteral("IDs"), this);
    m_pRangeCaption->setGeometry(16, 112, 60, 24);
    auto& from = m_Controls.Create<QSpinBox>(kSearchFrom, QStringLiteral("First ID to search"), this);
    from.setGeometry(80, 112, 58, 24);
    m_pRangeTo = std::make_unique<QLabel>(QStringLiteral("to"), this);
    m_pRangeTo->setGeometry(144, 112, 20, 24);
    auto& to = m_Controls.Create<QSpinBox>(kSearchTo, QStringLiteral("Last ID to search"), this);
    to.setGeometry(166, 112, 58, 24);
    // The range is set before the values, so setValue is clamped to the searchable range rather
    // than to the spin box's default one.
    for (QSpinBox* box : {&from, &to})
        box->setRange(CDeviceSearch::kFirstId, CDeviceSearch::kLastId);
    from.setValue(CDeviceSearch::kFirstId);
    to.setValue(CDeviceSearch::kLastId);
    // The range never turns round: each end holds the other back.
    connect(&from, &QSpinBox::valueChanged, &to, [&to](int v) { to.setMinimum(v); });
    // Connected after the defaults are set, so the limits move only once a value changes; setting
    // "from" to 10 makes 10 the lowest "to".
    connect(&to, &QSpinBox::valueChanged, &from, [&from](int v) { from.setMaximum(v); });
    m_pFound = std::make_unique<QLabel>(this);
    m_pFound->setObjectName(QStringLiteral("foundIds"));
    m_pFound->setGeometry(232, 112, 132, 24);

    auto& progress = m_Controls.Create<CGradientProgressCtrl>(
        kSearchProgress, QStringLiteral("Search progress"), this);
    progress.setGeometry(16, 144, 348, 14);
    // Where the progress bar was: both never show at once.
    m_pDuplicates = std::make_unique<QLabel>(this);
    m_pDuplicates->setObjectName(QStringLiteral("duplicateIds"));
    m_pDuplicates->setGeometry(16, 140, 348, 22);
    m_pDuplicates->setStyleSheet(QStringLiteral("color: #b00000"));
    m_pDuplicates->hide();

    auto& pcToDevice = m_Controls.Create<QRadioButton>(
        kRadioPcToDevice, QStringLiteral("PC->Device"), QStringLiteral("PC->Device"), this);
    pcToDevice.setGeometry(24, 168, 140, 22);
    auto& deviceToPc = m_Controls.Create<QRadioButton>(
        kRadioDeviceToPc, QStringLiteral("Device->PC"), QStringLiteral("Device->PC"), this);
    deviceToPc.setGeometry(184, 168, 140, 22);
    // Device->PC is the default direction; OnOK decides from the PC->Device button alone.
    deviceToPc.setChecked(true);

    m_pNotice = std::make_unique<QLabel>(this);
    m_pNotice->setObjectName(QStringLiteral("accessNotice"));
    m_pNotice->setGeometry(16, 194, 348, 48);
    m_pNotice->setWordWrap(true);
    m_pNotice->setStyleSheet(QStringLiteral("color: #b00000"));
    m_pNotice->hide();

    auto& ok = m_Controls.Create<QPushButton>(IDOK, QStringLiteral("OK"), QStringLiteral("OK"),
                                              this);
    ok.setGeometry(184, 250, 84, 26);
    ok.setDefault(true);
    // OK and Cancel go through OnOK and OnCancel, which check the typed port and stop the search
    // before EndDialog.
    connect(&ok, &QPushButton::clicked, this, [this] { OnOK(); });
    auto& cancel = m_Controls.Create<QPushButton>(IDCANCEL, QStringLiteral("Cancel"),
                                                  QStringLiteral("Cancel"), this);
    cancel.setGeometry(280, 250, 84, 26);
    connect(&cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CConnectionDlg::OnInitDialog() {
    // The port first: the ID list starts at the ID used last on it.
    FillPorts();
    FillIds();
    // The progress bar stays hidden until a search starts.
    ShowItem(kSearchProgress, false);
}

// Refills the ID combo from the IDs CDeviceSearch has found, reselects one for the current port
// and lists any IDs whose replies collided.
void CConnectionDlg::FillIds() {
    WithItem<QComboBox>(kIdCombo, [](QComboBox& ids) {
        ids.clear();
        for (const std::uint8_t id : CDeviceSearch::FoundIds())
            ids.addItem(QString::number(id));
    });
    SelectIdForPort();
    QStringList suspects;
    for (const std::uint8_t id : CDeviceSearch::PossibleDuplicates())
        suspects << QString::number(id);
    m_pDuplicates->setText(
        suspects.isEmpty()
            ? QString()
            : QStringLiteral("Possible duplicate ID: %1 (replies collided)").arg(suspects.join(", ")));
    m_pDuplicates->setToolTip(QStringLiteral(
        "Damaged or doubled replies answered the search probe: two processors may share this ID."));
    // The label stays hidden during a search even when there are suspects, because the progress
    // bar then occupies the same place.
    m_pDuplicates->setVisible(!suspects.isEmpty() && !m_bSearching);
}

// Rebuilds m_Ports from the lister (the injected one or the system's) plus the stored network
// ports. It then selects the remembered port through ChoosePort and builds the notice shown below
// the radio buttons.
void CConnectionDlg::FillPorts() {
    QString error;
    std::vector<CPortEntry> listed = m_Lister ? m_Lister() : ListPorts(error);
    m_Ports.clear();
    for (CPortEntry& e : listed)
        if (!e.m_strDisplayName.empty())
            m_Ports.push_back(std::move(e));
    // Network ports held in m_NetworkPorts come after the listed adapters.
    for (const std::string& name : m_NetworkPorts)
        m_Ports.push_back(NetworkEntry(name));

    // Copies the name asked for, because m_strPortName is overwritten with the chosen one below.
    const std::string remembered = m_strPortName;
    const CPortChoice choice = ChoosePort(m_Ports, m_strPortName);
    WithItem<QComboBox>(kPortCombo, [&](QComboBox& combo) {
        combo.clear();
        for (const CPortEntry& e : m_Ports) {
            combo.addItem(QString::fromStdString(NetworkPortLabel(e.m_strDisplayName)));
            combo.setItemData(combo.count() - 1, PortDetails(e), Qt::ToolTipRole);
        }
        // An empty list shows a single placeholder row, and OnOK refuses to connect while the port
        // name is kNoPortName.
        if (m_Ports.empty())
            combo.addItem(QString::fromLatin1(kNoPortName));
        combo.setCurrentIndex(choice.m_nIndex >= 0 ? choice.m_nIndex : 0);
    });
    // When no port was chosen (index below 0), both the combo and m_nPortNo fall back to the first
    // row.
    m_nPortNo = choice.m_nIndex >= 0 ? choice.m_nIndex : 0;
    m_strPortName = choice.m_strPortName;
    ShowPortDetails();

    // An enumeration error is shown instead of the access notice, not alongside it.
    QString notice = error;
    if (notice.isEmpty())
        notice = QString::fromStdString(CPortAccessNotice().TakeNotice(m_Ports));
    // The port used last is offered only while it is there; the operator is told why not.
    if (!remembered.empty() && remembered != kNoPortName &&
        (choice.m_nIndex < 0 || choice.m_strPortName != remembered) &&
        std::none_of(m_Ports.begin(), m_Ports.end(), [&remembered](const CPortEntry& e) {
            // The remembered name may be a display name, a device path or a stable name; a match
            // on any of them counts as present.
            return remembered == e.m_strDisplayName || remembered == e.m_strDevicePath ||
                   remembered == e.m_strStableName;
        })) {
        const QString gone = tr("The port used last, %1, is not there now.")
                                 .arg(QString::fromStdString(remembered));
        // The missing-port line comes first, above any other notice.
        notice = notice.isEmpty() ? gone : gone + QLatin1Char('\n') + notice;
    }
    m_pNotice->setText(notice);
    m_pNotice->setVisible(!notice.isEmpty());
}

void CConnectionDlg::OnPortChosen(int index) {
    // Ignores the placeholder row shown when no port is listed, since its index lies past m_Ports.
    if (index < 0 || static_cast<std::size_t>(index) >= m_Ports.size())
        return;
    m_nChosenId = 0; // another line: its own last ID, not the one searched for here
    m_nPortNo = index;
    // The remembered form of the port becomes the name used for pacing, for the per-port last ID
    // and for opening the port.
    m_strPortName = RememberedName(m_Ports[static_cast<std::size_t>(index)]);
    ShowPortDetails();
    SelectIdForPort();
}

// Picks the ID to show and always mirrors it into g_CurrentDeviceId.
void CConnectionDlg::SelectIdForPort() {
    WithItem<QComboBox>(kIdCombo, [this](QComboBox& ids) {
        if (ids.count() == 0) {
            // With no IDs found, the global current ID becomes 0.
            g_CurrentDeviceId = 0;
            return;
        }
        // The ID chosen before a search when it answered, else the processor worked on last
        // through this port, rather than whichever was found first.
        int index = ids.findText(QString::number(m_nChosenId));
        if (const auto last = m_IdsUsedLast.find(m_strPortName);
            index < 0 && last != m_IdsUsedLast.end())
            index = ids.findText(QString::number(last->second));
        // When neither ID is listed, the first one is used. With chosen 0 and last used 7, IDs 3,
        // 7 select 7 and IDs 3, 5 select 3.
        index = std::max(0, index);
        ids.setCurrentIndex(index);
        g_CurrentDeviceId = static_cast<std::uint8_t>(ids.itemText(index).toInt());
    });
}

void CConnectionDlg::ShowPortDetails() {
    const auto i = static_cast<std::size_t>(m_nPortNo);
    // A negative or out-of-range m_nPortNo clears the details instead of indexing past m_Ports.
    m_pDetails->setText(i < m_Ports.size() ? PortDetails(m_Ports[i]) : QString());
}

LinePacing CConnectionDlg::SearchPacing() const {
    return PacingForPort(m_PacingByPort, m_strPortName, m_OtherPacing);
}

LinePacing CConnectionDlg::PacingForPort(const std::map<std::string, LinePacing>& byPort,
                                         const std::string& port, LinePacing others) {
    // A port with its own recorded pacing keeps that pacing; every other port falls to the rule
    // below.
    if (const auto it = byPort.find(port); it != byPort.end())
        return it->second;
    // Fast leaves a network no room for its delay: a line not paced before starts at Standard.
    return IsNetworkPortName(port) ? LinePacing::Standard : others;
}

// Returns true when the combo shows a listed row unchanged, or when it holds a valid network name,
// which then becomes m_strPortName. Otherwise it tells the operator why and returns false.
bool CConnectionDlg::TakeTypedPort() {
    const QComboBox* combo = GetDlgItemAs<QComboBox>(kPortCombo);
    // With no combo there is nothing typed, and the current port stands.
    if (combo == nullptr)
        return true;
    const QString text = combo->currentText().trimmed();
    // Text equal to the current row's label means nothing was typed over it.
    if (combo->currentIndex() >= 0 && text == combo->itemText(combo->currentIndex()))
        return true;
    const std::string name = text.toStdString();
    std::string why;
    if (!IsNetworkPortName(name)) {
        CUiPlatform::MessageBox(this, QString::fromLatin1(kTypeNetworkPort));
        return false;
    }
    if (!ParseNetworkPortName(name, &why)) {
        CUiPlatform::MessageBox(this, QStringLiteral("Not a network port: %1")
                                          .arg(QString::fromStdString(why)));
        return false;
    }
    // A typed port is not added to m_Ports, so m_nPortNo still refers to the last listed choice.
    m_strPortName = name;
    m_pDetails->setText(QString::fromStdString(NetworkEntry(name).m_strDescription));
    return true;
}

// Starts a search of IDs from..to on the chosen port; from then on OnTimer drives it.
void CConnectionDlg::OnSearch() {
    if (!TakeTypedPort())
        return;
    // The casts keep only the low byte of each spin value.
    const auto from = static_cast<std::uint8_t>(GetDlgItemAs<QSpinBox>(kSearchFrom)->value());
    m_nSearchTo = static_cast<std::uint8_t>(GetDlgItemAs<QSpinBox>(kSearchTo)->value());
    // The pacing is fixed for the whole search, including the timer period chosen below.
    m_SearchPacing = SearchPacing();
    // The ID shown when the search begins stays chosen if it answers.
    if (const QComboBox* ids = GetDlgItemAs<QComboBox>(kIdCombo); ids != nullptr && ids->count() > 0)
        m_nChosenId = ids->currentText().toInt();
    // Only an opened port gets the dialog as search window and a begun search; m_bSearchOpen
    // records which of the two happened.
    m_bSearchOpen = m_Command.OpenPort(m_strPortName, m_pNotifyOwner);
    if (m_bSearchOpen) {
        m_Command.SetSearchWindow(this);
        CDeviceSearch::Begin(m_Command, from, m_nSearchTo);
    }
    m_bSearching = true;
    // Clearing m_Shown makes ShowFound rewrite the ID combo as soon as any ID is found.
    m_Shown.clear();
    m_pDuplicates->hide();
    ShowFound();
    WithItem<CGradientProgressCtrl>(kSearchProgress, [&](CGradientProgressCtrl& p) {
        p.SetRange(from, m_nSearchTo);
        p.SetPos(0);
    });
    ShowItem(kSearchProgress, true);
    // Fast pacing pairs kFastPollMs with Poll, and every other pacing pairs kPeriodMs with Tick
    // (see OnTimer).
    SetTimer(kSearchTimer, m_SearchPacing == LinePacing::Fast ? CDeviceSearch::kFastPollMs
                                                              : CDeviceSearch::kPeriodMs);
}

void CConnectionDlg::OnTimer(int id) {
    if (id != kSearchTimer)
        return;
    // The same pacing that chose the timer period also chooses between Poll, which takes the
    // current time, and Tick.
    const SearchTickResult r =
        m_SearchPacing == LinePacing::Fast
            ? CDeviceSearch::Poll(m_Command, m_nSearchTo, CDeviceSearch::Clock::now())
            : CDeviceSearch::Tick(m_Command, m_nSearchTo);
    if (r.progress)
        WithItem<CGradientProgressCtrl>(kSearchProgress, [&r](CGradientProgressCtrl& p) {
            p.SetPos(r.progressStep);
        });
    ShowFound();
    // A range that stops below 250 has no end message: its last answer empties the queue.
    if (r.ended || (m_bSearchOpen && CDeviceSearch::IsDone(m_Command)))
        EndSearch();
}

// Ends the search the same way the timer does when the search finishes.
void CConnectionDlg::OnSearchAnswered() {
    EndSearch();
}

// Rewrites the ID combo only during a search and only when the found list changed, while the
// summary label is updated on every call.
void CConnectionDlg::ShowFound() {
    const std::vector<std::uint8_t> found = CDeviceSearch::FoundIds();
    if (m_bSearching && found != m_Shown) {
        m_Shown = found;
        WithItem<QComboBox>(kIdCombo, [this, &found](QComboBox& ids) {
            ids.clear();
            for (const std::uint8_t id : found)
                ids.addItem(QString::number(id));
            // Chosen 12 with 5, 12 found selects 12; chosen 12 with only 5 found selects 5.
            // g_CurrentDeviceId is left to FillIds at the end.
            ids.setCurrentIndex(std::max(0, ids.findText(QString::number(m_nChosenId))));
        });
    }
    QStringList ids;
    for (const std::uint8_t id : found)
        ids << QString::number(id);
    // IDs 3 and 7 read "2 found: 3, 7".
    m_pFound->setText(found.empty() ? QStringLiteral("none found")
                                    : QStringLiteral("%1 found: %2").arg(found.size()).arg(ids.join(", ")));
    m_pFound->setToolTip(m_pFound->text());
}

// Stops the timer first so that no tick runs after Finish. FillIds runs once m_bSearching is
// false, so the duplicates label can show and ShowFound no longer rewrites the combo.
void CConnectionDlg::EndSearch() {
    KillTimer(kSearchTimer);
    CDeviceSearch::Finish(m_Command);
    m_bSearching = false;
    m_bSearchOpen = false;
    FillIds();
    ShowFound();
    ShowItem(kSearchProgress, false);
}

void CConnectionDlg::OnOK() {
    if (!TakeTypedPort())
        return;
    // Reached with the placeholder name when no port was listed and nothing was typed.
    if (m_strPortName == kNoPortName) {
        CUiPlatform::MessageBox(this, QStringLiteral("can't Open the Com"));
        return;
    }
    if (m_bSearching) {
        // A search left running would keep the port open under the connection that follows.
        KillTimer(kSearchTimer);
        // Closes the port and unregisters the dialog so that no search callback reaches it after
        // it ends.
        m_Command.ClosePort();
        m_Command.SetSearchWindow(nullptr);
        m_Command.ClearQueue();
        m_bSearching = false;
        m_bSearchOpen = false;
    }
    // Any state other than PC->Device checked counts as Device->PC.
    m_nDirection = GetDlgItemAs<QRadioButton>(kRadioPcToDevice)->isChecked()
                       ? DirectionPcToDevice
                       : DirectionDeviceToPc;
    EndDialog(IDOK);
}

// Unlike OnOK, closes the port, unregisters the dialog and clears the queue whether or not a
// search ran.
void CConnectionDlg::OnCancel() {
    KillTimer(kSearchTimer);
    WithItem<CGradientProgressCtrl>(kSearchProgress, [](CGradientProgressCtrl& p) { p.SetPos(0); });
    m_Command.ClosePort();
    m_Command.SetSearchWindow(nullptr);
    m_Command.ClearQueue();
    m_bSearching = false;
    m_bSearchOpen = false;
    EndDialog(IDCANCEL);
}
