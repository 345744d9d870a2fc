/*
 * Shows a formatted position in a centred, frameless, styled line edit and tells the window when
 * editing ends. SetFormat stores the type, range and step that ShowPosition passes to
 * FormatPosition, and focusOutEvent reports the commit through CNotify::Command.
 */
#include "controls/CPlaceholderEdit.h"

#include "model/FieldFormat.h"
#include "platform/CNotify.h"

CPlaceholderEdit::CPlaceholderEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
    setFrame(false);
    setStyleSheet(QStringLiteral("QLineEdit { background: #0c0e11; color: #7df2a0; "
                                 "border: 1px solid #3a404a; border-radius: 2px; "
                                 "font-family: 'DejaVu Sans Mono'; font-size: 12px; }"
                                 "QLineEdit:disabled { color: #4a5260; }"));
}

void CPlaceholderEdit::SetFormat(int type, int min, int max, double step) {
    m_nType = type;
    m_nMin = min;
    m_nMax = max;
    m_dStep = step;
}

void CPlaceholderEdit::ShowPosition(int p) {
    if (m_nType == kFormatOwnerText)
        return;
    setText(QString::fromStdString(FormatPosition(m_nType, p, m_nMin, m_nMax, m_dStep)));
}

void CPlaceholderEdit::focusOutEvent(QFocusEvent* event) {
    // The base handler runs first, so the edit has finished its own focus-out handling before the
    // window hears of the commit.
    QLineEdit::focusOutEvent(event);
    CNotify::Command(*this);
}
