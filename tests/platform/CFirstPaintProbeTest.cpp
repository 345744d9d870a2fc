#include "QtTestApp.h"

#include "platform/CFirstPaintProbe.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <ctime>
#include <fstream>

namespace {

// With the variable set, the window's first paint leaves one reading: the monotonic clock
// after that paint and the resident memory then. Without it nothing is watched.
TEST(FirstPaintProbeTest, NotesTheClockAndMemoryOnceTheWindowIsPainted) {
    QtTestApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("paint.txt"));

    qunsetenv(CFirstPaintProbe::kVariable);
    QWidget quiet;
    CFirstPaintProbe::Install(quiet);
    EXPECT_TRUE(quiet.children().isEmpty());

    qputenv(CFirstPaintProbe::kVariable, path.toLocal8Bit());
    timespec before{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    QWidget window;
    window.resize(200, 100);
    CFirstPaintProbe::Install(window);
    qunsetenv(CFirstPaintProbe::kVariable);
    window.show();
    long long painted = 0;
    long rssKb = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return static_cast<bool>(std::ifstream(path.toStdString()) >> painted >> rssKb); },
        10000));
    EXPECT_GT(painted, before.tv_sec * 1'000'000'000LL + before.tv_nsec);
    EXPECT_GT(rssKb, 1000);
}

} // namespace
