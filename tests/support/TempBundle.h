#pragma once

#include <string>

namespace testsupport {

// A bundle of its own in a temporary folder, taken for the program's while it lives: the platform finds its
// executable in Contents/MacOS and its resources in Contents/Resources. It goes once the scripts started from
// it have ended.
class TempBundle {
  public:
    explicit TempBundle(bool withResources = true);
    ~TempBundle();

    std::string ResourcesPath() const { return root_ + "/Contents/Resources"; }
    void MakeResources() const;
    void Remove(const std::string& name) const;
    // A small picture, a short tone, a script that records its arguments (one per line) in RecordPath(name).
    void AddPicture(const std::string& name) const;
    void AddTone(const std::string& fileName) const;
    void AddRecordingScript(const std::string& fileName) const;
    // Copies every file of another Resources folder into this bundle's.
    void CopyResourcesFrom(const std::string& folder) const;
    std::string RecordPath(const std::string& fileName) const { return root_ + "/" + fileName + ".args"; }

  private:
    std::string root_;
};

// A 16-bit mono WAV of a sine tone.
void WriteToneWav(const std::string& path, double seconds = 0.3);

}  // namespace testsupport
