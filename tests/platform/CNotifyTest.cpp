#include "QtTestApp.h"

#include "platform/CDlgWindow.h"
#include "platform/CNotify.h"
#include "platform/IControlOwner.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <vector>

namespace {

// A control that notifies from its own handler and goes on using its members afterwards
// unless told it was taken out of service.
class Knob : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    bool Turn() {
        if (!CNotify::VScroll(*this, 5, 17))
            return false;
        m_nTurns += 1; // would be a use after free if the owner had deleted us
        return true;
    }
    int m_nTurns = 0;
};

class OwnerWindow : public CDlgWindow, public IControlOwner {
public:
    OwnerWindow() {
        m_Controls.Create<Knob>(1018, QStringLiteral("Knob"), this);
        m_Controls.Create<QLineEdit>(1019, QStringLiteral("Field"), this);
    }
    void OnCommand(int id, int code) override { m_Commands.push_back({id, code}); }
    void OnVScroll(int code, int pos, QWidget& bar) override {
        m_Scrolls.push_back({CNotify::IdOf(bar), code, pos});
        if (m_bDropOnScroll)
            m_Controls.Destroy(1018); // a page change from inside the notification
    }
    std::vector<std::vector<int>> m_Commands;
    std::vector<std::vector<int>> m_Scrolls;
    bool m_bDropOnScroll = false;
};

TEST(NotifyTest, ReachesTheWindowWithTheControlsId) {
    QtTestApp();
    OwnerWindow w;
    auto* field = w.GetDlgItemAs<QLineEdit>(1019);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(CNotify::OwnerOf(*field), static_cast<IControlOwner*>(&w));
    EXPECT_TRUE(CNotify::Command(*field));
    EXPECT_TRUE(w.GetDlgItemAs<Knob>(1018)->Turn());
    EXPECT_EQ(w.m_Commands, (std::vector<std::vector<int>>{{1019, 0}}));
    EXPECT_EQ(w.m_Scrolls, (std::vector<std::vector<int>>{{1018, 5, 17}}));

    QLabel orphan; // no owner: nothing to tell, still in service
    EXPECT_TRUE(CNotify::Command(orphan));
    EXPECT_EQ(CNotify::IdOf(orphan), -1);
}

TEST(NotifyTest, AControlDestroyedFromItsOwnNotificationOutlivesItsHandler) {
    QtTestApp();
    OwnerWindow w;
    w.m_bDropOnScroll = true;
    QPointer<Knob> knob = w.GetDlgItemAs<Knob>(1018);
    ASSERT_FALSE(knob.isNull());

    EXPECT_FALSE(knob->Turn());
    // Still there until the event loop gets control, but found no more and silent.
    ASSERT_FALSE(knob.isNull());
    EXPECT_EQ(w.GetDlgItem(1018), nullptr);
    EXPECT_TRUE(knob->isHidden());
    EXPECT_FALSE(knob->Turn());
    EXPECT_EQ(w.m_Scrolls.size(), 1u);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(knob.isNull());
}

TEST(NotifyTest, ATypedLookupOfTheWrongClassOrAMissingIdFailsSafely) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QtTestApp();
    OwnerWindow w;
    int calls = 0;
    // Debug builds stop at the programming error; release builds do nothing.
    EXPECT_DEBUG_DEATH(
        {
            EXPECT_EQ(w.GetDlgItemAs<QLabel>(1019), nullptr);
            EXPECT_FALSE(w.WithItem<QLabel>(1019, [&](QLabel&) { ++calls; }));
            EXPECT_FALSE(w.WithItem<QLineEdit>(4242, [&](QLineEdit&) { ++calls; }));
        },
        "no control of that class");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(w.WithItem<QLineEdit>(1019, [&](QLineEdit&) { ++calls; }));
    EXPECT_EQ(calls, 1);
}

} // namespace

#include "CNotifyTest.moc"
