#include "report/ReportPdf.h"

#include "report/CReportDocument.h"

#include <QGuiApplication>

#include <memory>

namespace report {

bool WritePdf(const CommissioningRecord& record, const std::string& file, std::string& error) {
    // Fonts need a Qt application; a command-line caller has none and may have no display.
    std::unique_ptr<QGuiApplication> app;
    static int argc = 3;
    static char arg0[] = "dspctl";
    static char arg1[] = "-platform";
    static char arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    if (QCoreApplication::instance() == nullptr)
        app = std::make_unique<QGuiApplication>(argc, argv);
    CReportDocument doc(record);
    QString why;
    const bool ok = doc.WritePdf(QString::fromStdString(file), why);
    error = why.toStdString();
    return ok;
}

} // namespace report
