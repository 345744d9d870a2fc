#include "app/CVexoDlg.h"

#include "model/ProgramBank.h"
#include "model/ProgramFile.h"
#include "platform/CUiPlatform.h"

#include <QMessageBox>

#include <string>
#include <utility>
#include <system_error>

namespace {

const QString kReadError = QStringLiteral("MusicFile read Error");
const QString kWriteError = QStringLiteral("MusicFile Write Error");

// The dialog opens on the folder of a pattern like ".../MusicFile/*.dia", or on the last file.
QString DialogStart(const std::filesystem::path& buffer) {
    const std::string name = buffer.filename().string();
    if (name.find('*') != std::string::npos)
        return QString::fromStdString(buffer.parent_path().string());
    return QString::fromStdString(buffer.string());
}

// The extension is added only when its text appears nowhere in the path.
std::filesystem::path WithExtension(const std::filesystem::path& path, const char* extension) {
    std::string text = path.string();
    if (text.find(extension) == std::string::npos)
        text += extension;
    return text;
}

} // namespace

void CVexoDlg::Serialize(CArchive& ar) {
    m_Data.Serialize(ar);
}

bool CVexoDlg::RunFileDialog(bool bOpen, std::filesystem::path& buffer, const QString& filter) {
    if (!m_PresetPath.empty()) {
        buffer = std::exchange(m_PresetPath, {});
        return true;
    }
    // Paths are absolute, so the process's current directory never needs to move back.
    const std::filesystem::path folder = m_szStartDir / "MusicFile";
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec))
        std::filesystem::create_directory(folder, ec);

    const QString start = DialogStart(buffer);
    const QString chosen = bOpen ? CUiPlatform::GetOpenFileName(this, start, filter)
                                 : CUiPlatform::GetSaveFileName(this, start, filter);
    if (chosen.isEmpty())
        return false;
    buffer = chosen.toStdString();
    return true;
}

void CVexoDlg::OpenProgramFile() {
    if (!RunFileDialog(true, m_szDiaOpenPath, QStringLiteral("All files (*.dia)"))) {
        m_bFileLoaded = 0;
        return;
    }
    // A file that opens but is not a whole program leaves the live program untouched, and
    // counts as nothing loaded: what follows a load must not send the earlier program again.
    const FileResult result = LoadProgramFile(m_szDiaOpenPath, m_Data);
    if (!result) {
        m_bFileLoaded = 0;
        CUiPlatform::MessageBox(this, kReadError, QMessageBox::Warning,
                                QString::fromStdString(result.error));
        return;
    }
    m_Graph.Init();
    ReloadPage();
    m_bFileLoaded = 1;
    NoteProgramPath(m_szDiaOpenPath, false);
    emit FileUsed(QString::fromStdString(m_szDiaOpenPath.string()));
}

void CVexoDlg::SaveProgramFile() {
    // An empty pattern would list nothing; the dialog shows the program files instead.
    if (!RunFileDialog(false, m_szDiaSavePath, QStringLiteral("*.dia (*.dia)")))
        return;
    const std::filesystem::path path = WithExtension(m_szDiaSavePath, ".dia");
    const FileResult result = ::SaveProgramFile(path, m_Data);
    if (!result)
        CUiPlatform::MessageBox(this, kWriteError, QMessageBox::Warning,
                                QString::fromStdString(result.error));
    else {
        NoteProgramPath(path, true);
        emit FileUsed(QString::fromStdString(path.string()));
    }
}

bool CVexoDlg::OpenBankFile() {
    if (!RunFileDialog(true, m_szDatOpenPath, QStringLiteral("All files (*.dat)")))
        return false;
    const FileResult result = LoadBankFile(m_szDatOpenPath, ProgramBank());
    if (!result) {
        CUiPlatform::MessageBox(this, kReadError, QMessageBox::Warning,
                                QString::fromStdString(result.error));
        return false;
    }
    emit FileUsed(QString::fromStdString(m_szDatOpenPath.string()));
    return true;
}

void CVexoDlg::SaveBankFile() {
    if (!RunFileDialog(false, m_szDatSavePath, QStringLiteral("All files (*.dat)")))
        return;
    const std::filesystem::path path = WithExtension(m_szDatSavePath, ".dat");
    const FileResult result = ::SaveBankFile(path, ProgramBank());
    if (!result)
        CUiPlatform::MessageBox(this, kWriteError, QMessageBox::Warning,
                                QString::fromStdString(result.error));
    else
        emit FileUsed(QString::fromStdString(path.string()));
}
