/*
 * Decides which traffic-monitor rows stay visible. filterAcceptsRow reads the source model's Code,
 * Device and Meaning cells as text. Meter frames can be dropped first, then the trimmed search
 * text is tried as a device ID, then as one code character, then as a case-insensitive substring.
 * Both setters refilter only when the value actually changes.
 */
#include "dialogs/CTrafficFilter.h"

#include "dialogs/CTrafficModel.h"
#include "model/FrameBuilder.h"

namespace {

// The code column shows the code's character first ("W 57").
QChar CodeChar(const QString& cell) {
    return cell.isEmpty() ? QChar() : cell.front();
}

} // namespace

CTrafficFilter::CTrafficFilter(QObject* parent) : QSortFilterProxyModel(parent) {}

void CTrafficFilter::SetHideMeters(bool hide) {
    if (hide == m_bHideMeters)
        return;
    m_bHideMeters = hide;
    invalidateFilter();
}

void CTrafficFilter::SetSearch(const QString& text) {
    // Trimming lets " 57 " count as a number; text that only differs in spaces does not trigger a
    // refilter.
    const QString trimmed = text.trimmed();
    if (trimmed == m_strSearch)
        return;
    m_strSearch = trimmed;
    invalidateFilter();
}

QString CTrafficFilter::Cell(int row, int column, const QModelIndex& parent) const {
    return sourceModel()->data(sourceModel()->index(row, column, parent)).toString();
}

bool CTrafficFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QString code = Cell(sourceRow, CTrafficModel::Code, sourceParent);
    if (m_bHideMeters && CodeChar(code) == QChar(frame::kMeter))
        return false;
    if (m_strSearch.isEmpty())
        return true;
    bool isNumber = false;
    // The number test comes first, so "5" means device 5 rather than code '5'. Rows without a
    // header have an empty ID cell, which toInt rejects.
    const int id = m_strSearch.toInt(&isNumber);
    if (isNumber) {
        bool hasId = false;
        const int device = Cell(sourceRow, CTrafficModel::Device, sourceParent).toInt(&hasId);
        return hasId && device == id;
    }
    // A single non-digit is compared, case-sensitively, with the code cell's first character: "W"
    // keeps "W 57" but not "w 77".
    if (m_strSearch.size() == 1)
        return CodeChar(code) == m_strSearch.front();
    return code.contains(m_strSearch, Qt::CaseInsensitive) ||
           Cell(sourceRow, CTrafficModel::Meaning, sourceParent)
               .contains(m_strSearch, Qt::CaseInsensitive);
}
