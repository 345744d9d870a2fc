/*
 * Writes journal entries into a fresh temporary directory through CJournal::Append and checks how
 * the journal dialog filters them by ID and by a since time, listing the newest last. SetUp makes
 * the directory with mkdtemp and TearDown removes it with everything in it.
 */
#include "QtTestApp.h"

#include "dialogs/CJournalDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class JournalDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        // mkdtemp replaces the trailing X's in place, so the string's own buffer is passed and
        // then holds the real name.
        std::string pattern = (fs::temp_directory_path() / "journaldlg-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void Add(const std::string& time, int id, const std::string& setting) {
        JournalEntry e;
        e.time = time;
        e.id = id;
        e.port = "/dev/ttyUSB0";
        e.action = "edit";
        e.channel = "Input A";
        e.setting = setting;
        e.oldValue = "0.00 ms";
        e.newValue = "1.00 ms";
        std::string error;
        ASSERT_TRUE(CJournal(m_dir).Append(e, error)) << error;
    }
    // Empty lines are dropped, so the count equals the number of entries shown.
    static QStringList Lines(const CJournalDlg& dlg) {
        return dlg.GetText().toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    fs::path m_dir;
};

TEST_F(JournalDlgTest, FiltersBySinceAndIdNewestLast) {
    Add("2026-12-12T10:00:00.000Z", 3, "Delay");
    Add("2026-12-13T09:00:00.000Z", 5, "Polarity");
    Add("2026-12-13T17:30:00.000Z", 3, "Mode");
    CJournalDlg dlg{CJournal(m_dir)};
    dlg.Open();
    QStringList lines = Lines(dlg);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Input A Mode: 0.00 ms -> 1.00 ms")))
        << lines.last().toStdString();

    // Setting the ID filter refilters at once: two of the three entries belong to ID 3.
    dlg.GetId().setValue(3);
    EXPECT_EQ(Lines(dlg).size(), 2);
    dlg.GetSince().setText(QStringLiteral("2026-12-13"));
    // The since field filters only on editingFinished, so the test emits it after setText. Only
    // the later ID 3 entry falls on or after the given day.
    emit dlg.GetSince().editingFinished();
    lines = Lines(dlg);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("2026-12-13T17:30:00.000Z  ID 3")));

    // A time it cannot read leaves the list as it was and says why.
    dlg.GetSince().setText(QStringLiteral("yesterday"));
    emit dlg.GetSince().editingFinished();
    EXPECT_EQ(Lines(dlg).size(), 1);
    EXPECT_TRUE(dlg.GetSummary().text().contains(QStringLiteral("is not a UTC time")));
}

} // namespace
