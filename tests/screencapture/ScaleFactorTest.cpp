// The scale recorded in the PNG must be the one a Qt program sees for the same screen and environment.
#include <cmath>
#include <sstream>

#include "CaptureFixture.h"
#include "PngEncoder.h"

namespace {
// Qt's base of 96 dots per inch in the unit PNG uses, with 0.0254 m to the inch: about 3779.53.
constexpr double kBaseDotsPerMeter = 96.0 / 0.0254;
// A PNG holds whole dots per metre, so being off by one dot moves the scale by about 1 / 3779.53 =
// 0.00026, well inside this bound.
constexpr double kTolerance = 1e-3;

struct Case {
    const char* what;
    const char* resources;
    Process::Environment environment;
};

// Turns the stored resolution back into a scale: 7559 dots per metre gives 7559 / 3779.53, about
// 2.0.
double recordedScale(const QImage& png) { return png.dotsPerMeterX() / kBaseDotsPerMeter; }
}  // namespace

class ScaleFactorTest : public CaptureFixture {
  protected:
    // Asks the probe, a separate process, so that Qt works out the scale afresh from the given
    // environment and the display's current resources. If the probe prints nothing, the ratio
    // stays 0 and the comparison in the test fails as well.
    double qtScale(const Process::Environment& environment, std::string* name = nullptr) {
        const auto run = RunCommand({qtProbePath(), "screen"}, childEnvironment(environment), kRunTimeout);
        EXPECT_EQ(run.status, 0) << run.err;
        std::istringstream fields(run.out);
        double ratio = 0;
        std::string screenName;
        fields >> ratio >> screenName;
        if (name) *name = screenName;
        return ratio;
    }
};

// No expected scale is written down here: Qt's own answer is the expectation for each case, so the
// label only says what the case is about.
TEST_F(ScaleFactorTest, MatchesWhatQtSees) {
    startDisplay(320, 200);
    std::string name;
    // Only the name matters in this call. One case below builds its QT_SCREEN_SCALE_FACTORS entry
    // from it, and an empty name would make that entry meaningless.
    qtScale({}, &name);
    ASSERT_FALSE(name.empty());
    const std::vector<Case> cases = {
        {"nothing set", "", {}},
        {"Xft.dpi doubles", "Xft.antialias:\t1\nXft.dpi:\t192\n", {}},
        {"fractional dpi passes through", "Xft.dpi:\t144\n", {}},
        {"odd dpi", "Xft.dpi:\t100\n", {}},
        {"low dpi never shrinks", "Xft.dpi:\t72\n", {}},
        {"the last Xft.dpi wins", "Xft.dpi:\t192\nXft.dpi:\t120\n", {}},
        {"dpi needs a tab", "Xft.dpi: 192\n", {}},
        {"dpi is rounded to an integer", "Xft.dpi:\t120.5\n", {}},
        {"dpi in exponent form", "Xft.dpi:\t1.5e2\n", {}},
        {"an unreadable dpi keeps the earlier one", "Xft.dpi:\t192\nXft.dpi:\tlarge\n", {}},
        {"negative dpi", "Xft.dpi:\t-192\n", {}},
        {"rounding", "Xft.dpi:\t144\n", {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "Round"}}},
        {"rounding prefers floor",
         "Xft.dpi:\t156\n",
         {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "RoundPreferFloor"}}},
        {"rounding up", "Xft.dpi:\t100\n", {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "ceil"}}},
        {"global factor", "Xft.dpi:\t144\n", {{"QT_SCALE_FACTOR", "1.5"}}},
        {"bogus global factor", "", {{"QT_SCALE_FACTOR", "2x"}}},
        {"scaling off", "Xft.dpi:\t192\n", {{"QT_ENABLE_HIGHDPI_SCALING", "0"}}},
        {"scaling off keeps the global factor",
         "Xft.dpi:\t192\n",
         {{"QT_ENABLE_HIGHDPI_SCALING", "0"}, {"QT_SCALE_FACTOR", "1.25"}}},
        {"font dpi overrides Xft.dpi", "Xft.dpi:\t192\n", {{"QT_FONT_DPI", "120"}}},
        {"screen factor by position", "Xft.dpi:\t192\n", {{"QT_SCREEN_SCALE_FACTORS", "1.75;3"}}},
        {"screen factor by name", "", {{"QT_SCREEN_SCALE_FACTORS", "elsewhere=3;" + name + "=2.5"}}},
        {"another screen's factor", "Xft.dpi:\t144\n", {{"QT_SCREEN_SCALE_FACTORS", "elsewhere=3"}}},
        {"empty entries do not count", "", {{"QT_SCREEN_SCALE_FACTORS", ";2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before both processes start, so that the probe and the tool work from the same
        // resources.
        connection().SetResources(c.resources);
        const double expected = qtScale(c.environment);
        const auto run = capture({"-c", "-x"}, c.environment);
        ASSERT_EQ(run.status, 0) << run.err;
        // The scale is taken from the picture on the clipboard, so the whole path is tested. A
        // scale of 1.5 would be stored as about 5669 dots per metre and read back as 1.49992.
        EXPECT_NEAR(recordedScale(decodePng(readClipboard())), expected, kTolerance);
    }
}
