#include "controls/CNumEdit.h"

#include "controls/ControlId.h"
#include "model/FieldFormat.h"
#include "model/TypedValue.h"
#include "platform/CUiPlatform.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

#include <functional>

CNumEdit::CNumEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
    setFrame(false);
    setStyleSheet(QStringLiteral("QLineEdit { background: #0c0e11; color: #7df2a0; "
                                 "border: 1px solid #3a404a; border-radius: 2px; "
                                 "font-family: 'DejaVu Sans Mono'; font-size: 12px; }"
                                 "QLineEdit:focus { border-color: #f0a830; }"
                                 "QLineEdit:disabled { color: #4a5260; }"));
    // Only the operator's own typing counts as a modification, never SetPos.
    connect(this, &QLineEdit::textEdited, this, [this] { m_bModified = 1; });
}

void CNumEdit::SetKind(int kind) {
    m_nKind = kind;
    UpdateText();
}

void CNumEdit::SetRange(int min, int max) {
    m_nMin = min;
    m_nMax = max;
}

void CNumEdit::SetPos(int p) {
    if (p > m_nMax || p < m_nMin) {
        CUiPlatform::MessageBox(window(), QStringLiteral("Pos Error"));
        return;
    }
    m_nPos = p;
    UpdateText();
}

int CNumEdit::GetPos() {
    if (m_bModified) {
        if (const auto p = ParseTypedText(m_nKind, text().toStdString(), m_nMin, m_nMax, m_dStep))
            m_nPos = *p;
        m_bModified = 0;
    }
    return m_nPos;
}

void CNumEdit::UpdateText() {
    if (m_nKind == kFormatOwnerText)
        return;
    setText(QString::fromStdString(FormatPosition(m_nKind, m_nPos, m_nMin, m_nMax, m_dStep)));
}

void CNumEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu borrows the focus for a moment; the operator has not left the field.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    OnKillFocus();
}

void CNumEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        // Enter and Esc commit by leaving the field, exactly once: when the window has already
        // taken the focus there is nothing left to do.
        if (hasFocus() && parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CNumEdit::OnKillFocus() {
    const TypedCommit commit = CommitTypedText(m_nKind, text().toStdString(), m_bModified != 0,
                                               m_nPos, m_nMin, m_nMax, m_dStep);
    const auto apply = [self = QPointer<CNumEdit>(this), pos = commit.pos] {
        if (!self)
            return;
        self->m_nPos = pos;
        self->UpdateText();
        emit self->Command(ControlId::Of(*self), 0);
    };
    if (!commit.outOfRange) {
        if (commit.apply)
            apply();
        else if (m_bModified != 0)
            UpdateText(); // a typed value the scale has no position for: show the one kept
        return;
    }
    // The box opens after the focus change is over, so the click that took the focus (on a
    // button, say) is not held up behind it; the clamped value follows the box.
    const std::string detail = "Allowed: " + TypedLimitsText(m_nKind, m_nMin, m_nMax, m_dStep) +
                               ". Applied: " +
                               FormatPosition(m_nKind, commit.pos, m_nMin, m_nMax, m_dStep) + ".";
    CUiPlatform::PostMessageBox(window(), QStringLiteral("Out of Range"), QMessageBox::NoIcon,
                                QString::fromStdString(detail),
                                commit.apply ? std::function<void()>(apply) : nullptr);
}

QString CNumEdit::Unit() const {
    if (!m_strUnit.isEmpty())
        return m_strUnit;
    // Signed fields hold levels: gains in dB, unless the window names another unit.
    if (m_nKind == kFormatSigned)
        return QStringLiteral("dB");
    return QString::fromStdString(FormatUnit(m_nKind));
}
