/*
 * Checks that the fit dialog's Accept button is enabled only after a successful preview and only
 * until a setting changes. The preview callback records the Settings it is handed and returns an
 * Outcome whose flag and text drive Accept and the report label. A flag captured by reference lets
 * the test switch the outcome to failure.
 */
#include "QtTestApp.h"

#include "dialogs/CFitDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>

namespace fitdlgtest {

// Accept is offered only for the settings the graph shows: after a preview that set bands, and
// until any setting changes.
TEST(CFitDlgTest, AcceptOnlyForTheSettingsLastPreviewed) {
    QtTestApp();
    CFitDlg::Settings seen;
    int previews = 0;
    bool succeed = true;
    // Initial settings in field order bands, lowHz, highHz, maxBoostDb, maxQ, replaceBands, as the
    // checks after the first preview confirm.
    CFitDlg dlg(QStringLiteral("OUTPUT 1"), {4, 40.0, 16000.0, 3.0, 2.0, false},
                [&](const CFitDlg::Settings& s) {
                    seen = s;
                    ++previews;
                    return CFitDlg::Outcome{succeed, succeed ? QStringLiteral("After: RMS 0.50 dB")
                                                             : QStringLiteral("no points in range")};
                });
    EXPECT_FALSE(dlg.GetAcceptButton().isEnabled());
    dlg.GetHigh().setValue(12000.0);
    dlg.GetReplace().setChecked(true);
    QTest::mouseClick(&dlg.GetPreviewButton(), Qt::LeftButton);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(seen.bands, 4);
    EXPECT_DOUBLE_EQ(seen.lowHz, 40.0);
    EXPECT_DOUBLE_EQ(seen.highHz, 12000.0);
    EXPECT_DOUBLE_EQ(seen.maxBoostDb, 3.0);
    EXPECT_DOUBLE_EQ(seen.maxQ, 2.0);
    EXPECT_TRUE(seen.replaceBands);
    EXPECT_TRUE(dlg.GetAcceptButton().isEnabled());
    EXPECT_EQ(dlg.GetReport().text(), QStringLiteral("After: RMS 0.50 dB"));

    // One change per setting. Each loop round previews first so Accept is on, then shows that this
    // one change turns it off.
    const std::function<void()> changes[] = {
        [&] { dlg.GetBands().setValue(2); },       [&] { dlg.GetLow().setValue(60.0); },
        [&] { dlg.GetHigh().setValue(10000.0); },  [&] { dlg.GetMaxBoost().setValue(5.0); },
        [&] { dlg.GetMaxQ().setValue(1.0); },      [&] { dlg.GetReplace().setChecked(false); },
    };
    for (const auto& change : changes) {
        QTest::mouseClick(&dlg.GetPreviewButton(), Qt::LeftButton);
        ASSERT_TRUE(dlg.GetAcceptButton().isEnabled());
        change();
        EXPECT_FALSE(dlg.GetAcceptButton().isEnabled());
    }

    succeed = false;
    // A failed preview leaves Accept off and shows the callback's text in the report.
    QTest::mouseClick(&dlg.GetPreviewButton(), Qt::LeftButton);
    EXPECT_FALSE(dlg.GetAcceptButton().isEnabled());
    EXPECT_EQ(dlg.GetReport().text(), QStringLiteral("no points in range"));
}

} // namespace fitdlgtest
