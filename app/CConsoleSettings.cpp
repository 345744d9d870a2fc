/*
 * Stores the console's remembered state in an INI file through QSettings and reads it back into a
 * CConsoleMemory. Load checks each value and keeps the default for any that is missing, malformed
 * or out of range, and it caps list lengths. An unreadable file is renamed aside so the console
 * starts afresh. Save clears the file and writes everything again, merging per-port ids and pacing
 * into one array keyed by port name. Reset deletes the file.
 */
#include "app/CConsoleSettings.h"

#include "model/DeviceIds.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// The limits Load checks against: three delay units, four curve stages, eight outputs, four
// file-dialog paths and at most eight recent files.
constexpr int kSettingsDelayUnits = 3;
constexpr int kSettingsStages = 4;
constexpr int kSettingsOutputs = 8;
constexpr int kSettingsFilePaths = 4;
constexpr int kSettingsMaxRecent = 8;
constexpr int kSettingsMaxPorts = 64; // a sane bound on what a file may make us list

// The keys follow the order of CConsoleMemory::filePaths: program open, program save, bank open,
// bank save.
const char* const kSettingsFileKeys[kSettingsFilePaths] = {"files/programOpen", "files/programSave",
                                           "files/bankOpen", "files/bankSave"};

std::string SettingsStd(const QString& s) {
    return s.toStdString();
}

QString SettingsQ(const std::string& s) {
    return QString::fromStdString(s);
}

// A list of 0/1 flags of exactly `count` entries, else nothing.
std::vector<int> ReadFlags(const QSettings& s, const char* key, int count) {
    // A missing key splits into one empty part and fails the 0/1 test. "1,0,1" with count 4 fails
    // on length. Either way the result is empty, which means the defaults.
    const QStringList parts = s.value(QString::fromLatin1(key)).toString().split(u',');
    std::vector<int> flags;
    for (const QString& p : parts) {
        if (p != u"0" && p != u"1")
            return {};
        flags.push_back(p == u"1" ? 1 : 0);
    }
    return static_cast<int>(flags.size()) == count ? flags : std::vector<int>{};
}

// Any nonzero flag is written as 1, so {0,2,1} becomes "0,1,1".
QString FlagsText(const std::vector<int>& flags) {
    QStringList parts;
    for (const int f : flags)
        parts << (f != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    return parts.join(u',');
}

// Only whole paths: a relative one would depend on where the next run starts.
std::filesystem::path ReadPath(const QVariant& value) {
    const QString text = value.toString();
    // Empty, relative or NUL-containing text yields an empty path, which callers treat as unset.
    if (text.isEmpty() || !QDir::isAbsolutePath(text) || text.contains(QChar(0)))
        return {};
    return std::filesystem::path(SettingsStd(text));
}

} // namespace

QString CConsoleSettings::DefaultFile() {
    // The file lives in a dspconsole folder under the user's generic configuration location.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/dspconsole/dspconsole.conf");
}

CConsoleSettings::CConsoleSettings(QString file) : m_file(std::move(file)) {}

CConsoleMemory CConsoleSettings::Load(QString* note) const {
    CConsoleMemory m;
    const QFileInfo info(m_file);
    // No file means a first run: the defaults come back and note is left untouched.
    if (!info.exists())
        return m;
    QSettings s(m_file, QSettings::IniFormat);
    // A path that exists but is not a plain file, or that QSettings cannot parse, is renamed with
    // ".damaged-" and a year-month-day-hour-minute-second stamp. The original contents are kept,
    // and the next save writes a new file. When note is given, it says whether the rename worked.
    if (!info.isFile() || s.status() != QSettings::NoError) {
        const QString aside =
            m_file + QStringLiteral(".damaged-") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        const bool moved = QFile::rename(m_file, aside);
        if (note != nullptr)
            *note = moved ? QStringLiteral("The settings file %1 could not be read; it was set "
                                           "aside as %2 and the console starts afresh.")
                                .arg(m_file, aside)
                          : QStringLiteral("The settings file %1 could not be read; the console "
                                           "starts afresh.")
                                .arg(m_file);
        return m;
    }
    m.port = SettingsStd(s.value(QStringLiteral("connection/port")).toString());
    // At most 64 port entries are read however many the file declares, and entries without a name
    // are skipped.
    const int ports = std::min(s.beginReadArray(QStringLiteral("ports")), kSettingsMaxPorts);
    for (int i = 0; i < ports; ++i) {
        s.setArrayIndex(i);
        const std::string name = SettingsStd(s.value(QStringLiteral("name")).toString());
        if (name.empty())
            continue;
        bool ok = false;
        const int id = s.value(QStringLiteral("id")).toInt(&ok);
        // An id that is not a number or lies outside kMinDeviceId..kMaxDeviceId is dropped. So is
        // pacing other than "fast" or "standard", and that port keeps the default for it.
        if (ok && id >= kMinDeviceId && id <= kMaxDeviceId)
            m.idsByPort[name] = id;
        const QString pacing = s.value(QStringLiteral("pacing")).toString();
        if (pacing == u"fast")
            m.pacingByPort[name] = LinePacing::Fast;
        else if (pacing == u"standard")
            m.pacingByPort[name] = LinePacing::Standard;
    }
    s.endArray();
    const QStringList network = s.value(QStringLiteral("connection/networkPorts")).toStringList();
    // The network port list is also capped at 64 entries, and empty entries are skipped.
    for (const QString& p : network.mid(0, kSettingsMaxPorts))
        if (!p.isEmpty())
            m.networkPorts.push_back(SettingsStd(p));

    bool ok = false;
    const int unit = s.value(QStringLiteral("view/delayUnit")).toInt(&ok);
    // The unit stays 0 unless the stored value is 0, 1 or 2.
    if (ok && unit >= 0 && unit < kSettingsDelayUnits)
        m.delayUnit = unit;
    m.curveStages = ReadFlags(s, "view/curveStages", kSettingsStages);
    m.curvesShown = ReadFlags(s, "view/curvesShown", kSettingsOutputs);
    m.frameGeometry = s.value(QStringLiteral("window/geometry")).toByteArray();
    m.monitorGeometry = s.value(QStringLiteral("monitor/geometry")).toByteArray();
    m.monitorOpen = s.value(QStringLiteral("monitor/open")).toBool();
    for (int i = 0; i < kSettingsFilePaths; ++i)
        m.filePaths[static_cast<std::size_t>(i)] = ReadPath(s.value(QString::fromLatin1(kSettingsFileKeys[i])));
    const QStringList recent = s.value(QStringLiteral("files/recent")).toStringList();
    // Only the first eight entries are looked at, and non-absolute ones are left out, so fewer
    // than eight may come back.
    for (const QString& v : recent.mid(0, kSettingsMaxRecent))
        if (std::filesystem::path p = ReadPath(v); !p.empty())
            m.recentFiles.push_back(std::move(p));
    return m;
}

