/*
 * Adds the measurement actions to the frame's existing menus. Each menu is found by its title, and
 * a new one is appended to the bar if none has that title. The Import action goes before the File
 * menu's last action, while the fit, the layer toggles and a target-shape submenu go at the ends
 * of Edit and View.
 */
#include "app/CConsoleFrame.h"

#include "app/CVexoDlg.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// Titles are compared with the full translated text, ampersand included, so they must match what
// CreateMenus passed exactly.
QMenu* MenuTitled(QMenuBar& bar, const QString& title) {
    for (QAction* a : bar.actions())
        if (a->menu() != nullptr && a->text() == title)
            return a->menu();
    return bar.addMenu(title);
}

} // namespace

// Import under File, the fit under Edit, the layers and the target under View.
void CConsoleFrame::AddMeasureMenus() {
    using M = CVexoDlg::MeasureAct;
    CVexoDlg& dlg = *m_pDlg;
    QMenuBar& bar = *menuBar();
    QMenu* file = MenuTitled(bar, tr("&File"));
    // Before Quit, which stays last.
    QAction* quit = file->actions().isEmpty() ? nullptr : file->actions().last();
    file->insertAction(quit, dlg.GetMeasureAction(M::Import));
    file->insertSeparator(quit);
    QMenu* edit = MenuTitled(bar, tr("&Edit"));
    edit->addSeparator();
    edit->addAction(dlg.GetMeasureAction(M::Fit));
    QMenu* view = MenuTitled(bar, tr("&View"));
    view->addSeparator();
    // The three layer toggles go straight into View, and the three target choices into their own
    // submenu below them.
    for (const M a : {M::ShowMeasured, M::ShowPredicted, M::ShowTarget})
        view->addAction(dlg.GetMeasureAction(a));
    QMenu* target = view->addMenu(tr("Target &shape"));
    target->setObjectName(QStringLiteral("targetMenu"));
    for (const M a : {M::TargetFlat, M::TargetTilt, M::TargetFile})
        target->addAction(dlg.GetMeasureAction(a));
}
