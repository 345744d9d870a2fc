// dspctl: the console's command-line companion.
#include "tools/CDspctl.h"
#ifdef DSP_WITH_REPORT
#include "report/ReportPdf.h"
#endif

// Passes report::WritePdf to CDspctl::Run only in builds defining DSP_WITH_REPORT; Run's result
// becomes the exit code.
int main(int argc, char** argv) {
#ifdef DSP_WITH_REPORT
    return CDspctl::Run(argc, argv, report::WritePdf);
#else
    return CDspctl::Run(argc, argv);
#endif
}
