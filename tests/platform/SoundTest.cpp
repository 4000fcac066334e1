#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Process.h"
#include "TempBundle.h"
#include "platform/FolderItem.h"
#include "platform/Sound.h"
#include "platform/TestSeams.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// Each case opens the audio output anew, on the driver its environment names.
class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testsupport::MakeTempDir("sound");
        tone = folder + "/tone.wav";
        testsupport::WriteToneWav(tone);
    }
    void TearDown() override {
        seams::CloseAudio();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::remove_all(folder);
    }
    void UseDriver(const std::string& driver) {
        seams::CloseAudio();
        setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    }
    Ref<Sound> Tone() { return FolderItem(tone).OpenAsSound(); }

    std::string folder;
    std::string tone;
};

// SDL's audio thread runs while the output is open, playing or not; it names itself once it runs.
bool AudioThreadRuns() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.starts_with("SDLAudio")) return true;
    }
    return false;
}

// The rest comes from a timer of the event loop.
bool OutputRests(std::chrono::milliseconds deadline = 10s) {
    return testsupport::WaitUntil(
        [] {
            QCoreApplication::processEvents();
            return !AudioThreadRuns();
        },
        deadline);
}

// Half a second after the last sound (0.3 s long), well within the bound; nine at once need more than the
// mixer's first eight channels.
TEST_F(SoundTest, TheOutputRestsWhileNothingPlaysAndOpensAgainAtTheNextSound) {
    UseDriver("dummy");
    Ref<Sound> sound = Tone();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(OutputRests(1500ms)) << "the output still runs after a sound was opened and never played";
    sound->Play();
    EXPECT_TRUE(testsupport::WaitUntil(AudioThreadRuns, 2s));
    EXPECT_TRUE(OutputRests(1500ms)) << "the output still runs a second after its sound has ended";
    for (int play = 0; play < 9; ++play) sound->Play();
    EXPECT_EQ(seams::SoundsPlaying(), 9) << "the output opens again with the channels it had";
    EXPECT_TRUE(testsupport::WaitUntil(AudioThreadRuns, 2s));
}

// The rest waits for the last sound to end, however long it plays.
TEST_F(SoundTest, ASoundLongerThanTheRestPlaysOn) {
    UseDriver("dummy");
    const std::string longTone = folder + "/long.wav";
    testsupport::WriteToneWav(longTone, 2.0);
    Ref<Sound> sound = FolderItem(longTone).OpenAsSound();
    ASSERT_NE(sound, nullptr);
    sound->Play();
    EXPECT_FALSE(testsupport::WaitUntil(
        [] {
            QCoreApplication::processEvents();
            return seams::SoundsPlaying() == 0;
        },
        1s))
        << "the 2 s sound stopped within its first second";
}

TEST_F(SoundTest, APlayedSoundReachesTheOutput) {
    const std::string output = folder + "/out.raw";
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    UseDriver("disk");
    Ref<Sound> sound = Tone();
    ASSERT_NE(sound, nullptr);
    sound->Play();
    std::this_thread::sleep_for(400ms);
    seams::CloseAudio();
    const std::string samples = testsupport::ReadFile(output);
    ASSERT_FALSE(samples.empty());
    EXPECT_NE(samples.find_first_not_of('\0'), std::string::npos) << "the output holds more than silence";
}

TEST_F(SoundTest, ASoundPlayedAgainWhilePlayingOverlapsWithItself) {
    UseDriver("dummy");
    Ref<Sound> sound = Tone();
    ASSERT_NE(sound, nullptr);
    sound->Play();
    sound->Play();
    EXPECT_EQ(seams::SoundsPlaying(), 2);
}

TEST_F(SoundTest, WithoutASoundDeviceSoundsStillOpenAndPlayingSaysSoOnce) {
    UseDriver("no-such-driver");
    ::testing::internal::CaptureStderr();
    Ref<Sound> sound = Tone();
    ASSERT_NE(sound, nullptr);
    sound->Play();
    sound->Play();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("no sound device"), std::string::npos) << err;
}

// The output may not open again after a rest (a sound server gone): the run goes on silent, saying so once.
TEST_F(SoundTest, AnOutputThatCannotOpenAgainAfterItsRestLeavesSoundsSilentSayingSoOnce) {
    const std::string outputFolder = folder + "/output";
    std::filesystem::create_directory(outputFolder);
    setenv("SDL_DISKAUDIOFILE", (outputFolder + "/out.raw").c_str(), 1);
    UseDriver("disk");
    Ref<Sound> sound = Tone();
    ASSERT_NE(sound, nullptr);
    sound->Play();
    ASSERT_TRUE(testsupport::WaitUntil(AudioThreadRuns, 2s));
    ASSERT_TRUE(OutputRests());
    std::filesystem::remove_all(outputFolder);
    ::testing::internal::CaptureStderr();
    for (int play = 0; play < 3; ++play) sound->Play();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("sounds are not heard"), std::string::npos) << err;
    EXPECT_EQ(seams::SoundsPlaying(), 3) << "sounds go on as on a machine without a sound device";
}

TEST_F(SoundTest, AFileThatDoesNotDecodeOpensAsNil) {
    UseDriver("dummy");
    const std::string junk = folder + "/junk.wav";
    std::ofstream(junk) << "not a sound";
    EXPECT_EQ(FolderItem(junk).OpenAsSound(), nullptr);
}

}  // namespace
}  // namespace platform
