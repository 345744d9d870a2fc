#pragma once

#include "model/CommissioningRecord.h"

#include <string>

// The commissioning report as a PDF file, for callers without Qt of their own (dspctl): a
// program without a Qt application gets a display-less one for the call.
namespace report {
bool WritePdf(const CommissioningRecord& record, const std::string& file, std::string& error);
}
