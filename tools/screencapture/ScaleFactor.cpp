/*
 * Derives one scale number from text alone: environment values fetched through a lookup function
 * the caller passes in, the X resource text and a screen name. forPrimaryScreen multiplies a
 * global factor by the result of screenFactor, which tries the per-screen list first and falls
 * back to DPI and rounding. Text that does not parse counts as absent instead of being reported,
 * so each stage yields to the next default. No state is kept between calls.
 */
#include "ScaleFactor.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
constexpr double kBaseDpi = 96.0;
// The comparison is strict, so a fraction of exactly 0.75 goes up: 1.74 becomes 1 and 1.75 becomes
// 2.
constexpr double kPreferFloorThreshold = 0.75;
// The tab is part of the match, so a line with a space after the colon is not recognised.
constexpr std::string_view kXftDpiKey = "Xft.dpi:\t";
constexpr std::string_view kBlanks = " \t\n\r\f\v";

struct RoundingPolicy {
    const char* name;
    double (*apply)(double);
};
// At 144 DPI the factor is 1.5, which these turn into 2, 2, 1, 1 and 1.5 in order.
constexpr std::array<RoundingPolicy, 5> kRoundingPolicies = {{
    {"Round", [](double f) { return std::round(f); }},
    {"Ceil", [](double f) { return std::ceil(f); }},
    {"Floor", [](double f) { return std::floor(f); }},
    {"RoundPreferFloor",
     [](double f) { return f - std::floor(f) < kPreferFloorThreshold ? std::floor(f) : std::ceil(f); }},
    {"PassThrough", [](double f) { return f; }},
}};

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

template <typename Number>
std::optional<Number> parsed(std::string_view text) {
    text = trimmed(text);
    // std::from_chars accepts a minus sign but not a plus, so the plus is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "1.5x" is rejected, and so is "1.5" when an int is wanted.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// std::from_chars also reads "inf" and "nan"; neither gets through, as NaN fails the comparison
// with 0.
std::optional<double> positive(std::optional<double> value) {
    if (value && *value > 0 && std::isfinite(*value)) return value;
    return std::nullopt;
}
}  // namespace

ScaleFactor::Environment ScaleFactor::processEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

double ScaleFactor::forPrimaryScreen(const Environment& environment, std::string_view xResources,
                                     std::string_view screenName) {
    const auto global = environment("QT_SCALE_FACTOR");
    const double globalFactor = positive(global ? parsed<double>(*global) : std::nullopt).value_or(1.0);
    return globalFactor * screenFactor(environment, xResources, screenName);
}

double ScaleFactor::screenFactor(const Environment& environment, std::string_view xResources,
                                 std::string_view screenName) {
    if (const auto list = environment("QT_SCREEN_SCALE_FACTORS")) {
        // A listed factor is returned as it stands, neither rounded nor raised to 1, and even when
        // scaling is switched off below.
        if (const auto factor = listedFactor(*list, screenName)) return *factor;
    }
    if (const auto enabled = environment("QT_ENABLE_HIGHDPI_SCALING")) {
        const auto value = parsed<int>(*enabled);
        // Only a readable integer of 0 or less switches scaling off; a word such as "false" leaves
        // it on.
        if (value && *value <= 0) return 1.0;
    }
    const double factor =
        rounded(dpiFactor(environment, xResources), environment("QT_SCALE_FACTOR_ROUNDING_POLICY"));
    // A 72 DPI screen gives 0.75, which ends up as 1.
    return std::max(factor, 1.0);
}

// Entries are "name=factor" or bare factors that count by position; empty entries do not count, and the
// primary screen is first. A later entry wins.
std::optional<double> ScaleFactor::listedFactor(std::string_view list, std::string_view screenName) {
    std::optional<double> found;
    size_t position = 0;
    while (!list.empty()) {
        const size_t end = std::min(list.find(';'), list.size());
        const std::string_view entry = list.substr(0, end);
        list.remove_prefix(std::min(end + 1, list.size()));
        if (entry.empty()) continue;
        const size_t equals = entry.rfind('=');
        // The last equals sign splits the entry, so a name may contain one itself. With nothing
        // before it, as in "=2", the entry counts as bare and then fails to parse.
        const bool named = equals != std::string_view::npos && equals > 0;
        const bool ours = named ? entry.substr(0, equals) == screenName : position == 0;
        const auto factor = positive(parsed<double>(named ? entry.substr(equals + 1) : entry));
        if (ours && factor) found = factor;
        // Named and unreadable entries take up a position too. For screen "eDP-1", "1.5;eDP-1=2"
        // first finds 1.5 and then replaces it with 2.
        ++position;
    }
    return found;
}

double ScaleFactor::dpiFactor(const Environment& environment, std::string_view xResources) {
    std::optional<int> dpi;
    if (const auto forced = environment("QT_FONT_DPI")) dpi = parsed<int>(*forced);
    // A forced value that is unreadable, zero or negative falls back to the resource text.
    if (!dpi || *dpi <= 0) dpi = xftDpi(xResources);
    if (!dpi || *dpi <= 0) return 1.0;
    return *dpi / kBaseDpi;
}

std::optional<int> ScaleFactor::xftDpi(std::string_view xResources) {
    std::optional<int> dpi;
    while (!xResources.empty()) {
        const size_t end = std::min(xResources.find('\n'), xResources.size());
        const std::string_view line = xResources.substr(0, end);
        xResources.remove_prefix(std::min(end + 1, xResources.size()));
        if (!line.starts_with(kXftDpiKey)) continue;
        // Read as a number and rounded, as Qt does; an unreadable value does not replace an earlier one.
        const auto value = parsed<double>(line.substr(kXftDpiKey.size()));
        if (value && std::isfinite(*value)) dpi = static_cast<int>(std::lround(*value));
    }
    return dpi;
}

double ScaleFactor::rounded(double factor, std::optional<std::string> policy) {
    for (const RoundingPolicy& candidate : kRoundingPolicies) {
        // Case is ignored, and an unset or unknown policy matches nothing.
        if (policy && strcasecmp(policy->c_str(), candidate.name) == 0) return candidate.apply(factor);
    }
    return factor;  // Qt 6 passes the factor through unless told otherwise
}
