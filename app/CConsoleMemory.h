#pragma once

#include "comm/CPaceClock.h"

#include <QByteArray>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// What the console carries from one run to the next. A default-made one is the first run.
struct CConsoleMemory {
    std::string port; // by its stable name where it has one
    std::map<std::string, int> idsByPort;
    std::map<std::string, LinePacing> pacingByPort;
    std::vector<std::string> networkPorts; // newest first
    int delayUnit = 0;                      // 0 ms, 1 Ft, 2 M
    QByteArray frameGeometry;
    QByteArray monitorGeometry;
    bool monitorOpen = false;
    // The graph's stage toggles (input EQ, output gain, output EQ, crossover) and the
    // outputs drawn; empty: as a new program has them.
    std::vector<int> curveStages;
    std::vector<int> curvesShown;
    // The file dialogs' last choices: program open, program save, bank open, bank save.
    std::array<std::filesystem::path, 4> filePaths;
    std::vector<std::filesystem::path> recentFiles; // newest first
};
