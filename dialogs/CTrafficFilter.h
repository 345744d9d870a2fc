#pragma once

#include <QSortFilterProxyModel>

// What the traffic monitor shows of its records: meter traffic can be hidden, and a search
// keeps the rows of one device ID (a number), one command code (a single character, as shown
// in the code column) or whose code or meaning contains the text.
class CTrafficFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit CTrafficFilter(QObject* parent = nullptr);

    void SetHideMeters(bool hide);
    bool GetHideMeters() const { return m_bHideMeters; }
    void SetSearch(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString Cell(int row, int column, const QModelIndex& parent) const;

    bool m_bHideMeters = false;
    QString m_strSearch;
};
