/*
 * Tests the main dialog's opening and saving of program (.dia) and bank (.dat) files in a fresh
 * working directory. The platform's file and message dialogs are replaced by lambdas that record
 * the start path, filter and message text and return a scripted answer, where an empty answer acts
 * as a cancel. Tests check which files end up on disk, which start paths and messages were
 * recorded, and that the live program, the shown page and the process-wide bank change only on a
 * good read.
 */
#include "QtTestApp.h"

#include "app/CVexoDlg.h"
#include "app/ControlIds.h"
#include "controls/CNumSpin.h"
#include "model/ProgramBank.h"
#include "model/ProgramFile.h"
#include "platform/CUiPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A start-up directory of its own, the file dialogs answered from a script.
class VexoDlgFilesTest : public ::testing::Test {
protected:
    // The working directory is switched to a unique temporary one, so the `MusicFile` folder the
    // dialog creates lands there and is removed in `TearDown`.
    void SetUp() override {
        QtTestApp();
        char dirTemplate[] = "/tmp/dspfilesXXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        m_Dir = dirTemplate;
        m_OldDir = fs::current_path();
        fs::current_path(m_Dir);
        // One handler serves both open and save: it records where the dialog would start and which
        // filter it offers, then returns whatever `Answer` last set.
        const auto answer = [this](QWidget*, const QString& start, const QString& filter) {
            m_Starts << start;
            m_Filters << filter;
            return m_Answer;
        };
        CUiPlatform::SetOpenFileHandler(answer);
        CUiPlatform::SetSaveFileHandler(answer);
        // Messages are recorded instead of shown, so the tests can count the read and write
        // errors.
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString&) {
                m_Messages << text;
            });
        m_Dlg = std::make_unique<CVexoDlg>();
    }
    // The dialog goes first, before the handlers it might call are cleared and before the
    // directory it works in is removed.
    void TearDown() override {
        m_Dlg.reset();
        ProgramBank() = ProgramBankArray{}; // process-wide: leave it fresh for other tests
        CUiPlatform::SetOpenFileHandler({});
        CUiPlatform::SetSaveFileHandler({});
        CUiPlatform::SetMessageBoxHandler({});
        fs::current_path(m_OldDir);
        fs::remove_all(m_Dir);
    }
    void Answer(const fs::path& path) { m_Answer = QString::fromStdString(path.string()); }

    fs::path m_Dir;
    fs::path m_OldDir;
    QString m_Answer;
    QStringList m_Starts;
    QStringList m_Filters;
    QStringList m_Messages;
    std::unique_ptr<CVexoDlg> m_Dlg;
};

// On first use, opening creates `MusicFile` and starts there with a .dia filter. The empty answer
// acts as a cancel, which clears the loaded flag, and a cancelled bank save offers .dat and shows
// no message.
TEST_F(VexoDlgFilesTest, FirstUseCreatesMusicFileAndACancelClearsTheLoadedFlag) {
    m_Dlg->m_bFileLoaded = 1;
    m_Dlg->OpenProgramFile();
    EXPECT_TRUE(fs::is_directory(m_Dir / "MusicFile"));
    ASSERT_EQ(m_Starts.size(), 1);
    EXPECT_EQ(fs::path(m_Starts[0].toStdString()), m_Dir / "MusicFile");
    EXPECT_TRUE(m_Filters[0].contains(QStringLiteral("*.dia")));
    EXPECT_EQ(m_Dlg->m_bFileLoaded, 0);

    m_Dlg->SaveBankFile();
    EXPECT_TRUE(m_Filters[1].contains(QStringLiteral("*.dat")));
    EXPECT_TRUE(m_Messages.isEmpty());
}

// ".dia" is added only when the whole chosen path lacks it. "show" becomes show.dia and gig.dia is
// kept as it is, but "plain" inside the folder old.dia.d is written without an extension, because
// the path's text already contains ".dia".
TEST_F(VexoDlgFilesTest, SaveAddsTheExtensionOnlyWhereItsTextIsMissing) {
    fs::create_directories(m_Dir / "MusicFile" / "old.dia.d");
    const struct {
        fs::path chosen;
        fs::path written;
    } rows[] = {
        {m_Dir / "MusicFile" / "show", m_Dir / "MusicFile" / "show.dia"},
        {m_Dir / "MusicFile" / "gig.dia", m_Dir / "MusicFile" / "gig.dia"},
        {m_Dir / "MusicFile" / "old.dia.d" / "plain", m_Dir / "MusicFile" / "old.dia.d" / "plain"},
    };
    for (const auto& row : rows) {
        Answer(row.chosen);
        m_Dlg->SaveProgramFile();
        EXPECT_TRUE(fs::is_regular_file(row.written)) << row.written;
    }
    EXPECT_FALSE(fs::exists(m_Dir / "MusicFile" / "gig.dia.dia"));
    // The next save starts from the last file chosen.
    EXPECT_EQ(m_Starts.back(), QString::fromStdString(rows[1].chosen.string()));
    EXPECT_TRUE(m_Messages.isEmpty());
}

