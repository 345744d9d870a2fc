/*
 * Builds the commissioning report once, in the constructor, as an HTML string set on a
 * QTextDocument. Each response graph is rendered to a QImage and registered as a document resource
 * under a graph: URL that the HTML's img tags name. Print paginates that document onto any paged
 * device. WritePdf runs Print through a QPdfWriter writing into a QSaveFile, so the target file is
 * replaced only when the commit succeeds.
 */
#include "report/CReportDocument.h"

#include "report/ResponsePlot.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QUrl>

namespace {

constexpr int kGraphW = 1600;
constexpr int kGraphH = 640;
constexpr int kSmallGraphW = 1000;
constexpr int kSmallGraphH = 460;
constexpr int kPdfDpi = 300;
// The pictures' widths on the page, in the document's own units.
constexpr int kShownW = 640;
constexpr int kSmallShownW = 310;

QString ReportEsc(const std::string& s) {
    return QString::fromStdString(s).toHtmlEscaped();
}

// shownWidth: the width the page gives the picture; the labels come out near shownFontPx there.
QImage ReportGraph(const CAudio_Data& program, int output, int w, int h, int shownWidth,
                   int shownFontPx) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font = p.font();
    // The font is sized in image pixels so it reads near shownFontPx once the page scales the
    // picture to shownWidth. For the overview graph, 11 * 1600 / 640 gives 27 pixels, which the
    // page shrinks by 2.5 to about 11.
    font.setPixelSize(shownFontPx * w / shownWidth);
    p.setFont(font);
    // The 4-pixel inset leaves a white margin round the plot.
    report::PaintResponse(p, QRectF(4, 4, w - 8, h - 8), program, output);
    return image;
}

QString ReportRow(const QString& a, const QString& b) {
    return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(a, b);
}

} // namespace

CReportDocument::CReportDocument(const CommissioningRecord& record)
    : m_pDoc(std::make_unique<QTextDocument>()) {
    Build(record);
}

void CReportDocument::Build(const CommissioningRecord& r) {
    m_pDoc->setDefaultStyleSheet(QStringLiteral(
        "body { font-size: 9pt; } h1 { font-size: 16pt; } h2 { font-size: 12pt; } "
        "h3 { font-size: 10pt; } td { padding: 1px 6px; } "
        "table.grid { border-collapse: collapse; } table.grid td { border: 1px solid #999; }"));
    const CAudio_Data& program = r.program;
    QString html = QStringLiteral("<h1>Commissioning report</h1><table>");
    html += ReportRow(QStringLiteral("Date"), ReportEsc(r.date));
    html += ReportRow(QStringLiteral("Port"), r.port.empty() ? QStringLiteral("none (made from a file)")
                                                       : ReportEsc(r.port));
    html += ReportRow(QStringLiteral("Device ID"),
                r.deviceId > 0 ? QString::number(r.deviceId) : QStringLiteral("none"));
    if (!r.source.empty())
        html += ReportRow(QStringLiteral("Program file"), ReportEsc(r.source));
    html += ReportRow(QStringLiteral("Program"), ReportEsc(program.GetName()));
    html += ReportRow(QStringLiteral("Last verification"),
                r.verification.empty() ? QStringLiteral("none") : ReportEsc(r.verification));
    html += QStringLiteral("</table><h2>Channels</h2><table class=\"grid\">");
    for (int i = 0; i < program.GetInCount(); ++i)
        html += ReportRow(QStringLiteral("Input %1").arg(QChar(u'A' + i)), ReportEsc(program.GetIn(i).GetName()));
    for (int o = 0; o < program.GetOutCount(); ++o)
        html += ReportRow(QStringLiteral("Output %1").arg(o + 1), ReportEsc(program.GetOut(o).GetName()));
    html += QStringLiteral("</table>");

    // The overview graph is stored under the URL its img tag names. The tag's width shows the
    // 1600-pixel picture at 640 document units, 2.5 image pixels to each.
    m_pDoc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("graph:all")),
                        ReportGraph(program, report::kAllOutputs, kGraphW, kGraphH, kShownW, 11));
    html += QStringLiteral("<h2>Response of the outputs</h2>"
                           "<p><img src=\"graph:all\" width=\"%1\"></p>"
                           "<h2 style=\"page-break-before: always\">Response of each output</h2>"
                           "<table>")
                .arg(kShownW);
    for (int o = 0; o < program.GetOutCount(); ++o) {
        const QString url = QStringLiteral("graph:%1").arg(o + 1);
        m_pDoc->addResource(QTextDocument::ImageResource, QUrl(url),
                            ReportGraph(program, o, kSmallGraphW, kSmallGraphH, kSmallShownW, 9));
        // Two small graphs go in each table row: output 1 opens a row and output 2 closes it,
        // outputs 3 and 4 share the next, and so on.
        if (o % 2 == 0)
            html += QStringLiteral("<tr>");
        html += QStringLiteral("<td>Output %1 %2<br><img src=\"%3\" width=\"%4\"></td>")
                    .arg(QString::number(o + 1), ReportEsc(program.GetOut(o).GetName()), url,
                         QString::number(kSmallShownW));
        if (o % 2 == 1)
            html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");

    html += QStringLiteral("<h2 style=\"page-break-before: always\">Settings</h2>");
    std::string section;
    for (const CommissioningSetting& s : r.settings) {
        // Rows are grouped by runs of equal section. Whenever the section changes, the previous
        // table is closed and a new heading and table begin, so a section that comes back later
        // gets a second heading.
        if (s.section != section) {
            if (!section.empty())
                html += QStringLiteral("</table>");
            section = s.section;
            html += QStringLiteral("<h3>%1</h3><table class=\"grid\">").arg(ReportEsc(section));
        }
        html += ReportRow(ReportEsc(s.key), ReportEsc(s.text));
    }
    if (!section.empty())
        html += QStringLiteral("</table>");

    html += QStringLiteral("<h2>Stored programs</h2>");
    // An empty slot list is reported as a report made from a file, where the stored programs were
    // not read.
    if (r.slotNames.empty()) {
        html += QStringLiteral("<p>Not read (the report was made from a file).</p>");
    } else {
        html += QStringLiteral("<table class=\"grid\">");
        for (std::size_t i = 0; i < r.slotNames.size(); ++i)
            html += ReportRow(QStringLiteral("Slot %1").arg(i + 1), ReportEsc(r.slotNames[i]));
        html += QStringLiteral("</table>");
    }
    m_pDoc->setHtml(html);
}

void CReportDocument::Print(QPagedPaintDevice& device) {
    m_pDoc->print(&device);
}

bool CReportDocument::WritePdf(const QString& file, QString& error) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        return false;
    }
    {
        QPdfWriter writer(&out);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(kPdfDpi);
        writer.setTitle(QStringLiteral("Commissioning report"));
        writer.setCreator(QStringLiteral("dspconsole"));
        Print(writer);
    }
    // A failed commit leaves the existing file as it was and reports QSaveFile's reason.
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}
