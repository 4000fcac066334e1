#include "CaptureFixture.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(20);

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? buffer : path;
}

bool isPid(const char* name) {
    return *name && std::string(name).find_first_not_of("0123456789") == std::string::npos;
}
}  // namespace

void CaptureFixture::startDisplay(int width, int height, int depth) {
    server_ = std::make_unique<XvfbServer>(width, height, depth);
    display_ = std::make_unique<TestDisplay>(server_->display());
}

void CaptureFixture::TearDown() {
    if (!server_) return;
    const std::string name = server_->display();
    const auto left = toolProcesses();
    display_.reset();
    server_->stop();  // our owners see their display go away and must exit
    for (const pid_t pid : left)
        EXPECT_TRUE(waitUntilGone(pid, kExitGrace)) << "process " << pid << " outlived " << name;
}

ChildProcess::Environment CaptureFixture::childEnvironment(const ChildProcess::Environment& extra) const {
    ChildProcess::Environment env = {{"DISPLAY", server_ ? std::optional(server_->display()) : std::nullopt},
                                     {"XDG_RUNTIME_DIR", runtimeDirectory()}};
    for (const auto& [name, value] : extra) env[name] = value;
    return env;
}

ChildProcess::Result CaptureFixture::capture(const std::vector<std::string>& args,
                                             const ChildProcess::Environment& extra) {
    std::vector<std::string> argv = {toolPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return ChildProcess::run(argv, childEnvironment(extra), kRunTimeout);
}

std::string CaptureFixture::readClipboard(const std::string& target) {
    const auto result = ChildProcess::run({xclipPath(), "-selection", "clipboard", "-t", target, "-o"},
                                          childEnvironment(), kRunTimeout);
    EXPECT_TRUE(result.finished()) << "xclip did not finish";
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

QImage CaptureFixture::decodePng(const std::string& bytes) {
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                            "PNG");
}

std::vector<pid_t> CaptureFixture::toolProcesses() const {
    const std::string tool = resolved(toolPath());
    const std::string marker = std::string("DISPLAY=") + (server_ ? server_->display() : "") + '\0';
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        if (!isPid(entry->d_name)) continue;
        const std::string base = std::string("/proc/") + entry->d_name;
        char exe[PATH_MAX];
        const ssize_t length = readlink((base + "/exe").c_str(), exe, sizeof exe - 1);
        if (length <= 0 || std::string(exe, static_cast<size_t>(length)) != tool) continue;
        if (readFile(base + "/environ").find(marker) == std::string::npos) continue;
        found.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
    }
    if (proc) closedir(proc);
    return found;
}

bool CaptureFixture::waitUntilGone(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // A zombie is gone for our purposes: it serves nothing and holds nothing.
        const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
        const size_t state = stat.rfind(')');
        if (stat.empty() || (state != std::string::npos && stat.compare(state, 3, ") Z") == 0)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

std::string CaptureFixture::toolPath() { return SCREENCAPTURE_PATH; }
std::string CaptureFixture::qtProbePath() { return QT_PROBE_PATH; }
std::string CaptureFixture::xclipPath() { return XCLIP_PATH; }

std::string CaptureFixture::runtimeDirectory() {
    // mkdtemp makes it 0700, as Qt wants; it goes when the test program ends.
    static const struct RuntimeDirectory {
        std::string path;
        RuntimeDirectory() {
            char pattern[] = "/tmp/screencapture-tests-XXXXXX";
            if (mkdtemp(pattern)) path = pattern;
        }
        ~RuntimeDirectory() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    } directory;
    return directory.path;
}
