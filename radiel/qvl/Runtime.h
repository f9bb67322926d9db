// Run-time services of the image library: its exception, loaded libraries,
// an OpenGL context for probes, file path texts and printf formatting.
//
// Path texts keep the backslash as separator, as stored and compared;
// they become file system paths only at the calls into the system.
#pragma once

#include "platform/GlxContext.h"
#include "radiel/RefCount.h"

#include <string>

namespace qvl {

class Exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& GetMessage() const { return message_; }

private:
    std::string message_;
};

// A library loaded by file name.
class DLL : public SmartObject {
public:
    explicit DLL(std::string fileName) : fileName_(std::move(fileName)) {}
    ~DLL() override;
    // Throws Exception naming the file when it cannot be loaded.
    void Load();
    // Null when the export is absent or nothing is loaded.
    void* GetProcAddress(const char* name) const;
    bool IsLoaded() const { return module_ != nullptr; }

private:
    void* module_ = nullptr;
    std::string fileName_;
};

// An OpenGL context of its own (off screen here), current on the thread
// that made it; the caller puts its own context back.
class GLRC {
public:
    GLRC() = default;
    GLRC(const GLRC&) = delete;
    GLRC& operator=(const GLRC&) = delete;
    // False when no context can be made (no display).
    bool Create();
    bool MakeCurrent();

private:
    platform::OffscreenGlx context_;
    bool owns_ = false;
};

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
void NormalizeSlashes(std::string& path);
// Before the last backslash: "C:\a\b.jpg" -> "C:\a", "C:\b.jpg" -> "C:\",
// "\b.jpg" -> "\", "b.jpg" -> "".
std::string GetDirectoryPart(const std::string& path);
std::string GetFileNamePart(const std::string& path);
// The file name without its last extension.
std::string GetFileTitle(const std::string& path);
std::string GetFileExtension(const std::string& path);
// directory, a backslash, name, the extension after a dot; slashes
// normalised.
std::string MakeFilePath(const std::string& directory, const std::string& name, const std::string& extension);
bool GetCurrentDirectoryPath(std::string& out);
// The running program's full file name, normalised.
bool GetExecutablePath(std::string& out);
// path resolved against base (the current directory when base is empty),
// without changing the current directory; false when base is not a
// directory (path unchanged).
bool MakeAbsolutePath(std::string& path, const std::string& base);
// printf into target, replacing its content.
void FormatString(std::string& target, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace qvl
