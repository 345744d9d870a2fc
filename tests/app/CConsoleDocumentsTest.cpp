/*
 * Tests opening program files by dropping them on the console frame. Each test builds a fresh
 * frame with a CConsoleDocuments child and a private temporary folder, and sends every message box
 * text into m_Messages. Drop sends a drag-enter event to the frame and, only if the frame accepts
 * it, a drop event. RecentEntries makes the recent menu rebuild itself, then reads back its file
 * entries. The checks cover the loaded program's name, the order of the recent list, the status
 * text, the box texts and the command queue.
 */
#include "QtTestApp.h"

#include "app/CConsoleDocuments.h"
#include "app/CConsoleFrame.h"
#include "app/CVexoDlg.h"
#include "model/ProgramFile.h"
#include "platform/CUiPlatform.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <fstream>

namespace documentstest {

namespace fs = std::filesystem;

class ConsoleDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        // mkdtemp replaces the XXXXXX in place, so the template must be a writable array; the
        // ASSERT stops the test if no folder could be made.
        char dir[] = "/tmp/dspdocsXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_Dir = dir;
        // The handler captures this, so TearDown clears it before the test object is destroyed.
        CUiPlatform::SetMessageBoxHandler(
            [this](QWidget*, const QString& text, QMessageBox::Icon, const QString&) { m_Messages << text; });
        m_Frame = std::make_unique<CConsoleFrame>();
        // m_Docs is not deleted here and dangles once m_Frame is reset in TearDown.
        m_Docs = new CConsoleDocuments(*m_Frame); // a child of the frame
        m_Frame->show();
    }
    void TearDown() override {
        // The frame goes before the handler is cleared, so any box raised while it closes still
        // lands in m_Messages.
        m_Frame.reset();
        CUiPlatform::SetMessageBoxHandler({});
        fs::remove_all(m_Dir);
    }
    // The name is both the program's stored name and the file stem: "Stage" gives m_Dir/Stage.dia.
    // A failed save is recorded but the path is still returned.
    fs::path Program(const std::string& name) {
        CAudio_Data program;
        program.SetName(name);
        const fs::path file = m_Dir / (name + ".dia");
        EXPECT_TRUE(SaveProgramFile(file, program));
        return file;
    }
    // Drags the file over the window and lets go, as a file manager does.
    bool Drop(const fs::path& file) {
        QMimeData mime;
        // A single local file URL, the only form the last test does not see turned away at
        // drag-enter.
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        const QPoint at(200, 200);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_Frame.get(), &enter);
        // A refused enter means no drop is sent, so callers can ASSERT on false.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_Frame.get(), &drop);
        return drop.isAccepted();
    }
    QStringList RecentEntries() {
        QMenu& menu = m_Docs->RecentMenu();
        // Raising aboutToShow makes the menu rebuild before it is read; this is how a file deleted
        // since is seen to drop out.
        emit menu.aboutToShow();
        QStringList names;
        // Separators and the clearRecent action are skipped, leaving only the file entries.
        for (QAction* a : menu.actions())
            if (!a->isSeparator() && a->objectName() != QStringLiteral("clearRecent"))
                names << a->text();
        return names;
    }

    fs::path m_Dir;
    QStringList m_Messages;
    std::unique_ptr<CConsoleFrame> m_Frame;
    CConsoleDocuments* m_Docs = nullptr;
};

TEST_F(ConsoleDocumentsTest, ADroppedProgramOpensAndJoinsTheRecentFiles) {
    ASSERT_TRUE(Drop(Program("Stage")));
    EXPECT_EQ(m_Frame->GetDlg().GetData().GetName(), "Stage");
    ASSERT_TRUE(Drop(Program("Foyer")));
    EXPECT_EQ(m_Frame->GetDlg().GetData().GetName(), "Foyer");
    // The newest file comes first: Foyer was dropped last, so it leads Stage. The entries show the
    // file name, not the full path.
    EXPECT_EQ(RecentEntries(), (QStringList{QStringLiteral("Foyer.dia"), QStringLiteral("Stage.dia")}));
    EXPECT_TRUE(m_Messages.isEmpty());

    // A file gone since is taken off with a word on the status line, not opened.
    fs::remove(m_Dir / "Stage.dia");
    EXPECT_EQ(RecentEntries(), QStringList{QStringLiteral("Foyer.dia")});
    EXPECT_NE(m_Frame->GetDlg().GetStatus().find("Stage.dia"), std::string::npos);
}

TEST_F(ConsoleDocumentsTest, ABadDroppedFileShowsOneBoxAndSendsNothing) {
    CVexoDlg& dlg = m_Frame->GetDlg();
    dlg.GetData().SetName("Before");
    dlg.m_bConnected = 1; // as connected: a good file would be sent at once
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"short.dia", "not a program"}, {"empty.dia", ""}, {"notes.txt", "hello"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Messages.clear();
        // The temporary stream is flushed and closed at the end of the statement, before Drop
        // reads the file.
        std::ofstream(m_Dir / c.name, std::ios::binary) << c.bytes;
        // Drop's result is not checked: the verdict rests on the box, the unchanged name and the
        // empty queue.
        Drop(m_Dir / c.name);
        EXPECT_EQ(m_Messages, QStringList{QStringLiteral("MusicFile read Error")});
        EXPECT_EQ(dlg.GetData().GetName(), "Before");
        EXPECT_TRUE(dlg.GetCommand().IsQueueEmpty());
    }
    // Reset so the frame's teardown does not run as if connected.
    dlg.m_bConnected = 0;
    // A file that failed to load never joins the recent list.
    EXPECT_TRUE(RecentEntries().isEmpty());
}

TEST_F(ConsoleDocumentsTest, SeveralFilesOrNoneAreNotTaken) {
    const struct {
        const char* name;
        QList<QUrl> urls;
        QString text;
    } cases[] = {
        {"two files",
         {QUrl::fromLocalFile(QStringLiteral("/tmp/a.dia")),
          QUrl::fromLocalFile(QStringLiteral("/tmp/b.dia"))},
         {}},
        {"a web address", {QUrl(QStringLiteral("https://example.org/a.dia"))}, {}},
        {"text alone", {}, QStringLiteral("/tmp/a.dia")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData mime;
        if (!c.urls.isEmpty())
            mime.setUrls(c.urls);
        if (!c.text.isEmpty())
            mime.setText(c.text);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_Frame.get(), &enter);
        // Two files, a non-file URL and plain text alone are all refused at drag-enter, so no drop
        // follows.
        EXPECT_FALSE(enter.isAccepted());
    }
    // A refused drag raises no box.
    EXPECT_TRUE(m_Messages.isEmpty());
}

} // namespace documentstest
