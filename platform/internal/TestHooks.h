#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "../Object.h"
#include "../TestSeams.h"

namespace platform {

// Storage behind the test seams.
struct TestHooks {
    std::string executablePath;
    std::deque<double> randomScript;
    std::deque<double> rndScript;
    std::optional<Integer> ticks;
    std::optional<std::pair<Integer, Integer>> mainScreenSize;
    seams::Recorder recorder;
    std::map<std::string, int> pictureOpens;
    std::string menuChildMiss;
    std::weak_ptr<const Object> menuChildMissedOn;

    static TestHooks& Shared();
};

}  // namespace platform
