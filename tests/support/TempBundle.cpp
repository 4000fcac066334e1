/*
 * Builds a throwaway application folder in a fresh temporary directory, points the platform's
 * executable path into it, and fills its resources with small generated files on request. The
 * methods that write resources need the resources folder to exist, from the constructor or from
 * MakeResources. On destruction the scripts are waited for before the path is reset and the files
 * are deleted.
 */
#include "TempBundle.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "Process.h"
#include "platform/TestSeams.h"

namespace testsupport {

namespace fs = std::filesystem;

TempBundle::TempBundle(bool withResources) : root_(MakeTempDir("bundle") + "/Test.app") {
    fs::create_directories(root_ + "/Contents/MacOS");
    std::ofstream(root_ + "/Contents/MacOS/Test") << "";
    if (withResources) MakeResources();
    platform::seams::SetExecutablePath(root_ + "/Contents/MacOS/Test");
}

TempBundle::~TempBundle() {
    EXPECT_EQ(platform::seams::WaitForScripts(), 0u) << "scripts still ran in " << root_;
    platform::seams::SetExecutablePath("");
    std::error_code error;
    // The parent is the temporary directory itself, so nothing is left of it. The error code keeps
    // a failed removal from throwing out of the destructor.
    fs::remove_all(fs::path(root_).parent_path(), error);
}

void TempBundle::MakeResources() const { fs::create_directories(ResourcesPath()); }

void TempBundle::Remove(const std::string& name) const { fs::remove(ResourcesPath() + "/" + name); }

void TempBundle::AddPicture(const std::string& name) const {
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30, 128));
    picture.save(QString::fromStdString(ResourcesPath() + "/" + name + ".png"), "PNG");
}

void TempBundle::AddTone(const std::string& fileName) const {
    WriteToneWav(ResourcesPath() + "/" + fileName);
}

void TempBundle::AddRecordingScript(const std::string& fileName) const {
    // The single quotes close before $$, so the shell puts in its process number. The mv renames
    // within one folder, so a reader finds a whole record or none, and the last run to finish
    // wins.
    const std::string path = ResourcesPath() + "/" + fileName;
    // Each run writes a part of its own, so that runs at once do not take each other's.
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                        << RecordPath(fileName) << ".part.'$$\nmv '" << RecordPath(fileName) << ".part.'$$ '"
                        << RecordPath(fileName) << "'\n";
    fs::permissions(path, fs::perms::owner_all);
}

void TempBundle::CopyResourcesFrom(const std::string& folder) const {
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::copy_file(entry.path(), ResourcesPath() + "/" + entry.path().filename().string(),
                      fs::copy_options::overwrite_existing);
    }
}

namespace {

// Writes the low byte first, as WAV requires: 44100 in 4 bytes becomes 44 AC 00 00.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void WriteToneWav(const std::string& path, double seconds) {
    constexpr int kRate = 44100;
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    // The size leaves out the 8 bytes up to and including itself: 36 more header bytes and 2 for
    // each frame, so one second gives 88236.
    Put(out, 36 + frames * 2, 4);
    out << "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, kRate, 4);
    Put(out, kRate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out << "data";
    Put(out, frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440 * i / kRate));
        // The unsigned 16-bit step keeps the bits of negative samples: -2 is written as FE FF.
        Put(out, static_cast<std::uint16_t>(sample), 2);
    }
}

}  // namespace testsupport
