/*
 * Presents a CTrafficLog as a flat table. The log numbers its records, and the rows are the window
 * [m_nFirst, m_nLast) of those numbers. Sync moves that window to the log's Begin and End and
 * reports removed rows at the front and inserted rows at the back. data maps a row back to a
 * record number and formats it through CellText. Damaged records, discarded bytes and replies from
 * another device get their own colours.
 */
#include "dialogs/CTrafficModel.h"

#include "comm/CTrafficLog.h"
#include "comm/Trace/CTraceLine.h"

#include <QBrush>
#include <QColor>
#include <QFontDatabase>

#include <algorithm>
#include <string>

namespace {
const QColor kDamagedBack(0xff, 0xd2, 0xd2);
const QColor kDamagedText(0x90, 0x00, 0x00);
const QColor kDiscardedBack(0xff, 0xec, 0xb8);
const QColor kDiscardedText(0x70, 0x48, 0x00);
const QColor kFromDeviceBack(0xee, 0xf4, 0xfc);
const QColor kOtherDeviceBack(0xf0, 0xdc, 0xff);
const QColor kOtherDeviceText(0x5a, 0x00, 0x8c);

// Upper-case two-digit hex separated by spaces: {0x01, 0xA0} gives "01 A0"; an empty span gives
// "".
QString Hex(std::span<const std::uint8_t> bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size() * 3));
    for (const std::uint8_t b : bytes) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}
} // namespace

// The window starts empty at the log's current Begin, so records already in the log show up as
// rows at the first Sync.
CTrafficModel::CTrafficModel(const CTrafficLog& log, QObject* parent)
    : QAbstractTableModel(parent), m_Log(log), m_nFirst(log.Begin()), m_nLast(log.Begin()),
      m_FixedFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)) {}

void CTrafficModel::Sync() {
    const std::uint64_t begin = m_Log.Begin();
    // Rows leave from the front. With first=100, last=150 and begin=120, 20 rows go and first
    // becomes 120. If begin has passed last (say 200), all 50 rows go and the window restarts at
    // 200.
    if (begin > m_nFirst) {
        const std::uint64_t gone = std::min(begin, m_nLast) - m_nFirst;
        if (gone > 0) {
            beginRemoveRows({}, 0, static_cast<int>(gone) - 1);
            m_nFirst += gone;
            endRemoveRows();
        }
        if (m_nFirst < begin)
            m_nFirst = m_nLast = begin; // nothing shown: start again where the log starts
    }
    const std::uint64_t end = m_Log.End();
    if (end > m_nLast) {
        // New rows are appended: with last=150 and end=160, ten rows are added after the current
        // last row.
        const int row = rowCount();
        beginInsertRows({}, row, row + static_cast<int>(end - m_nLast) - 1);
        m_nLast = end;
        endInsertRows();
    }
}

int CTrafficModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_nLast - m_nFirst);
}

int CTrafficModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString CTrafficModel::CellText(const TrafficRecord& r, int column) {
    // Records without a header leave the numeric columns blank.
    const bool header = r.HasHeader();
    const auto number = [header](unsigned value) {
        return header ? QString::number(value) : QString();
    };
    switch (column) {
    case Time: {
        std::string stamp;
        CTraceLine::AppendTime(stamp, r.m_nTimeMicros);
        return QString::fromStdString(stamp);
    }
    case Direction:
        return r.m_Direction == TraceDirection::ToDevice ? QStringLiteral("PC > DSP")
                                                         : QStringLiteral("DSP > PC");
    case Device:
        return number(r.Device());
    case Code: {
        if (!header)
            return {};
        const std::uint8_t code = r.Code();
        // Printable ASCII is shown as itself, anything else as '?': 0x57 gives "W 57" and 0x05
        // gives "? 05". CTrafficFilter matches on that first character.
        const QChar shown = code >= 0x20 && code < 0x7F ? QChar(code) : QChar('?');
        return QStringLiteral("%1 %2").arg(shown).arg(
            QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0')));
    }
    case Slot:
        return number(r.Slot());
    case Channel:
        return number(r.Channel());
    case Item:
        return number(r.Item());
    case Length:
        // For discarded bytes the length column shows how many bytes were dropped, not a payload
        // length.
        return r.m_Kind == TraceKind::Discarded ? QString::number(r.m_nCount) : number(r.PayloadLength());
    case Meaning: {
        const QString meaning = QString::fromLatin1(r.m_Meaning.View().data(),
                                                    static_cast<qsizetype>(r.m_Meaning.View().size()));
        switch (r.m_Kind) {
        case TraceKind::Damaged:
            return QStringLiteral("damaged: ") + meaning;
        case TraceKind::Discarded:
            return r.m_nCount == 1 ? QStringLiteral("discarded 1 byte")
                                   : QStringLiteral("discarded %1 bytes").arg(r.m_nCount);
        case TraceKind::Frame:
            break;
        }
        if (r.IsFromOtherDevice())
            return QString::fromStdString(r.OtherDeviceNote()) + QStringLiteral(": ") + meaning;
        return meaning;
    }
    case Data:
        // Frames show only their payload here; damaged and discarded records show their raw bytes.
        return Hex(r.m_Kind == TraceKind::Frame ? r.Payload() : r.Bytes());
    default:
        return {};
    }
}

QVariant CTrafficModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    // Row 0 is record m_nFirst, so row 3 is m_nFirst + 3.
    const std::uint64_t number = m_nFirst + static_cast<std::uint64_t>(index.row());
    // Rows are dropped at the next Sync; until then a record the ring reused shows nothing.
    if (number < m_Log.Begin() || number >= m_Log.End())
        return {};
    const TrafficRecord& r = m_Log.At(number);
    switch (role) {
    case Qt::DisplayRole:
        return CellText(r, index.column());
    case Qt::ToolTipRole: {
        std::string line;
        CTrafficLog::AppendLine(line, r);
        return QString::fromStdString(line);
    }
    // Damaged wins over discarded, which wins over other-device. Only then does direction matter:
    // device replies get a tint and PC frames keep the default.
    case Qt::BackgroundRole:
        if (r.m_Kind == TraceKind::Damaged)
            return QBrush(kDamagedBack);
        if (r.m_Kind == TraceKind::Discarded)
            return QBrush(kDiscardedBack);
        if (r.IsFromOtherDevice())
            return QBrush(kOtherDeviceBack);
        return r.m_Direction == TraceDirection::FromDevice ? QVariant(QBrush(kFromDeviceBack))
                                                           : QVariant();
    case Qt::ForegroundRole:
        if (r.m_Kind == TraceKind::Damaged)
            return QBrush(kDamagedText);
        if (r.m_Kind == TraceKind::Discarded)
            return QBrush(kDiscardedText);
        if (r.IsFromOtherDevice())
            return QBrush(kOtherDeviceText);
        return {};
    case Qt::FontRole:
        // The time and hex columns line up only in a fixed-width font.
        if (index.column() == Data || index.column() == Time)
            return m_FixedFont;
        return {};
    case Qt::TextAlignmentRole:
        // Relies on Device through Length being adjacent in the Column enum; these numeric columns
        // are right-aligned.
        if (index.column() >= Device && index.column() <= Length)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant CTrafficModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    // Names are in Column order, and the array is sized by ColumnCount, so a new column needs a
    // name here.
    static const char* const kNames[ColumnCount] = {"Time", "Direction", "ID",   "Code",    "Slot",
                                                    "Ch",   "Item",      "Len", "Meaning", "Payload / bytes"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kNames[section]) : QVariant();
}
