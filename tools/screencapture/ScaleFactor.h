#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The device pixel ratio a Qt 6 program sees for the primary screen on X11, worked out the way its xcb
// platform plugin and high-DPI scaling do, without paying for starting a Qt application:
// QT_SCALE_FACTOR times the screen's factor, which is its QT_SCREEN_SCALE_FACTORS entry, or else the
// logical DPI (QT_FONT_DPI, else the Xft.dpi resource) over 96, rounded by
// QT_SCALE_FACTOR_ROUNDING_POLICY, never below 1, and 1 when QT_ENABLE_HIGHDPI_SCALING is off.
class ScaleFactor {
  public:
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    static Environment processEnvironment();

    // xResources is the root window's RESOURCE_MANAGER text; screenName the primary monitor's name.
    static double forPrimaryScreen(const Environment& environment, std::string_view xResources,
                                   std::string_view screenName);

  private:
    static double screenFactor(const Environment& environment, std::string_view xResources,
                               std::string_view screenName);
    static std::optional<double> listedFactor(std::string_view list, std::string_view screenName);
    static double dpiFactor(const Environment& environment, std::string_view xResources);
    static std::optional<int> xftDpi(std::string_view xResources);
    static double rounded(double factor, std::optional<std::string> policy);
};
