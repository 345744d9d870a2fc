#include "tools/CSealFile.h"

#include "model/ProgramFile.h"

#include <gtest/gtest.h>

namespace {

CSealFile::Seal TwoUnits() {
    CSealFile::Seal seal;
    seal.wholeLine = true;
    std::vector<CSealFile::Unit>& units = seal.units;
    units.resize(2);
    units[0].id = 3;
    units[1].id = 250;
    units[1].live->SetName("Tower");
    units[1].live->GetOut(2).SetGain(42);
    (*units[1].bank)[29].SetName("Slot 30");
    (*units[1].bank)[29].GetIn(0).SetDelay(7);
    return seal;
}

TEST(CSealFileTest, ReadsBackWhatItWrote) {
    const auto seal = TwoUnits();
    const auto bytes = CSealFile::Encode(seal, "2026-12-13T10:00:00Z");
    std::string why;
    const auto back = CSealFile::Decode(bytes, why);
    ASSERT_TRUE(back) << why;
    EXPECT_TRUE(back->wholeLine);
    const auto& units = seal.units;
    ASSERT_EQ(back->units.size(), 2u);
    for (std::size_t u = 0; u < units.size(); ++u) {
        EXPECT_EQ(back->units[u].id, units[u].id);
        EXPECT_EQ(WriteProgramBytes(*back->units[u].live), WriteProgramBytes(*units[u].live));
        EXPECT_EQ(WriteBankBytes(*back->units[u].bank), WriteBankBytes(*units[u].bank));
    }
}

// Any changed byte makes the seal damaged, whatever it hits: a program's hex, a checksum, a
// key, a number, the layout between them.
TEST(CSealFileTest, AnyChangedByteIsDamage) {
    const auto bytes = CSealFile::Encode(TwoUnits(), "2026-12-13T10:00:00Z");
    const std::size_t stride = bytes.size() / 60 + 1;
    for (std::size_t at = 0; at < bytes.size(); at += stride) {
        for (const std::uint8_t flip : {0x01, 0x20}) {
            auto changed = bytes;
            changed[at] ^= flip;
            std::string why;
            EXPECT_FALSE(CSealFile::Decode(changed, why))
                << "byte " << at << " ^ " << int{flip} << " was taken";
            EXPECT_FALSE(why.empty());
        }
    }
    auto cut = bytes;
    cut.resize(bytes.size() / 2);
    std::string why;
    EXPECT_FALSE(CSealFile::Decode(cut, why));
}

// A file nested deeper than a seal ever is, or larger than one, is damaged with a reason, and
// is turned away while it is parsed: the library's dump and compare recurse.
TEST(CSealFileTest, DepthAndSizeAreCheckedBeforeAnyRecursion) {
    const auto repeat = [](const std::string& part, std::size_t n) {
        std::string out;
        out.reserve(part.size() * n);
        for (std::size_t i = 0; i < n; ++i)
            out += part;
        return out;
    };
    constexpr std::size_t kDeep = 200000;
    const std::string sealText = [] {
        const auto bytes = CSealFile::Encode(TwoUnits(), "2026-12-13T10:00:00Z");
        return std::string(bytes.begin(), bytes.end());
    }();
    // A unit's content with one slot nested nine deep: the shape of a seal otherwise.
    std::string deepSlot = sealText;
    deepSlot.replace(deepSlot.find("\"slots\": [") + 10, 0, "[[[[[");
    const struct {
        const char* name;
        std::string text;
        std::string why;
    } cases[] = {
        {"arrays", repeat("[", kDeep) + repeat("]", kDeep), "nested more than 8 levels deep"},
        {"objects", repeat("{\"a\":", kDeep) + "1" + repeat("}", kDeep),
         "nested more than 8 levels deep"},
        {"unclosed", repeat("[", kDeep), "nested more than 8 levels deep"},
        {"a slot nested", deepSlot, "nested more than 8 levels deep"},
        {"too large", "[" + std::string(CSealFile::kMaxBytes, ' ') + "]", "larger than any seal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        const std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
        EXPECT_FALSE(CSealFile::Decode(bytes, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// The bound on the size leaves room for a seal of a whole line: each unit adds the same.
TEST(CSealFileTest, ASealOfEveryIdFitsTheSizeBound) {
    const auto size = [](int units) {
        CSealFile::Seal seal;
        seal.units.resize(static_cast<std::size_t>(units));
        for (int i = 0; i < units; ++i)
            seal.units[static_cast<std::size_t>(i)].id = 250 - i;
        return CSealFile::Encode(seal, "2026-12-13T10:00:00Z").size();
    };
    const std::size_t one = size(1), two = size(2);
    EXPECT_LT(one + 249 * (two - one), CSealFile::kMaxBytes);
}

} // namespace
