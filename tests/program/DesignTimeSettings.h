#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "overlay/MW.h"

namespace prank {

// One record of a settings block: the property's name, then its value's bytes as hex.
struct SettingsRecord {
    std::string name;
    std::string value;
};

// The window's twenty-two design-time settings, in their order; the same in both deliverables.
inline const std::vector<SettingsRecord> kWindowSettings = {
    {"Width", "5E 01 00 00 00 00 00 00"},
    {"Height", "5E 01 00 00 00 00 00 00"},
    {"MinimumWidth", "40 00 00 00 00 00 00 00"},
    {"MinimumHeight", "40 00 00 00 00 00 00 00"},
    {"MaximumWidth", "00 7D 00 00 00 00 00 00"},
    {"MaximumHeight", "00 7D 00 00 00 00 00 00"},
    {"Type", "00 00 00 00 00 00 00 00"},
    {"Title", "0A 00 00 00 4D 69 72 76 6F 6C 61 6E 74 65"},
    {"HasCloseButton", "00"},
    {"HasMaximizeButton", "00"},
    {"HasMinimizeButton", "00"},
    {"HasFullScreenButton", "00"},
    {"Resizeable", "00"},
    {"Composite", "01"},
    {"MacProcID", "00 00 00 00 00 00 00 00"},
    {"FullScreen", "01"},
    {"DefaultLocation", "00 00 00 00 00 00 00 00"},
    {"Visible", "01"},
    {"HasBackgroundColor", "01"},
    {"BackgroundColor", "FF FF FF 00"},
    {"MenuBarVisible", "00"},
    {"LiveResize", "00"},
};

// A timer's run mode: off, or repeating.
inline const std::string kOff = "00 00 00 00 00 00 00 00";
inline const std::string kRepeating = "02 00 00 00 00 00 00 00";

inline std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
        if (!text.empty()) text += ' ';
        text += digits[c >> 4];
        text += digits[c & 0xF];
    }
    return text;
}

inline std::string FromHex(const std::string& hex) {
    std::istringstream digits(hex);
    std::string bytes;
    for (std::string pair; digits >> pair;) bytes.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
    return bytes;
}

// The block holds exactly these records back to back: each name in ASCII, a blank, the value; nothing else.
inline void ExpectBlock(const std::string& block, const std::vector<SettingsRecord>& records) {
    std::size_t at = 0;
    for (const SettingsRecord& record : records) {
        const std::string expected = record.name + " " + FromHex(record.value);
        EXPECT_EQ(Hex(block.substr(std::min(at, block.size()), expected.size())), Hex(expected))
            << "record " << record.name << " at byte " << at;
        at += expected.size();
    }
    EXPECT_EQ(block.size(), at) << "the block's length";
}

// The window's block and each timer's, byte for byte; TM2's run mode is the deliverable's.
inline void ExpectDesignTimeSettings(const std::string& tm2RunMode) {
    {
        SCOPED_TRACE("the window");
        const std::string block = MW::_WindowSettings();
        EXPECT_EQ(block.size(), 377u);
        ExpectBlock(block, kWindowSettings);
    }
    const struct {
        const char* timer;
        std::string runMode;
        const char* period;
    } timers[] = {
        {"TM1", kRepeating, "C8 00 00 00 00 00 00 00"},
        {"TM2", tm2RunMode, "88 13 00 00 00 00 00 00"},
        {"TM3", kRepeating, "58 1B 00 00 00 00 00 00"},
    };
    for (const auto& t : timers) {
        SCOPED_TRACE(t.timer);
        const std::string block = MW::_TimerSettings(t.timer);
        EXPECT_EQ(block.size(), 31u);
        ExpectBlock(block, {{"RunMode", t.runMode}, {"Period", t.period}});
    }
}

}  // namespace prank
