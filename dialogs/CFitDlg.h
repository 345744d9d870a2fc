#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The equaliser fit's choices for one output. Preview shows the fitted bands on the graph
// before anything is sent; Accept is offered only for the settings last previewed, so the
// operator never sends bands not seen.
class CFitDlg : public QDialog {
    Q_OBJECT

public:
    struct Settings {
        int bands = 6;
        double lowHz = 20.0;
        double highHz = 20000.0;
        double maxBoostDb = 6.0;
        double maxQ = 3.0;
        bool replaceBands = false;
    };
    struct Outcome {
        bool ok = false;
        QString report; // the figures and bands, or why there is nothing to accept
    };
    using PreviewFn = std::function<Outcome(const Settings&)>;

    CFitDlg(const QString& channel, const Settings& initial, PreviewFn preview,
            QWidget* parent = nullptr);

    Settings GetSettings() const;
    // Fits with the settings shown and puts the bands on the graph.
    void Preview();

    QSpinBox& GetBands() const { return *m_pBands; }
    QDoubleSpinBox& GetLow() const { return *m_pLow; }
    QDoubleSpinBox& GetHigh() const { return *m_pHigh; }
    QDoubleSpinBox& GetMaxBoost() const { return *m_pBoost; }
    QDoubleSpinBox& GetMaxQ() const { return *m_pMaxQ; }
    QCheckBox& GetReplace() const { return *m_pReplace; }
    QPushButton& GetPreviewButton() const { return *m_pPreview; }
    QPushButton& GetAcceptButton() const { return *m_pAccept; }
    QLabel& GetReport() const { return *m_pReport; }

private:
    void SettingsChanged();

    PreviewFn m_Preview;
    QSpinBox* m_pBands = nullptr; // children of this dialog
    QDoubleSpinBox* m_pLow = nullptr;
    QDoubleSpinBox* m_pHigh = nullptr;
    QDoubleSpinBox* m_pBoost = nullptr;
    QDoubleSpinBox* m_pMaxQ = nullptr;
    QCheckBox* m_pReplace = nullptr;
    QPushButton* m_pPreview = nullptr;
    QPushButton* m_pAccept = nullptr;
    QLabel* m_pReport = nullptr;
};
