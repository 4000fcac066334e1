#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The hand-shake between the foreground process and the background clipboard owner: a pipe that carries
// one verdict, success or a failure message, from the background to the foreground.
class StatusChannel {
  public:
    struct Outcome {
        bool success = false;
        std::string message;
    };

    static std::optional<StatusChannel> open();

    StatusChannel(StatusChannel&& other) noexcept;
    StatusChannel& operator=(StatusChannel&&) = delete;
    StatusChannel(const StatusChannel&) = delete;
    ~StatusChannel();

    // Each process keeps only its own end.
    void keepReportingEnd();
    void keepListeningEnd();
    int reportingFd() const { return writeFd_; }

    // Background side. Only the first verdict counts; later ones are dropped.
    void reportSuccess();
    void reportFailure(std::string_view message);

    // Foreground side: waits for the verdict, an early end of the background process, or the timeout.
    Outcome await(std::chrono::milliseconds timeout);

  private:
    StatusChannel(int readFd, int writeFd) : readFd_(readFd), writeFd_(writeFd) {}
    void send(std::string_view record);
    static void closeFd(int& fd);

    int readFd_ = -1;
    int writeFd_ = -1;
};
