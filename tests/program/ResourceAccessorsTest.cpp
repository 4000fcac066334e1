/*
 * Tests the accessors through which the program reaches its pictures, sounds and scripts, mostly
 * against temporary bundles whose files are added and removed between calls. The three kinds
 * remember differently: an opened picture is kept but a missing one is tried again, a sound is
 * tried once whatever the outcome, and a script is looked up at every call. What an accessor keeps
 * can outlast the test that called it, so a resource name whose caching is under test must not be
 * reused in another test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "PictureChecks.h"
#include "Process.h"
#include "TempBundle.h"
#include "app/App.h"
#include "platform/Runtime.h"
#include "platform/TestSeams.h"
#include "platform/internal/PicturePrefetch.h"
#include "resources/KumoResources.h"
#include "resources/SharedResources.h"

namespace prank {
namespace {

using namespace std::chrono_literals;
using testsupport::TempBundle;

// Each case names resources of its own, which its bundle has or lacks as the case needs.
class ResourceAccessorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        seams::ResetRuntime();
        seams::StartFramework();
        _RuntimeRegisterAppObject(New<class App>());
    }
    void TearDown() override { seams::ResetRuntime(); }

    static std::vector<std::string> RecordedArguments(const TempBundle& bundle, const std::string& script) {
        const std::string path = bundle.RecordPath(script);
        // The script may still be running when the call that started it returns, so its record is
        // awaited for up to ten seconds.
        EXPECT_TRUE(testsupport::WaitUntil([&] { return std::filesystem::exists(path); }, 10s)) << script;
        std::vector<std::string> lines;
        std::istringstream text(testsupport::ReadFile(path));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        // Without this a second run of the same script would be matched at once by the first run's
        // record.
        std::filesystem::remove(path);
        return lines;
    }
};

TEST_F(ResourceAccessorsTest, APictureOpensOnceAndIsSharedByEveryCaller) {
    TempBundle bundle;
    bundle.AddPicture("OncePicture");
    Ref<Picture> first = PictureAccessor<"OncePicture">();
    ASSERT_NE(first, nullptr);
    // With the file gone a new open could not succeed, so getting the same picture again proves
    // that it was kept.
    bundle.Remove("OncePicture.png");
    EXPECT_EQ(PictureAccessor<"OncePicture">(), first) << "the kept picture, with no new open";
}

TEST_F(ResourceAccessorsTest, EachCreatureAccessorOpensThePictureOfItsOwnName) {
    // The position in the list is the number in the expected resource name, so the order matters.
    // A shorter list would still compile and leave null function pointers at its end, which the
    // check would then call.
    ExpectEachOpensItsOwnPicture({Kumo0, Kumo1, Kumo2, Kumo3, Kumo4, Kumo5, Kumo6, Kumo7, Kumo8, Kumo9,
                                  Kumo10, Kumo11, Kumo12, Kumo13, Kumo14, Kumo15},
                                 "Kumo");
}

TEST_F(ResourceAccessorsTest, AMissingPictureIsTriedAgainAtEveryCall) {
    TempBundle bundle;
    EXPECT_EQ(PictureAccessor<"LatePicture">(), nullptr);
    // The second nil call and the later success show together that a failure is not remembered.
    EXPECT_EQ(PictureAccessor<"LatePicture">(), nullptr);
    bundle.AddPicture("LatePicture");
    EXPECT_NE(PictureAccessor<"LatePicture">(), nullptr);
}

// The bundle's pictures decode ahead of the run; one whose file changed since, in its time or its size, is
// read anew.
TEST_F(ResourceAccessorsTest, APrefetchedPictureWhoseFileChangedSinceIsNotTaken) {
    TempBundle bundle;
    const std::filesystem::path file = bundle.ResourcesPath() + "/Changed.png";
    // Each row changes one property and holds the other: the first moves the time by a second at
    // the same size, the second adds a byte and restores the time.
    const struct {
        const char* what;
        bool longer;  // a byte added after the prefetch
        std::chrono::seconds later;
    } cases[] = {{"the same file written later", false, 1s}, {"a byte longer, its time put back", true, 0s}};
    for (const auto& c : cases) {
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(QString::fromStdString(file.string()), "PNG");
        platform::PicturePrefetch prefetch;
        prefetch.Start(bundle.ResourcesPath());
        // The file must not change until the prefetch has read it; otherwise the prefetch could
        // hold the changed version and rightly hand it out.
        EXPECT_FALSE(prefetch.Take(file.parent_path() / "None.png")) << "waited for the decoding";
        const auto written = std::filesystem::last_write_time(file);
        // The temporary stream closes at the end of this statement, so its write cannot disturb
        // the time set on the next line.
        if (c.longer) std::ofstream(file, std::ios::app) << '\0';
        std::filesystem::last_write_time(file, written + c.later);
        EXPECT_FALSE(prefetch.Take(file)) << c.what;
        prefetch.Stop();
    }
}

TEST_F(ResourceAccessorsTest, ASoundIsTriedOnceAMissingFileRaisingOnThatTry) {
    TempBundle bundle;
    EXPECT_THROW(SoundAccessor<"missing.wav">(), NilObjectException);
    bundle.AddTone("missing.wav");
    // The failed first try is remembered: the call neither raises again nor notices the file that
    // has since appeared.
    EXPECT_EQ(SoundAccessor<"missing.wav">(), nullptr) << "no second look";

    bundle.AddTone("present.wav");
    Ref<Sound> sound = SoundAccessor<"present.wav">();
    ASSERT_NE(sound, nullptr);
    bundle.Remove("present.wav");
    EXPECT_EQ(SoundAccessor<"present.wav">(), sound);
}

TEST_F(ResourceAccessorsTest, WithoutAResourcesFolderSoundsAreNilAndScriptsRaiseAtEveryCall) {
    TempBundle bundle(false);
    // Without a folder the sound is nil and nothing is raised, unlike a missing file in a folder
    // that exists.
    EXPECT_EQ(SoundAccessor<"orphan.wav">(), nullptr);
    bundle.MakeResources();
    bundle.AddTone("orphan.wav");
    EXPECT_EQ(SoundAccessor<"orphan.wav">(), nullptr) << "the folder is asked for once";

    TempBundle noFolder(false);
    auto values = New<Array<Variant>>(std::initializer_list<Variant>{Variant(2)});
    EXPECT_THROW(ScriptRunner<"anything">(values), NilObjectException);
    // The repeated call raises again, so unlike a sound's failure this one is not remembered.
    EXPECT_THROW(ScriptRunner<"anything">(values), NilObjectException);
}

// A FIFO's open waits for a writer: a resource that is one opens as nil, and the run goes on.
TEST_F(ResourceAccessorsTest, AResourceThatIsAFifoOpensAsNilWithoutWaitingForAWriter) {
    TempBundle bundle;
    const std::vector<std::string> fifos = {bundle.ResourcesPath() + "/Piped.png",
                                            bundle.ResourcesPath() + "/piped.wav"};
    for (const std::string& fifo : fifos) ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
    std::atomic<bool> opened = false;
    // Should an open wait, a writer comes after the deadline and lets it go, so that the test ends.
    auto releaser = std::async(std::launch::async, [&] {
        // Returns false when both opens finish within five seconds, which is the result the test
        // expects.
        if (testsupport::WaitUntil([&] { return opened.load(); }, 5s)) return false;
        while (!opened) {
            // With O_NONBLOCK, opening a FIFO for writing fails at once if no reader is waiting,
            // so this thread cannot get stuck itself. The loop repeats because the second resource
            // may start to wait only after the first is let go.
            for (const std::string& fifo : fifos) close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
            std::this_thread::sleep_for(50ms);
        }
        return true;
    });
    EXPECT_EQ(PictureAccessor<"Piped">(), nullptr);
    EXPECT_EQ(SoundAccessor<"piped.wav">(), nullptr);
    // Must come before get(), since the other thread ends only once it sees this flag.
    opened = true;
    EXPECT_FALSE(releaser.get()) << "an open waited for a writer";
}

TEST_F(ResourceAccessorsTest, TheScriptsGetTheCallersValuesAsTheirArguments) {
    TempBundle bundle;
    bundle.AddRecordingScript("SetVolume");
    bundle.AddRecordingScript("macsay.scpt");
    SetVolume(New<Array<Variant>>(std::initializer_list<Variant>{Variant(2)}));
    // The number 2 reaches the script as the text "2".
    EXPECT_EQ(RecordedArguments(bundle, "SetVolume"), std::vector<std::string>{"2"});
    macsay(New<Array<Variant>>(std::initializer_list<Variant>{Variant("cockloch!"), Variant("Albert")}));
    EXPECT_EQ(RecordedArguments(bundle, "macsay.scpt"), (std::vector<std::string>{"cockloch!", "Albert"}));
}

TEST_F(ResourceAccessorsTest, AScriptIsFoundAnewAtEveryCall) {
    TempBundle bundle;
    bundle.AddRecordingScript("SetVolume");
    std::vector<std::string> ran;
    // Counts the runs as the program reports them, independently of the record the script writes.
    seams::SetRecorder({.scriptRun = [&](const std::string& file, const std::vector<std::string>&) {
        ran.push_back(file);
    }});
    auto values = New<Array<Variant>>(std::initializer_list<Variant>{Variant(2)});
    SetVolume(values);
    RecordedArguments(bundle, "SetVolume");
    SetVolume(values);
    // Waiting for the second record also ensures that the script has run before its file is
    // removed.
    RecordedArguments(bundle, "SetVolume");
    EXPECT_EQ(ran.size(), 2u);

    bundle.Remove("SetVolume");
    ::testing::internal::CaptureStderr();
    SetVolume(values);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // One newline means one line of complaint. With the folder present, a missing script is
    // reported on stderr and the call returns, where a missing folder raises.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("no script file"), std::string::npos) << err;
}

}  // namespace
}  // namespace prank
