// Files that are not programs, opened with the Program dialog's file commands while a processor
// is connected: refused with one box, nothing sent, the live program and the bank kept.
#include "VerifySimFixture.h"

#include "dialogs/CProgramDlg.h"
#include "model/BadProgramFiles.h"

#include <QPushButton>
#include <QRadioButton>

#include <random>

using namespace verifytest;
using namespace badfiles;

namespace {

// Each test runs in a temporary directory. Message boxes are captured into m_Messages and
// m_Details instead of being shown, and the open-file prompt always answers m_FileAnswer.
class BadFilesTest : public SimWindowTest {
protected:
    void SetUp() override {
        SimWindowTest::SetUp();
        m_OldDir = fs::current_path();
        // Relative file operations during the test land in the temporary directory.
        fs::current_path(m_Dir.Path());
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString& detail) {
                m_Messages << text;
                m_Details << detail;
            });
        CUiPlatform::SetOpenFileHandler(
            [this](QWidget*, const QString&, const QString&) { return m_FileAnswer; });
    }
    void TearDown() override {
        CUiPlatform::SetOpenFileHandler({});
        SimWindowTest::TearDown();
        // The working directory is restored only after the base fixture has torn down.
        fs::current_path(m_OldDir);
    }

    std::string Write(const std::string& name, const Bytes& bytes) const {
        WriteFile(m_Dir.Path() / name, bytes);
        // Returns the full path, ready to be handed to the open-file handler.
        return (m_Dir.Path() / name).string();
    }

    // The Program dialog answered with one of its operations, on `file`.
    void Run(int operation, const std::string& file) {
        // The captures are cleared on each run, so every check sees only this open's boxes and
        // dialogs.
        m_FileAnswer = QString::fromStdString(file);
        m_Messages.clear();
        m_Details.clear();
        m_Dialogs.clear();
        // Verify dialogs are recorded and cancelled. Any other modal dialog must be a CProgramDlg:
        // the reference dynamic_cast throws std::bad_cast otherwise. It is answered by clicking
        // the operation's radio button, picking row 0 and pressing OK.
        CUiPlatform::SetModalHandler([this, operation](QDialog& d) {
            if (auto* verify = dynamic_cast<CVerifyDlg*>(&d)) {
                m_Dialogs.push_back(Rows(*verify));
                return int(CDlgDialog::IDCANCEL);
            }
            auto& dlg = dynamic_cast<CProgramDlg&>(d);
            // kRadios.at throws for an operation index out of range.
            dlg.GetDlgItemAs<QRadioButton>(
                   CProgramDlg::kRadios.at(static_cast<std::size_t>(operation)))
                ->click();
            dlg.OnRowClicked(0);
            dlg.GetDlgItemAs<QPushButton>(CDlgDialog::IDOK)->click();
            return dlg.result();
        });
        // Opens the Program dialog, which reaches the modal handler above.
        m_Dlg->OnProgram();
    }

    // A refused file: one box naming it, nothing queued or sent, nothing of it kept.
    void ExpectRefused(const BadFile& f, std::size_t framesBefore, const Bytes& liveBefore,
                       const Bytes& bankBefore) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(m_Dlg->GetCommand().IsQueueEmpty());
        // ASSERT rather than EXPECT, so that m_Details[0] exists for the checks below.
        ASSERT_EQ(m_Messages, QStringList{"MusicFile read Error"});
        EXPECT_TRUE(m_Details[0].contains(QString::fromStdString(f.name))) << m_Details[0].toStdString();
        EXPECT_TRUE(m_Details[0].contains(QString::fromStdString(f.expect)))
            << m_Details[0].toStdString();
        Drain();
        EXPECT_EQ(IncomingFrames().size(), framesBefore);
        // Nothing is kept: the live program and the bank must serialize to the same bytes as
        // before.
        EXPECT_EQ(WriteProgramBytes(m_Dlg->GetData()), liveBefore);
        EXPECT_EQ(WriteBankBytes(ProgramBank()), bankBefore);
        EXPECT_EQ(m_Messages.size(), 1);
    }

    fs::path m_OldDir;
    QString m_FileAnswer;
    QStringList m_Details;
};

