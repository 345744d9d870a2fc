#pragma once

#include <QString>

#include <map>
#include <memory>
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

    // The one lookup by ID; null for an ID without a control.
    QWidget* Find(int id) const;
    std::vector<int> Ids() const;

private:
    std::vector<std::unique_ptr<QWidget>> m_owned;
    std::map<int, QWidget*> m_byId;
};
