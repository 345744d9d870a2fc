#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

class ISkinSource;

// The About box: icon, version line, one line on what the program is, and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    CAboutDlg(const ISkinSource& skins, QWidget* parent);

private:
    // Members are destroyed before the dialog itself, so nothing is deleted twice.
    QLabel m_Icon;
    QLabel m_Version;
    QLabel m_About;
    QPushButton m_Ok;
};
