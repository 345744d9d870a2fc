#pragma once

#include "response/Junctions.h"

#include <QString>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The junctions of one input in a tool window: per junction the corners, the sum's figures
// now, the suggested polarity and delay with the figures it reaches, and "Apply". The figures
// are rounded as `dspctl system` prints them. The window only shows and asks; the console
// computes the junctions and applies a suggestion.
class CJunctionsDlg : public QWidget {
    Q_OBJECT

public:
    enum Column {
        ColOutputs,
        ColLowPass,
        ColHighPass,
        ColCrossover,
        ColSum,
        ColDip,
        ColBump,
        ColSuggestion,
        ColApply,
        ColReachedSum,
        ColReachedDip,
        ColReachedBump,
        ColCount
    };

    explicit CJunctionsDlg(QWidget* parent = nullptr);

    // Shows the junctions of `input` (0 = A); the input chooser follows.
    void SetJunctions(int input, std::vector<Junction> junctions);
    const std::vector<Junction>& GetJunctions() const { return m_aJunctions; }
    int GetInput() const { return m_nInput; }
    // A line under the table: what was applied, or why not.
    void SetNote(const QString& text);

    // Shows the window and brings it to the front.
    void Open();

    QComboBox& GetInputBox() const { return *m_pInput; }
    QTableWidget& GetTable() const { return *m_pTable; }
    QLabel& GetNote() const { return *m_pNote; }
    // The Apply button of a row; null where the junction is flattest as it is.
    QPushButton* GetApplyButton(int row) const;

    // The table's texts, rounded as dspctl rounds them.
    static QString Db(double dB);
    static QString Hz(double hz);
    static QString CornerText(const CrossoverCorner& corner);
    static QString ChangeText(const JunctionSuggestion& s);

signals:
    // The operator chose another input.
    void InputChosen(int input);
    // The operator asked for the suggestion of this row.
    void ApplyRequested(int row);

private:
    void Fill();

    int m_nInput = 0;
    std::vector<Junction> m_aJunctions;
    QComboBox* m_pInput = nullptr; // children of this window
    QTableWidget* m_pTable = nullptr;
    QLabel* m_pSummary = nullptr;
    QLabel* m_pNote = nullptr;
    bool m_bPlaced = false;
};