bool CConsoleSettings::Save(const CConsoleMemory& m) const {
    // The folder is created first so the file can be written on a first run.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSettings s(m_file, QSettings::IniFormat);
    // Clearing first keeps keys absent from the memory, such as an emptied file path, from
    // surviving from the previous file.
    s.clear();
    s.setValue(QStringLiteral("connection/port"), SettingsQ(m.port));
    // Ids and pacing are merged by port name so each port appears once. A port with only pacing
    // gets id 0, which is not written.
    std::map<std::string, std::pair<int, std::optional<LinePacing>>> ports;
    for (const auto& [name, id] : m.idsByPort)
        ports[name].first = id;
    for (const auto& [name, pacing] : m.pacingByPort)
        ports[name].second = pacing;
    s.beginWriteArray(QStringLiteral("ports"), static_cast<int>(ports.size()));
    int i = 0;
    for (const auto& [name, entry] : ports) {
        s.setArrayIndex(i++);
        s.setValue(QStringLiteral("name"), SettingsQ(name));
        if (entry.first != 0)
            s.setValue(QStringLiteral("id"), entry.first);
        if (entry.second)
            s.setValue(QStringLiteral("pacing"), *entry.second == LinePacing::Fast
                                                     ? QStringLiteral("fast")
                                                     : QStringLiteral("standard"));
    }
    s.endArray();
    QStringList network;
    for (const std::string& p : m.networkPorts)
        network << SettingsQ(p);
    s.setValue(QStringLiteral("connection/networkPorts"), network);
    s.setValue(QStringLiteral("view/delayUnit"), m.delayUnit);
    // Empty flag lists are left out, and Load reads a missing key back as empty, as a new program
    // has them.
    if (!m.curveStages.empty())
        s.setValue(QStringLiteral("view/curveStages"), FlagsText(m.curveStages));
    if (!m.curvesShown.empty())
        s.setValue(QStringLiteral("view/curvesShown"), FlagsText(m.curvesShown));
    s.setValue(QStringLiteral("window/geometry"), m.frameGeometry);
    s.setValue(QStringLiteral("monitor/geometry"), m.monitorGeometry);
    s.setValue(QStringLiteral("monitor/open"), m.monitorOpen);
    for (int k = 0; k < kSettingsFilePaths; ++k)
        if (const auto& p = m.filePaths[static_cast<std::size_t>(k)]; !p.empty())
            s.setValue(QString::fromLatin1(kSettingsFileKeys[k]), SettingsQ(p.string()));
    // A string list stays readable in the file (a variant list of one is written as binary).
    QStringList recent;
    for (const auto& p : m.recentFiles)
        recent << SettingsQ(p.string());
    s.setValue(QStringLiteral("files/recent"), recent);
    // sync writes the file now, so the status checked next reflects whether the write worked.
    s.sync();
    return s.status() == QSettings::NoError;
}

bool CConsoleSettings::Reset() const {
    // This is true if there was no file or it was removed, and false only when removing an
    // existing file fails.
    return !QFileInfo::exists(m_file) || QFile::remove(m_file);
}
