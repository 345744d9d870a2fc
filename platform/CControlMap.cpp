/*
 * Keeps one window's ID-to-widget lookup and owns the widgets made through Create. It also holds
 * at most one pending creator for deferred controls, which Find or Defer runs on demand. Register
 * names each control, tags it with its ID for notifications and enters it in the lookup.
 */
#include "platform/CControlMap.h"

#include "platform/CLaterDeleter.h"
#include "platform/CNotify.h"

#include <QWidget>

#include <algorithm>

void CControlMap::Register(int id, QWidget& control, const QString& caption) {
    control.setObjectName(QStringLiteral("ctrl%1").arg(id));
    QString name = caption;
    // Ampersands are removed so that mnemonic markers do not reach the accessible name.
    name.remove(QLatin1Char('&'));
    control.setAccessibleName(name.isEmpty() ? control.objectName() : name);
    CNotify::SetId(control, id);
    // Registering an ID again replaces the earlier entry.
    m_byId[id] = &control;
}

void CControlMap::Destroy(int id) {
    const auto it = m_byId.find(id);
    if (it == m_byId.end())
        return;
    QWidget* control = it->second;
    // The lookup entry goes first, so Find misses the ID even while a Create-made control waits
    // for CLaterDeleter. A control that was only registered is just unlisted.
    m_byId.erase(it);
    const auto owned = std::find_if(m_owned.begin(), m_owned.end(),
                                    [control](const auto& p) { return p.get() == control; });
    if (owned != m_owned.end()) {
        CLaterDeleter()(owned->release());
        m_owned.erase(owned);
    }
}

void CControlMap::Clear() {
    // The pending creator is dropped, not run. Owned controls are deleted here by their unique
    // pointers.
    m_deferredIds.clear();
    m_createDeferred = nullptr;
    m_byId.clear();
    m_owned.clear();
}

QWidget* CControlMap::Find(int id) const {
    auto it = m_byId.find(id);
    // Only a miss on a deferred ID runs the creator, and then the lookup is tried again.
    if (it == m_byId.end() && IsDeferred(id)) {
        CreateDeferred();
        it = m_byId.find(id);
    }
    return it == m_byId.end() ? nullptr : it->second;
}

void CControlMap::Defer(std::vector<int> ids, std::function<void()> create) {
    // Any earlier pending set is created first, because only one creator is kept.
    CreateDeferred(); // one set at a time
    m_deferredIds.insert(ids.begin(), ids.end());
    m_createDeferred = std::move(create);
}

void CControlMap::CreateDeferred() const {
    if (!m_createDeferred)
        return;
    // Taken out first: the creator registers the controls and may look them up.
    const std::function<void()> create = std::move(m_createDeferred);
    m_createDeferred = nullptr;
    m_deferredIds.clear();
    create();
}

std::vector<int> CControlMap::Ids() const {
    std::vector<int> ids;
    ids.reserve(m_byId.size());
    // std::map keeps the IDs in ascending order. Deferred IDs whose controls are not yet created
    // are absent.
    for (const auto& entry : m_byId)
        ids.push_back(entry.first);
    return ids;
}
