/*
 * Runs a fixed-size recall/store dialog with seven operation radios, a table of the processor's
 * program slots and their names, and read-only ID and name fields that follow the selected row.
 * OnInitDialog fills the table from the shared slot names and selects the given program. Row
 * clicks and arrow keys move the selection through ShowSelectedRow. OK reads the chosen operation
 * and name into members and closes with IDOK. Delete clears a slot's name in the shared list,
 * calls the delete callback with the 1-based slot and closes with IDCANCEL.
 */
#include "dialogs/CProgramDlg.h"

#include "platform/CUiPlatform.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// One text per radio, in the order of kRadios; the index is the operation number stored in
// m_nOperation.
constexpr const char* kOperationText[] = {
    "Recall program from Device", "Store program to Device",     "Recall program from PC",
    "Store program to PC",        "Store all program to Device", "Store all program to PC",
    "Recall all program from Device"};

// Windows colour values keep blue in the high byte: 0xFFF7F7 is a very pale blue.
const QColor kListBackground(0xF7, 0xF7, 0xFF);
const QColor kListText(0x00, 0x00, 0xFF);

} // namespace

CProgramDlg::CProgramDlg(QWidget* parent, SlotNames& slotNames, int programId, bool connected,
                         DeleteSlot deleteSlot)
    : CDlgDialog(kTemplate, parent), m_SlotNames(slotNames), m_nProgramId(programId),
      m_bConnected(connected), m_DeleteSlot(std::move(deleteSlot)) {
    setWindowTitle(QStringLiteral("File/Program Recall / store"));
    CreateControls();
    setFixedSize(560, 420);
}

CProgramDlg::~CProgramDlg() = default;

void CProgramDlg::CreateControls() {
    for (std::size_t k = 0; k < kRadios.size(); ++k) {
        const QString text = QString::fromLatin1(kOperationText[k]);
        auto& radio = m_Controls.Create<QRadioButton>(kRadios[k], text, text, this);
        // Radios stack down the right side, 30 px apart, starting at y 16.
        radio.setGeometry(340, 16 + static_cast<int>(k) * 30, 210, 24);
        connect(&radio, &QRadioButton::clicked, this,
                [this, k] { OnRadio(static_cast<int>(k)); });
    }

    auto& list = m_Controls.Create<QTableWidget>(kList, QStringLiteral("Programs"), kSlots, 2, this);
    list.setGeometry(12, 12, 318, 396);
    list.setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Program Name")});
    list.horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    list.setColumnWidth(0, 30);
    list.setColumnWidth(1, 270);
    list.verticalHeader()->hide();
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setShowGrid(true);
    // Tab leaves the list for the next control instead of walking its cells.
    list.setTabKeyNavigation(false);
    QPalette palette = list.palette();
    palette.setColor(QPalette::Base, kListBackground);
    palette.setColor(QPalette::Text, kListText);
    list.setPalette(palette);
    connect(&list, &QTableWidget::cellClicked, this, [this](int row, int) { OnRowClicked(row); });
    // The arrow keys choose a row too; the focus stays in the list while they do.
    connect(&list, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // The equality check also ends the loop that ShowSelectedRow's selectRow would start by
        // moving the current cell again.
        if (row < 0 || row >= kSlots || row == m_nSelectedRow)
            return;
        m_nSelectedRow = row;
        ShowSelectedRow();
    });

    auto& idCaption = m_Controls.Create<QLabel>(-1001, QStringLiteral("ID"), QStringLiteral("ID"), this);
    idCaption.setGeometry(340, 236, 40, 22);
    auto& id = m_Controls.Create<QLineEdit>(kIdEdit, QStringLiteral("ID"), this);
    id.setGeometry(384, 236, 60, 22);
    // The slot is chosen in the list; this only shows it, and looks it: no frame, no caret,
    // no focus, the dialog's own background.
    id.setReadOnly(true);
    id.setFrame(false);
    id.setFocusPolicy(Qt::NoFocus);
    id.setToolTip(QStringLiteral("The slot chosen in the list"));
    QPalette shown = id.palette();
    shown.setColor(QPalette::Base, shown.color(QPalette::Window));
    id.setPalette(shown);
    auto& nameCaption = m_Controls.Create<QLabel>(-1002, QStringLiteral("Name"),
                                                  QStringLiteral("Name"), this);
    nameCaption.setGeometry(340, 266, 40, 22);
    auto& name = m_Controls.Create<QLineEdit>(kNameEdit, QStringLiteral("Name"), this);
    name.setGeometry(384, 266, 164, 22);
    // Stays read-only until OnRadio makes it editable for Store to Device.
    name.setReadOnly(true);

    // No default button: Enter only moves the focus to the dialog.
    const struct {
        int id;
        const char* text;
        int y;
    } buttons[] = {{kDelete, "Delete", 306}, {IDOK, "OK", 346}, {IDCANCEL, "Cancel", 380}};
    for (const auto& b : buttons) {
        const QString text = QString::fromLatin1(b.text);
        auto& button = m_Controls.Create<QPushButton>(b.id, text, text, this);
        button.setGeometry(400, b.y, 100, 26);
        button.setAutoDefault(false);
        button.setDefault(false);
        const int buttonId = b.id;
        // Any id other than kDelete and IDOK falls to OnCancel; the id is copied so that the
        // lambda does not refer to the loop's struct.
        connect(&button, &QPushButton::clicked, this, [this, buttonId] {
            if (buttonId == kDelete)
                OnDelete();
            else if (buttonId == IDOK)
                OnOK();
            else
                OnCancel();
        });
    }
}

