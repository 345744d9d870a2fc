/*
 * Lays out a tool window listing the junctions of one input as formatted text. SetJunctions stores
 * the input and its junctions and calls Fill. Fill rebuilds every row, adds an Apply button only
 * where a suggestion names an output, updates the summary and widens the window to fit. The static
 * formatters round as dspctl prints. Choosing an input or pressing Apply only emits InputChosen or
 * ApplyRequested; the window changes nothing until SetJunctions is called again.
 */
#include "dialogs/CJunctionsDlg.h"

#include "dialogs/CToolWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace junctions_dlg {

constexpr int kWidth = 900;
constexpr int kHeight = 260;
// Indexed by CrossoverCorner::family and ::slope; Pick shows "?" for any index outside them.
constexpr std::array<const char*, 3> kFamilyText{"Lin-Ril", "Bessel", "ButterW"};
constexpr std::array<const char*, 4> kSlopeText{"12dB", "18dB", "24dB", "48dB"};

// A bounds-checked lookup: with kSlopeText, index 2 gives "24dB", while -1 or 4 give "?".
template <std::size_t N> QString Pick(const std::array<const char*, N>& texts, int i) {
    return i >= 0 && i < static_cast<int>(N)
               ? QString::fromLatin1(texts[static_cast<std::size_t>(i)])
               : QStringLiteral("?");
}

// Whatever rounds to zero prints without a sign, as dspctl prints it.
QString Fixed(double value, int decimals) {
    // Values below half a unit of the last shown digit become zero. With 2 decimals, -0.004 is
    // under 0.005 and prints "0.00", not "-0.00".
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0.0;
    return QString::number(value, 'f', decimals);
}

// Used for dip and bump: a level and the frequency where it falls. For example, -3.1 dB at 1200 Hz
// reads "-3.10 dB at 1200.0 Hz".
QString DipText(double dB, double hz) {
    return CJunctionsDlg::Db(dB) + QStringLiteral(" at ") + CJunctionsDlg::Hz(hz);
}

} // namespace junctions_dlg

CJunctionsDlg::CJunctionsDlg(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("junctionsWindow"));
    setWindowTitle(tr("Junctions"));
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(tr("&Input:"), this);
    m_pInput = new QComboBox(this);
    m_pInput->setObjectName(QStringLiteral("junctionInput"));
    // One entry per system input, lettered from A; the combo index is the input number that
    // SetJunctions takes.
    for (int i = 0; i < kSystemInputs; ++i)
        m_pInput->addItem(QStringLiteral("INPUT %1").arg(QChar('A' + i)));
    label->setBuddy(m_pInput);
    top->addWidget(label);
    top->addWidget(m_pInput);
    m_pSummary = new QLabel(this);
    top->addWidget(m_pSummary, 1);

    m_pTable = new QTableWidget(0, ColCount, this);
    m_pTable->setObjectName(QStringLiteral("junctionTable"));
    m_pTable->setHorizontalHeaderLabels(
        {tr("Outputs"), tr("Low-pass"), tr("High-pass"), tr("Crossover"), tr("Sum"), tr("Dip"),
         tr("Bump"), tr("Suggestion"), QString(), tr("Sum then"), tr("Dip then"), tr("Bump then")});
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setStretchLastSection(false);
    m_pTable->setToolTip(tr("Sum: the outputs' sum at the crossover point over the mean of the "
                            "two outputs there. Dip and bump: the deepest and highest points "
                            "within one octave either side. Ideal drivers at one point: the "
                            "electrical transfer the processor applies."));

    m_pNote = new QLabel(this);
    m_pNote->setObjectName(QStringLiteral("junctionNote"));
    m_pNote->setWordWrap(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pNote, 1);
    bottom->addWidget(CToolWindow::MakeCloseButton(*this, QStringLiteral("closeJunctions"),
                                                   tr("Close the junctions (Esc, Ctrl+W)")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pTable, 1);
    layout->addLayout(bottom);
    resize(junctions_dlg::kWidth, junctions_dlg::kHeight);
    // activated fires only on the operator's choice, not on setCurrentIndex in SetJunctions, so
    // showing an input does not ask for it again.
    connect(m_pInput, &QComboBox::activated, this, [this](int i) { emit InputChosen(i); });
}

// Non-negative levels get a plus sign: 3 gives "+3.00 dB", and -1.234 gives "-1.23 dB".
QString CJunctionsDlg::Db(double dB) {
    return (dB >= 0.0 ? QStringLiteral("+") : QString()) + junctions_dlg::Fixed(dB, 2) +
           QStringLiteral(" dB");
}

QString CJunctionsDlg::Hz(double hz) {
    return junctions_dlg::Fixed(hz, 1) + QStringLiteral(" Hz");
}

