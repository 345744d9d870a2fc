#pragma once

#include <QAbstractTableModel>
#include <QFont>

#include <cstdint>

class CTrafficLog;
struct TrafficRecord;

// The rows of the traffic monitor: the records of a CTrafficLog, taken over in batches by Sync
// (never one by one from the serial path). Damaged frames, discarded bytes and replies from
// another device than asked are coloured and say so in words.
class CTrafficModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Time, Direction, Device, Code, Slot, Channel, Item, Length, Meaning, Data, ColumnCount };

    explicit CTrafficModel(const CTrafficLog& log, QObject* parent = nullptr);

    // Drops the rows that left the log and appends the new ones.
    void Sync();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    static QString CellText(const TrafficRecord& record, int column);

private:
    const CTrafficLog& m_Log;
    std::uint64_t m_nFirst = 0; // record number of row 0
    std::uint64_t m_nLast = 0;  // one past the record of the last row
    QFont m_FixedFont;          // asked for once: the view asks for it with every cell
};
