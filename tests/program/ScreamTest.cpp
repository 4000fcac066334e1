/*
 * Drives the TM3 timer action by hand and checks its two effects: it plays scream1.mp3, then takes
 * one random number as the timer's next period. Random numbers come from a scripted queue, and a
 * recorder hook notes how many are left when the sound plays, which makes the order of the two
 * steps visible. The second test takes the sound away and shows that the action stops before it
 * reaches the draw.
 */
#include "OverlayFixture.h"

namespace prank {
namespace {

class ScreamTest : public OverlayFixture {
  protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        w = OpenWindow();
    }

    void Tick() { w->TM3_Action(w->TM3()); }

    Ref<class MW> w;
};

TEST_F(ScreamTest, EachTickScreamsThenDrawsTheNextPeriodUpToTenSeconds) {
    std::vector<std::size_t> drawsLeftAtSound;
    seams::Recorder recorder = Recording();
    recorder.soundPlayed = [&](const std::string& file) {
        soundsPlayed.push_back(file);
        drawsLeftAtSound.push_back(seams::RandomDrawsLeft());
    };
    seams::SetRecorder(recorder);

    // Both ends of the range and a value inside it, each with a single scripted number, so the
    // hook must see 1 left at the sound and 0 must remain after the tick.
    for (const Integer period : {Integer{0}, Integer{10000}, Integer{4321}}) {
        SCOPED_TRACE(testing::Message() << "period " << period);
        soundsPlayed.clear();
        drawsLeftAtSound.clear();
        seams::ScriptRandom({static_cast<double>(period)});
        Tick();
        EXPECT_EQ(soundsPlayed, std::vector<std::string>{"scream1.mp3"});
        EXPECT_EQ(drawsLeftAtSound, std::vector<std::size_t>{1}) << "the scream plays before the draw";
        EXPECT_EQ(seams::RandomDrawsLeft(), 0u);
        EXPECT_EQ(w->TM3()->Period(), period);
    }
    ExpectDrawnWithin(0, 10000, [this](Integer drawn) {
        seams::ScriptRandom({static_cast<double>(drawn)});
        Tick();
    });
}

// The scream is tried once per run: this test needs a process of its own, as ctest gives every test.
TEST_F(ScreamTest, WithoutTheScreamEveryTickEndsAndThePeriodStays) {
    bundle->Remove("scream1.mp3");
    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE(testing::Message() << "tick " << tick);
        // The scripted 50 is never taken, because the tick throws before the draw; the period
        // therefore keeps its starting 7000.
        seams::ScriptRandom({50});
        EXPECT_THROW(Tick(), NilObjectException);
        EXPECT_EQ(seams::RandomDrawsLeft(), 1u);
        EXPECT_EQ(w->TM3()->Period(), 7000);
        EXPECT_TRUE(soundsPlayed.empty());
    }
}

}  // namespace
}  // namespace prank