QString CJunctionsDlg::CornerText(const CrossoverCorner& corner) {
    return Hz(corner.hz) + QLatin1Char(' ') +
           junctions_dlg::Pick(junctions_dlg::kFamilyText, corner.family) + QLatin1Char(' ') +
           junctions_dlg::Pick(junctions_dlg::kSlopeText, corner.slope);
}

// A negative output means there is no change to suggest. Outputs show 1-based: output 2, inverted,
// with delay 0.25 gives "output 3 POL--, delay 0.250 ms".
QString CJunctionsDlg::ChangeText(const JunctionSuggestion& s) {
    if (s.output < 0)
        return tr("keep as is");
    return tr("output %1 %2, delay %3 ms")
        .arg(s.output + 1)
        .arg(s.inverted ? QStringLiteral("POL--") : QStringLiteral("POL+"))
        .arg(junctions_dlg::Fixed(s.delayMs, 3));
}

void CJunctionsDlg::SetJunctions(int input, std::vector<Junction> junctions) {
    m_nInput = input;
    m_aJunctions = std::move(junctions);
    m_pInput->setCurrentIndex(input);
    Fill();
}

void CJunctionsDlg::SetNote(const QString& text) {
    m_pNote->setText(text);
}

// Null for rows without a suggestion, where no button was set, and for rows out of range.
QPushButton* CJunctionsDlg::GetApplyButton(int row) const {
    return qobject_cast<QPushButton*>(m_pTable->cellWidget(row, ColApply));
}

void CJunctionsDlg::Fill() {
    const int rows = static_cast<int>(m_aJunctions.size());
    m_pTable->clearContents();
    m_pTable->setRowCount(rows);
    const auto put = [this](int row, int col, const QString& text) {
        m_pTable->setItem(row, col, new QTableWidgetItem(text)); // the table owns its items
    };
    for (int r = 0; r < rows; ++r) {
        const Junction& j = m_aJunctions[static_cast<std::size_t>(r)];
        put(r, ColOutputs, tr("%1 and %2").arg(j.lower + 1).arg(j.upper + 1));
        put(r, ColLowPass, CornerText(j.lowPass));
        put(r, ColHighPass, CornerText(j.highPass));
        put(r, ColCrossover, Hz(j.now.crossoverHz));
        put(r, ColSum, Db(j.now.sumDb));
        put(r, ColDip, junctions_dlg::DipText(j.now.dipDb, j.now.dipHz));
        put(r, ColBump, junctions_dlg::DipText(j.now.bumpDb, j.now.bumpHz));
        put(r, ColSuggestion, ChangeText(j.suggestion));
        // Rows without a suggestion leave the three "then" cells and Apply empty.
        if (j.suggestion.output < 0)
            continue;
        const JunctionFigures& then = j.suggestion.reached;
        put(r, ColReachedSum, Db(then.sumDb));
        put(r, ColReachedDip, junctions_dlg::DipText(then.dipDb, then.dipHz));
        put(r, ColReachedBump, junctions_dlg::DipText(then.bumpDb, then.bumpHz));
        auto* apply = new QPushButton(tr("Apply"), m_pTable); // the table takes it over
        apply->setObjectName(QStringLiteral("applyJunction%1").arg(r));
        apply->setToolTip(tr("Send this polarity and delay to output %1 as one undo step")
                              .arg(j.suggestion.output + 1));
        // Emits only the row index. GetJunctions()[row] is the junction it refers to, for as long
        // as SetJunctions has not replaced the list.
        connect(apply, &QPushButton::clicked, this, [this, r] { emit ApplyRequested(r); });
        m_pTable->setCellWidget(r, ColApply, apply);
    }
    m_pTable->resizeColumnsToContents();
    const QString input = QStringLiteral("INPUT %1").arg(QChar('A' + m_nInput));
    m_pSummary->setText(rows == 0   ? tr("%1: no junctions").arg(input)
                        : rows == 1 ? tr("%1: 1 junction").arg(input)
                                    : tr("%1: %2 junctions").arg(input).arg(rows));
    // Wide enough for every column where the screen allows: Apply must not hide off the edge.
    const int wanted = m_pTable->horizontalHeader()->length() + 2 * m_pTable->frameWidth() +
                       m_pTable->verticalScrollBar()->sizeHint().width() +
                       layout()->contentsMargins().left() + layout()->contentsMargins().right();
    const QScreen* screen = this->screen();
    const int room = screen != nullptr ? screen->availableGeometry().width() : wanted;
    // The window only widens here, never narrows, and never past the screen's available width. For
    // example, wanting 1100 px with 1920 px available widens a 900 px window to 1100, and a 1400
    // px window is left as is. With no screen, the wanted width is used.
    if (width() < std::min(wanted, room))
        resize(std::min(wanted, room), height());
}

void CJunctionsDlg::Open() {
    CToolWindow::Open(*this, m_bPlaced);
}