TEST_F(BadFilesTest, AfterAGoodProgramFileNoBadOneSendsAnything) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // A good file first: sent, verified, one "Successful".
    auto good = RandomValidProgram(5, true);
    Run(CProgramDlg::RecallFromPc, Write("good.dia", WriteProgramBytes(*good)));
    // A good file sets the loaded flag, so the later 0 shows a real reset.
    EXPECT_EQ(m_Dlg->m_bFileLoaded, 1);
    Drain();
    ASSERT_EQ(m_Messages, QStringList{"Successful"}) << m_Dlg->GetStatus();
    (*ProgramBank().begin()).CopyFrom(*RandomValidProgram(6));

    const Bytes live = WriteProgramBytes(m_Dlg->GetData());
    const Bytes bank = WriteBankBytes(ProgramBank());
    const std::size_t frames = IncomingFrames().size();
    // Each bad program file goes through RecallFromPc, and each bad bank file through
    // StoreAllToDevice. All are compared with the same snapshot.
    for (const BadFile& f : BadProgramFiles()) {
        Run(CProgramDlg::RecallFromPc, Write(f.name, f.bytes));
        EXPECT_EQ(m_Dlg->m_bFileLoaded, 0) << f.name;
        ExpectRefused(f, frames, live, bank);
    }
    for (const BadFile& f : BadBankFiles()) {
        Run(CProgramDlg::StoreAllToDevice, Write(f.name, f.bytes));
        ExpectRefused(f, frames, live, bank);
    }
}

TEST_F(BadFilesTest, RandomFilesNeverSendForARefusalAndNeverLoop) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // The fixed seed 421 makes the 12 rounds repeatable.
    std::mt19937 rng(421);
    const Bytes valid = WriteProgramBytes(*RandomValidProgram(9, true));
    int refusals = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        Bytes bytes;
        // The file kind is picked by round % 4. Rounds 0, 4 and 8 are valid; 1, 5 and 9 are
        // damaged; 2, 6 and 10 are noise; 3, 7 and 11 are cut short.
        switch (round % 4) {
        case 0: // what a console writes
            bytes = WriteProgramBytes(*RandomValidProgram(unsigned(rng()), true));
            break;
        case 1: // a few bytes damaged
            bytes = valid;
            // One to three bytes are changed, though a hit may land on the same index twice or
            // write the old value.
            for (int k = 1 + int(rng() % 3); k > 0; --k)
                bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
            break;
        case 2: // noise of any length up to a program and a bit
            bytes = RandomBytes(rng() % (kProgramBytes + 64), unsigned(rng()));
            break;
        default: // a program cut anywhere
            // The prefix holds 0 to size-1 bytes, so it is never the whole program.
            bytes.assign(valid.begin(), valid.begin() + long(rng() % valid.size()));
            break;
        }
        const std::size_t before = IncomingFrames().size();
        const Bytes live = WriteProgramBytes(m_Dlg->GetData());
        Run(CProgramDlg::RecallFromPc, Write("r.dia", bytes));
        const bool refused = m_Messages.contains("MusicFile read Error");
        refusals += refused ? 1 : 0;
        // A file counts as refused exactly when the dialog did not mark it loaded.
        EXPECT_EQ(refused, m_Dlg->m_bFileLoaded == 0);
        if (refused) {
            EXPECT_TRUE(m_Dlg->GetCommand().IsQueueEmpty());
        }
        // Every transfer ends: the queue drains within the frames a send and its check take.
        const int ticks = PaceQueueByHand(*m_Dlg, 200);
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_Dlg->GetCommand().IsQueueEmpty()) << ticks << " ticks";
        if (refused) {
            EXPECT_EQ(IncomingFrames().size(), before);
            EXPECT_EQ(WriteProgramBytes(m_Dlg->GetData()), live);
        }
        // One answer per open, whatever it was.
        EXPECT_EQ(m_Messages.size() + int(m_Dialogs.size()), 1) << m_Messages.join(", ").toStdString();
    }
    // With valid and broken files mixed, at least one must load and at least one must be refused.
    EXPECT_GT(refusals, 0);
    EXPECT_LT(refusals, 12);
}

} // namespace
