#pragma once

#include <memory>

namespace testsupport {

// An X display number held by one test display across all the test programs that run at once: a lock on
// its byte of a file that they share, which the kernel lets go when the holder ends.
class DisplayNumber {
  public:
    // Holds the number when no other test display holds it and no X server has its lock file.
    static std::unique_ptr<DisplayNumber> Hold(int number);
    ~DisplayNumber();
    DisplayNumber(const DisplayNumber&) = delete;
    DisplayNumber& operator=(const DisplayNumber&) = delete;

    int Number() const { return number_; }

  private:
    DisplayNumber(int number, int fd) : number_(number), fd_(fd) {}

    int number_;
    int fd_;
};

}  // namespace testsupport
