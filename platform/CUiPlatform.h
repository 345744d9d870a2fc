#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

// The few shell operations the windows use: message boxes with OK, modal dialogs and the file
// dialogs. Each goes through a replaceable function so tests can record instead of blocking.
class CUiPlatform {
public:
    using MessageBoxHandler =
        std::function<void(QWidget* owner, const QString& text, QMessageBox::Icon icon)>;
    // Returns the dialog's result (QDialog::Accepted = OK, QDialog::Rejected = Cancel).
    using ModalHandler = std::function<int(QDialog& dialog)>;
    // Returns the chosen path, empty when cancelled.
    using FileDialogHandler =
        std::function<QString(QWidget* owner, const QString& startPath, const QString& filter)>;

    // A modal box with the text and an OK button; a detail, when given, can be unfolded.
    static void MessageBox(QWidget* owner, const QString& text,
                           QMessageBox::Icon icon = QMessageBox::NoIcon,
                           const QString& detail = QString());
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
};