void CProgramDlg::OnInitDialog() {
    WithItem<QTableWidget>(kList, [this](QTableWidget& list) {
        for (int row = 0; row < kSlots; ++row) {
            // Row r shows slot r+1, and each of the kSlots rows indexes m_SlotNames for its name.
            auto id = std::make_unique<QTableWidgetItem>(QString::number(row + 1));
            id->setTextAlignment(Qt::AlignCenter);
            list.setItem(row, 0, id.release()); // the table owns its items
            auto name = std::make_unique<QTableWidgetItem>(
                QString::fromStdString(m_SlotNames[static_cast<std::size_t>(row)]));
            name->setTextAlignment(Qt::AlignCenter);
            list.setItem(row, 1, name.release());
        }
    });
    // A program ID outside 1 to kSlots selects the first row: 5 selects row 4, and 0 selects row
    // 0.
    m_nSelectedRow = (m_nProgramId >= 1 && m_nProgramId <= kSlots) ? m_nProgramId - 1 : 0;
    WithItem<QRadioButton>(kRadios[static_cast<std::size_t>(m_nOperation)],
                           [](QRadioButton& r) { r.setChecked(true); });
    ShowSelectedRow();
    // Taken after ShowSelectedRow has put the selected slot's name in the field.
    m_strName = GetItemText(kNameEdit).toStdString();
}

void CProgramDlg::ShowSelectedRow() {
    WithItem<QTableWidget>(kList, [this](QTableWidget& list) {
        list.selectRow(m_nSelectedRow);
        list.scrollToItem(list.item(m_nSelectedRow, 0));
    });
    SetItemText(kIdEdit, QString::number(m_nSelectedRow + 1));
    SetItemText(kNameEdit,
                QString::fromStdString(m_SlotNames[static_cast<std::size_t>(m_nSelectedRow)]));
}

// The last checked radio wins; with none checked, m_nOperation keeps its value.
void CProgramDlg::TakeControlValues() {
    for (std::size_t k = 0; k < kRadios.size(); ++k)
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(kRadios[k]));
            radio != nullptr && radio->isChecked())
            m_nOperation = static_cast<int>(k);
    m_strName = GetItemText(kNameEdit).toStdString();
}

void CProgramDlg::OnRowClicked(int row) {
    if (row < 0 || row >= kSlots)
        return;
    m_nSelectedRow = row;
    ShowSelectedRow();
    TakeControlValues();
    // Storing needs a name, so the focus goes to the name field, ready for typing.
    if (m_nOperation == StoreToDevice)
        if (QWidget* name = GetDlgItem(kNameEdit))
            name->setFocus(Qt::OtherFocusReason);
}

void CProgramDlg::OnRadio(int operation) {
    m_nOperation = operation;
    // Only the four single-slot operations touch the field, making it editable for Store to Device
    // alone; the "all" operations leave it as it was.
    if (operation == StoreToDevice || operation == RecallFromDevice || operation == RecallFromPc ||
        operation == StoreToPc)
        WithItem<QLineEdit>(kNameEdit, [operation](QLineEdit& edit) {
            edit.setReadOnly(operation != StoreToDevice);
        });
}

void CProgramDlg::OnOK() {
    TakeControlValues();
    if (m_nOperation == StoreToDevice) {
        // The processor keeps twelve bytes of name.
        if (m_strName.empty()) {
            CUiPlatform::MessageBox(this, QStringLiteral("FileName not NULL"));
            return;
        }
        // The limit counts bytes of the std::string, which is the field's text converted to UTF-8,
        // so a non-ASCII character may count as more than one. A 13-byte name is refused.
        if (m_strName.size() > kMaxNameBytes) {
            CUiPlatform::MessageBox(this, QStringLiteral("FileName Lenght not 12"));
            return;
        }
    }
    EndDialog(IDOK);
}

void CProgramDlg::OnDelete() {
    if (!m_bConnected) {
        CUiPlatform::MessageBox(this, QStringLiteral("Please Open COM_port"));
        return;
    }
    // The local name is cleared before the callback runs, so the table and the shared names show
    // the slot empty whatever the callback does.
    m_SlotNames[static_cast<std::size_t>(m_nSelectedRow)].clear();
    WithItem<QTableWidget>(kList, [this](QTableWidget& list) {
        if (QTableWidgetItem* item = list.item(m_nSelectedRow, 1))
            item->setText(QString());
    });
    SetItemText(kNameEdit, QString());
    m_strName.clear();
    if (m_DeleteSlot)
        m_DeleteSlot(m_nSelectedRow + 1);
    // Closes with IDCANCEL rather than IDOK, so a delete is not reported as an accepted operation.
    EndDialog(IDCANCEL);
}

void CProgramDlg::keyPressEvent(QKeyEvent* event) {
    // Return and Enter only take the focus to the dialog and never reach CDlgDialog; every other
    // key, Esc included, does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    CDlgDialog::keyPressEvent(event);
}
