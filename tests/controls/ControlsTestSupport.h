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
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString& detail) {
                m_texts.push_back(text);
                m_details.push_back(detail);
            });
    }
    ~MessageBoxRecorder() { CUiPlatform::SetMessageBoxHandler({}); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<QString>& Texts() const { return m_texts; }
    const std::vector<QString>& Details() const { return m_details; }
    void Clear() {
        m_texts.clear();
        m_details.clear();
    }

private:
    std::vector<QString> m_texts;
    std::vector<QString> m_details;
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
