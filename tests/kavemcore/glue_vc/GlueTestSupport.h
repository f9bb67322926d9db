#pragma once
// Helpers of the glue tests: temporary folders, the program folder pointed
// at the test modules, and a recorder of assertion boxes.

#include "sysdeck/Assert.h"

#include <string>
#include <vector>

// A new empty folder under the temporary folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file (folders on the way are made) and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

// Points the program folder (VT_PROGRAM_DIR) at the folder of the test
// modules while it lives.
class ModuleFolder {
public:
    ModuleFolder();
    ~ModuleFolder();
    ModuleFolder(const ModuleFolder&) = delete;
    ModuleFolder& operator=(const ModuleFolder&) = delete;

    static std::string path();

private:
    std::string saved_;
};

// Answers every assertion box with No and keeps the messages.
class AssertRecorder {
public:
    AssertRecorder();
    ~AssertRecorder();
    AssertRecorder(const AssertRecorder&) = delete;
    AssertRecorder& operator=(const AssertRecorder&) = delete;

    const std::vector<std::string>& messages() const { return messages_; }

private:
    static AssertButton Ask(const char* caption, const char* message, void* context);
    std::vector<std::string> messages_;
};
