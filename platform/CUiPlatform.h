#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QDialog;
class QObject;
class QWidget;

// The few shell operations the windows use: message boxes with OK, modal dialogs and the file
// dialogs. Each goes through a replaceable function so tests can record instead of blocking.
class CUiPlatform {
public:
    using MessageBoxHandler = std::function<void(QWidget* owner, const QString& text,
                                                 QMessageBox::Icon icon, const QString& detail)>;
    // Gets the live dialog, initialised; returns its result (IDOK, IDCANCEL, ...).
    using ModalHandler = std::function<int(QDialog& dialog)>;
    // Returns the chosen path, empty when cancelled.
    using FileDialogHandler =
        std::function<QString(QWidget* owner, const QString& startPath, const QString& filter)>;

    // A modal box with the text and an OK button; a detail, when given, can be unfolded.
    // Returns when the operator has closed it. Qt fires no timer again while that timer's
    // handler is on the stack: a timer handler uses PostMessageBox instead.
    // A box identical (text and detail) to one still open is not shown again: a fault that
    // repeats while the operator reads about it gives one box, not a pile of them.
    static void MessageBox(QWidget* owner, const QString& text,
                           QMessageBox::Icon icon = QMessageBox::NoIcon,
                           const QString& detail = QString());
    // The same box, opened once the calling handler has returned, so the caller's timers keep
    // firing underneath it. `then` runs after the box is closed: what the caller would have
    // done after the box, in the same order. Boxes posted one after another open in that
    // order; nothing runs when the owner is gone by then. A box left out as a repeat of one
    // still open runs `then` at once.
    static void PostMessageBox(QWidget* owner, const QString& text,
                               QMessageBox::Icon icon = QMessageBox::NoIcon,
                               const QString& detail = QString(),
                               std::function<void()> then = {});
    // Runs the dialog modally; timers and posted events keep being dispatched meanwhile.
    static int DoModal(QDialog& dialog);
    static QString GetOpenFileName(QWidget* owner, const QString& startPath, const QString& filter);
    static QString GetSaveFileName(QWidget* owner, const QString& startPath, const QString& filter);

    // An empty function restores the platform's own behaviour.
    static void SetMessageBoxHandler(MessageBoxHandler handler);
    static void SetModalHandler(ModalHandler handler);
    static void SetOpenFileHandler(FileDialogHandler handler);
    static void SetSaveFileHandler(FileDialogHandler handler);

private:
    struct Handlers {
        MessageBoxHandler messageBox;
        ModalHandler modal;
        FileDialogHandler openFile;
        FileDialogHandler saveFile;
    };
    static Handlers& Current();
    static void ShowBox(QWidget* owner, const QString& text, QMessageBox::Icon icon,
                        const QString& detail);
};
