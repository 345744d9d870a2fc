/*
 * Runs a modal dialog: DoModal calls the initialisation hook, then hands the dialog to the
 * platform's modal loop and returns its result.
 */
#include "platform/CDlgDialog.h"

#include "platform/CUiPlatform.h"

CDlgDialog::CDlgDialog(int templateId, QWidget* parent)
    : QDialog(parent), m_nTemplateId(templateId) {
    // The name "dlg<template ID>" matches the "ctrl<ID>" naming of controls.
    setObjectName(QStringLiteral("dlg%1").arg(templateId));
    setModal(true);
}

int CDlgDialog::DoModal() {
    OnInitDialog();
    return CUiPlatform::DoModal(*this);
}

void CDlgDialog::OnOK() {
    EndDialog(IDOK);
}

void CDlgDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDlgDialog::EndDialog(int result) {
    // done ends the modal loop with this result.
    done(result);
}
