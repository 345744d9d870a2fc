#include "QtTestApp.h"

#include "platform/CControlMap.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace {

TEST(ControlMapTest, NamesAndFindsControlsByIdAndOwnsWhatItCreates) {
    QtTestApp();
    QWidget window;
    QLabel member(&window);
    QPointer<QLabel> created;
    {
        CControlMap map;
        created = &map.Create<QLabel>(1271, QStringLiteral("Device &ID"), QStringLiteral("NULL"),
                                      &window);
        map.Register(1101, member, QStringLiteral("Graph"));

        EXPECT_EQ(map.Find(1271), created.data());
        EXPECT_EQ(map.Find(1101), &member);
        EXPECT_EQ(map.Find(1272), nullptr);
        EXPECT_EQ(created->objectName(), QStringLiteral("ctrl1271"));
        EXPECT_EQ(created->accessibleName(), QStringLiteral("Device ID"));
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("ctrl1101")), &member);
        EXPECT_EQ(map.Ids(), (std::vector<int>{1101, 1271}));

        map.Destroy(1101); // registered only: forgotten, not destroyed
        EXPECT_EQ(map.Find(1101), nullptr);
        EXPECT_EQ(member.parent(), &window);
    }
    // The map's own controls go with it, before their parent window.
    EXPECT_TRUE(created.isNull());
}

// Deferred controls are made once, at the first lookup of any of them, and the creator may
// look up what it has just made; other IDs never set them off.
TEST(ControlMapTest, DeferredControlsAreMadeAtTheFirstLookupOfAnyOfThem) {
    QtTestApp();
    QWidget window;
    CControlMap map;
    map.Create<QLabel>(1000, QStringLiteral("Early"), &window);
    int runs = 0;
    map.Defer({1001, 1002}, [&] {
        ++runs;
        map.Create<QLabel>(1001, QStringLiteral("Late 1"), &window);
        map.Create<QLabel>(1002, QStringLiteral("Late 2"), &window);
        EXPECT_NE(map.Find(1001), nullptr); // no second run from inside the first
    });
    EXPECT_TRUE(map.IsDeferred(1002));
    EXPECT_EQ(map.Find(1003), nullptr);
    EXPECT_NE(map.Find(1000), nullptr);
    EXPECT_EQ(map.Ids(), std::vector<int>{1000});
    EXPECT_EQ(runs, 0);

    QWidget* late = map.Find(1002);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->objectName(), QStringLiteral("ctrl1002"));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(map.HasDeferred());
    EXPECT_FALSE(map.IsDeferred(1001));
    EXPECT_EQ(map.Ids(), (std::vector<int>{1000, 1001, 1002}));
    map.CreateDeferred();
    EXPECT_EQ(runs, 1);
}

} // namespace
