#pragma once

#include "model/CommissioningRecord.h"

#include <QTextDocument>

#include <memory>

class QPagedPaintDevice;

// The commissioning report laid out as a document: the processor and the program, the
// channels' names, the last verification, the response of every output, every channel's
// settings in the fields' own units and the stored programs' names.
class CReportDocument {
public:
    explicit CReportDocument(const CommissioningRecord& record);

    // Paginates onto a PDF writer or a printer.
    void Print(QPagedPaintDevice& device);
    // Writes a PDF file whole, or leaves the file as it was; false with a reason otherwise.
    bool WritePdf(const QString& file, QString& error);
    const QTextDocument& Document() const { return *m_pDoc; }

private:
    void Build(const CommissioningRecord& record);
    std::unique_ptr<QTextDocument> m_pDoc;
};
