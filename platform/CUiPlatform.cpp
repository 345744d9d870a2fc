/*
 * Sends message boxes, modal dialogs and file dialogs through the shared Handlers, falling back to
 * Qt's own dialogs while a handler is empty. MessageBox records a key for each box it opens and
 * drops a call whose key is already recorded. PostMessageBox queues that same MessageBox call on
 * the event loop and then runs the caller's follow-up.
 */
#include "platform/CUiPlatform.h"

#include <QDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>

#include <utility>

// One function-local instance, made on first use and shared by every caller; a handler set here
// stays until a setter replaces it.
CUiPlatform::Handlers& CUiPlatform::Current() {
    static Handlers handlers;
    return handlers;
}

namespace {

// Text and detail of every box open or posted.
QStringList& Showing() {
    static QStringList showing;
    return showing;
}

QString BoxKey(const QString& text, const QString& detail) {
    // The separator keeps text "ab" with detail "c" apart from text "a" with detail "bc".
    return text + QChar(0x1F) + detail;
}

// Takes a box's key off the list however the box ends, a handler's exception included.
class ShowingEntry {
public:
    explicit ShowingEntry(QString key) : m_key(std::move(key)) {}
    ~ShowingEntry() { Showing().removeOne(m_key); }
    ShowingEntry(const ShowingEntry&) = delete;
    ShowingEntry& operator=(const ShowingEntry&) = delete;

private:
    QString m_key;
};

} // namespace

void CUiPlatform::ShowBox(QWidget* owner, const QString& text, QMessageBox::Icon icon,
                          const QString& detail) {
    if (Current().messageBox) {
        Current().messageBox(owner, text, icon, detail);
        return;
    }
    QMessageBox box(icon, owner ? owner->windowTitle() : QString(), text, QMessageBox::Ok, owner);
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    box.exec();
}

void CUiPlatform::MessageBox(QWidget* owner, const QString& text, QMessageBox::Icon icon,
                             const QString& detail) {
    const QString key = BoxKey(text, detail);
    if (Showing().contains(key))
        return;
    Showing().append(key);
    // Made right after the append, so the key leaves the list when ShowBox returns or throws.
    const ShowingEntry entry(key);
    ShowBox(owner, text, icon, detail);
}

void CUiPlatform::PostMessageBox(QWidget* owner, const QString& text, QMessageBox::Icon icon,
                                 const QString& detail, std::function<void()> then) {
    // Without an owner the call is queued on the application object. The flag owned keeps that
    // case apart from an owner destroyed before the call runs, since both leave the guard null.
    QObject* context = owner != nullptr ? static_cast<QObject*>(owner) : QCoreApplication::instance();
    const QPointer<QWidget> guard(owner);
    const bool owned = owner != nullptr;
    QMetaObject::invokeMethod(
        context,
        [guard, owned, text, icon, detail, then = std::move(then)] {
            if (owned && guard.isNull())
                return;
            MessageBox(guard.data(), text, icon, detail);
            // The owner may be destroyed while the box is open, so the guard is checked again
            // before then runs; a duplicate box that MessageBox skipped reaches then at once.
            if (then && (!owned || !guard.isNull()))
                then();
        },
        Qt::QueuedConnection);
}

int CUiPlatform::DoModal(QDialog& dialog) {
    if (Current().modal)
        return Current().modal(dialog);
    return dialog.exec();
}

QString CUiPlatform::GetOpenFileName(QWidget* owner, const QString& startPath,
                                     const QString& filter) {
    if (Current().openFile)
        return Current().openFile(owner, startPath, filter);
    return QFileDialog::getOpenFileName(owner, QString(), startPath, filter);
}

QString CUiPlatform::GetSaveFileName(QWidget* owner, const QString& startPath,
                                     const QString& filter) {
    if (Current().saveFile)
        return Current().saveFile(owner, startPath, filter);
    return QFileDialog::getSaveFileName(owner, QString(), startPath, filter);
}

void CUiPlatform::SetMessageBoxHandler(MessageBoxHandler handler) {
    Current().messageBox = std::move(handler);
}

void CUiPlatform::SetModalHandler(ModalHandler handler) {
    Current().modal = std::move(handler);
}

void CUiPlatform::SetOpenFileHandler(FileDialogHandler handler) {
    Current().openFile = std::move(handler);
}

void CUiPlatform::SetSaveFileHandler(FileDialogHandler handler) {
    Current().saveFile = std::move(handler);
}
