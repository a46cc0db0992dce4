// The effects' sounds, made once from the effect table: each as long as its tone, within its
// volume, starting without a click; a number that is no effect has none.
#include "art/effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(Effects, EachSoundIsItsToneInSamplesAndOtherNumbersHaveNone) {
    for (const art::Effect& e : art::effect_table) {
        const auto sound = art::sound_of(e.number);
        ASSERT_EQ(sound.size(), std::size_t(e.tone.seconds * art::sound_rate)) << e.number;
        float peak = 0;
        for (float v : sound) peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, e.tone.volume) << e.number;
        EXPECT_GT(peak, e.tone.volume / 2) << e.number;
        EXPECT_LT(std::fabs(sound[1]), 0.01) << e.number << " starts with a click";
        EXPECT_EQ(art::sound_of(e.number).data(), sound.data()) << "made once";
        EXPECT_EQ(art::effect_of(e.number), &e);
    }
    EXPECT_NE(art::effect_of(effects::tap), nullptr);
    EXPECT_NE(art::effect_of(effects::failure), nullptr);
    EXPECT_TRUE(art::sound_of(7).empty());
    EXPECT_EQ(art::effect_of(7), nullptr);
}

}  // namespace
