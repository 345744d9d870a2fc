/*
 * Formats a program number as its label text, e.g. 7 gives "Program ID:7".
 */
#pragma once

#include <QString>

inline QString ProgramIdText(int id) {
    return QStringLiteral("Program ID:%1").arg(id);
}
