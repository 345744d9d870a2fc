#pragma once

#include "QtTestApp.h"

#include "platform/CUiPlatform.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

// Records message boxes instead of showing them, for the life of a test.
class MessageBoxRecorder {
public:
    MessageBoxRecorder() {
        // Whatever else the handler is given (icon, detail) is not what these tests check.
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, auto&&...) { m_texts.push_back(text); });
    }
    ~MessageBoxRecorder() { CUiPlatform::SetMessageBoxHandler({}); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<QString>& Texts() const { return m_texts; }
    void Clear() { m_texts.clear(); }

private:
    std::vector<QString> m_texts;
};

// What a widget shows, rendered the way the screen shows it (parent background included).
inline QImage Snapshot(QWidget& w) {
    QWidget* top = w.window();
    const QRect area(w.mapTo(top, QPoint(0, 0)), w.size());
    return top->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

inline QRgb Rgb(int r, int g, int b) {
    return qRgb(r, g, b);
}