// Opening replaces the values but keeps output page 2 and its equaliser page in view. The file's
// band index of 100 appears in both the model and the spinner.
TEST_F(VexoDlgFilesTest, OpenKeepsThePageAndShowsTheFilesValues) {
    CAudio_Data program;
    program.GetOut(1).GetBand(0).SetFreqIndex(100);
    const fs::path file = m_Dir / "two.dia";
    ASSERT_TRUE(SaveProgramFile(file, program));

    CVexoDlg& d = *m_Dlg;
    d.ChooseOutput(1);
    d.ToggleEqPage();
    Answer(file);
    d.OpenProgramFile();
    EXPECT_EQ(d.m_bFileLoaded, 1);
    EXPECT_EQ(std::tuple(d.m_bOutputPage, d.m_bEqPage, d.m_nCurOut), std::tuple(1, 1, 1));
    EXPECT_EQ(d.GetData().GetOut(1).GetBand(0).GetFreqIndex(), 100);
    EXPECT_EQ(d.GetDlgItemAs<CNumSpin>(1036)->GetPos(), 100);

    // The next open starts from the file just opened.
    Answer({});
    d.OpenProgramFile();
    EXPECT_EQ(m_Starts.back(), QString::fromStdString(file.string()));
}

// The file stores a delay of 3000 and a gain of 250, which are beyond the fields. It is refused
// with a read error, the loaded flag stays 0, and the delay field, the gain field and the model
// keep their earlier values.
TEST_F(VexoDlgFilesTest, AFileWithValuesBeyondTheFieldsIsRefusedAndTheFieldsKeepTheirs) {
    CAudio_Data program;
    program.GetIn(0).SetDelay(3000);
    program.GetOut(0).SetGain(250);
    const fs::path file = m_Dir / "long.dia";
    ASSERT_TRUE(SaveProgramFile(file, program));

    CVexoDlg& d = *m_Dlg;
    d.GetData().GetIn(0).SetDelay(476);
    d.ReloadPage();
    Answer(file);
    d.OpenProgramFile();
    EXPECT_EQ(d.m_bFileLoaded, 0);
    EXPECT_EQ(m_Messages, QStringList{QStringLiteral("MusicFile read Error")});
    EXPECT_EQ(d.GetItemText(ctl::kDelayEdit), QStringLiteral("9.996"));
    d.ChooseOutput(0);
    EXPECT_EQ(d.GetItemText(ctl::kGainEdit), QStringLiteral("0.0"));
    EXPECT_EQ(d.GetData().GetIn(0).GetDelay(), 476);
}

// A short file, a missing file and a directory each fail both a program open and a bank open,
// which gives 6 read errors in total. The live program and the bank are compared byte for byte
// with their state before. Saving into a folder that does not exist reports a write error.
TEST_F(VexoDlgFilesTest, DamagedOrMissingFilesReportAndChangeNothing) {
    CVexoDlg& d = *m_Dlg;
    d.GetData().GetOut(0).GetBand(2).SetFreqIndex(77);
    ProgramBank()[4].SetName("Keep");
    const auto liveBefore = WriteProgramBytes(d.GetData());
    const auto bankBefore = WriteBankBytes(ProgramBank());

    const fs::path shortFile = m_Dir / "short.dia";
    {
        std::ofstream out(shortFile, std::ios::binary);
        out << "only a few bytes";
    }
    d.m_bFileLoaded = 1;
    for (const fs::path& bad : {shortFile, m_Dir / "missing.dia", m_Dir}) {
        Answer(bad);
        d.OpenProgramFile();
        ASSERT_FALSE(d.OpenBankFile());
    }
    EXPECT_EQ(m_Messages.count(QStringLiteral("MusicFile read Error")), 6);
    // Nothing was loaded: what follows an open must not take the earlier file for this one.
    EXPECT_EQ(d.m_bFileLoaded, 0);
    EXPECT_EQ(WriteProgramBytes(d.GetData()), liveBefore);
    EXPECT_EQ(WriteBankBytes(ProgramBank()), bankBefore);

    Answer(m_Dir / "no-such-folder" / "x.dat");
    d.SaveBankFile();
    EXPECT_EQ(m_Messages.back(), QStringLiteral("MusicFile Write Error"));
}

// "rack" is saved as rack.dat. Reopening it brings slot 29's name back from "Changed" to "Last"
// without any message.
TEST_F(VexoDlgFilesTest, BankRoundTripThroughTheDialogs) {
    ProgramBank()[29].SetName("Last");
    Answer(m_Dir / "MusicFile" / "rack");
    m_Dlg->SaveBankFile();
    ASSERT_TRUE(fs::is_regular_file(m_Dir / "MusicFile" / "rack.dat"));
    ProgramBank()[29].SetName("Changed");
    Answer(m_Dir / "MusicFile" / "rack.dat");
    ASSERT_TRUE(m_Dlg->OpenBankFile());
    EXPECT_EQ(ProgramBank()[29].GetName(), "Last");
    EXPECT_TRUE(m_Messages.isEmpty());
}

} // namespace
