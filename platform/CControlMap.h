#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QWidget;

// The controls of one window by numeric ID. Controls created here are owned here (destroyed
// before their parent window's base part); member controls of the window are only registered.
// Every control gets the object name "ctrl<ID>" and its caption as accessible name.
class CControlMap {
public:
    CControlMap() = default;
    CControlMap(const CControlMap&) = delete;
    CControlMap& operator=(const CControlMap&) = delete;

    template <class T, class... Args> T& Create(int id, const QString& caption, Args&&... args) {
        auto control = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *control;
        m_owned.push_back(std::move(control));
        Register(id, ref, caption);
        return ref;
    }
    void Register(int id, QWidget& control, const QString& caption);
    // Takes a control out of service: it is found no more and notifies nobody. One created
    // here is deleted once the event loop gets control again, so this is safe from inside the
    // control's own notification.
    void Destroy(int id);
    // Destroys every control created here, at once (the window is going).
    void Clear();

    // The one lookup by ID; null for an ID without a control. Looking up a deferred ID
    // creates the deferred controls first.
    QWidget* Find(int id) const;
    // The IDs of the controls created so far.
    std::vector<int> Ids() const;

    // Controls the first picture does not need: `create` makes the controls `ids` name, at the
    // first lookup of one of them or at CreateDeferred, whichever comes first.
    void Defer(std::vector<int> ids, std::function<void()> create);
    bool IsDeferred(int id) const { return m_deferredIds.count(id) != 0; }
    bool HasDeferred() const { return static_cast<bool>(m_createDeferred); }
    void CreateDeferred() const;

private:
    std::vector<std::unique_ptr<QWidget>> m_owned;
    std::map<int, QWidget*> m_byId;
    // Creating a control is no change a caller of the const lookup can see.
    mutable std::set<int> m_deferredIds;
    mutable std::function<void()> m_createDeferred;
};
