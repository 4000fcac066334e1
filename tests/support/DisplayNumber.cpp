#include "DisplayNumber.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace {
constexpr const char* kLockFile = "/tmp/.overlay-test-displays.lock";
}  // namespace

std::unique_ptr<DisplayNumber> DisplayNumber::Hold(int number) {
    const int fd = open(kLockFile, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error(std::string("cannot open ") + kLockFile);
    // A lock of the open file, not of the process: two displays of one test program exclude each other too.
    struct flock byte = {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = number;
    byte.l_len = 1;
    const bool held = fcntl(fd, F_OFD_SETLK, &byte) == 0;
    if (!held || std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<DisplayNumber>(new DisplayNumber(number, fd));
}

DisplayNumber::~DisplayNumber() { close(fd_); }

}  // namespace testsupport
