#pragma once

#include "app/CConsoleMemory.h"

#include <QString>

// The console's settings file: QSettings in its standard place
// (~/.config/dspconsole/dspconsole.conf), written whole and renamed over the old one.
// The file is untrusted input: a value out of range or of the wrong kind is left out.
class CConsoleSettings {
public:
    static QString DefaultFile();

    explicit CConsoleSettings(QString file = DefaultFile());

    // What the last run left. A damaged file is set aside under another name and `note`
    // says so (once: the next start finds no damaged file); the first run's state is returned.
    CConsoleMemory Load(QString* note = nullptr) const;
    bool Save(const CConsoleMemory& memory) const;
    // Forgets everything; true when nothing is left.
    bool Reset() const;
    const QString& File() const { return m_file; }

private:
    QString m_file;
};
