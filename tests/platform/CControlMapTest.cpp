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

} // namespace
