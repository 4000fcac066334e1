/*
 * Passes one tagged record through a pipe: the first byte gives the verdict, and after a failure
 * byte the rest is the message. Once both processes hold the channel, each must drop the end it
 * does not use, because read reports end of file only when every copy of the write end is closed.
 * The reporter then sends once, while await collects bytes.
 */
#include "StatusChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {
constexpr char kSuccess = 'K';
constexpr char kFailure = 'E';
constexpr size_t kReadBlock = 512;

// The deadline is absolute, so retries after a signal do not lengthen the wait.
bool waitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd pfd{fd, POLLIN, 0};
        const int ready = poll(&pfd, 1, static_cast<int>(left.count()));
        // A hang-up also counts as ready, which lets the following read see the end of file.
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}
}  // namespace

std::optional<StatusChannel> StatusChannel::open() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    return StatusChannel(fds[0], fds[1]);
}

StatusChannel::StatusChannel(StatusChannel&& other) noexcept
    : readFd_(other.readFd_), writeFd_(other.writeFd_) {
    // The moved-from object must not close descriptors it no longer owns.
    other.readFd_ = -1;
    other.writeFd_ = -1;
}

StatusChannel::~StatusChannel() {
    closeFd(readFd_);
    closeFd(writeFd_);
}

void StatusChannel::keepReportingEnd() { closeFd(readFd_); }

void StatusChannel::keepListeningEnd() { closeFd(writeFd_); }

void StatusChannel::reportSuccess() { send(std::string_view(&kSuccess, 1)); }

void StatusChannel::reportFailure(std::string_view message) {
    std::string record(1, kFailure);
    record.append(message);
    send(record);
}

void StatusChannel::send(std::string_view record) {
    // After the first send the descriptor is -1, so a later record skips the loop.
    while (writeFd_ >= 0 && !record.empty()) {
        const ssize_t written = write(writeFd_, record.data(), record.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        record.remove_prefix(static_cast<size_t>(written));
    }
    // Closing is what lets the foreground see the end of a failure message.
    closeFd(writeFd_);
}

StatusChannel::Outcome StatusChannel::await(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string record;
    char block[kReadBlock];
    while (waitReadable(readFd_, deadline)) {
        const ssize_t got = read(readFd_, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        record.append(block, static_cast<size_t>(got));
        // Success is one byte: no need to wait for the background process to close its end.
        if (record.front() == kSuccess) return {true, {}};
    }
    // A failure message can arrive in pieces, so it is judged only after the loop; whatever
    // arrived before a timeout is still returned.
    if (!record.empty() && record.front() == kFailure) return {false, record.substr(1)};
    if (std::chrono::steady_clock::now() >= deadline) return {false, "timed out waiting for the clipboard"};
    return {false, "the clipboard process ended unexpectedly"};
}

void StatusChannel::closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}
