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

} // namespace
