#pragma once
// File names and the system's folders.
//
// Names may come in the stored form ("System\\Project.ini"); they are turned
// into Linux paths only here, at the call into the operating system.

#include <cstdint>
#include <optional>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Backslashes become slashes; nothing else changes.
std::string toNativePath(std::string_view name);

// True for "C:..." style names, which have no meaning here.
bool hasDriveLetter(std::string_view name);

// True for names rooted at "/" or "\".
bool isRootedPath(std::string_view name);

// Joins a folder and a relative name (either may use backslashes).
std::string joinPath(std::string_view dir, std::string_view name);

// Finds an existing file or folder: the exact name first, then each
// component looked up case-insensitively.  Empty when nothing matches.
std::optional<std::string> findExisting(std::string_view path);

// A stored name as a user reads it: slashes, no leading "./", and the
// real name of an existing file or folder (its case on disk).
std::string shownPath(std::string_view name);

// Resolves a stored name against a folder (relative names) and looks it
// up with findExisting.  Rooted names ignore the folder.
std::optional<std::string> resolveFile(std::string_view name, std::string_view baseDir);

// The folder of the running program ($VT_PROGRAM_DIR overrides).
std::string programDir();
// The running program's full file name.
std::string programPath();

// Folders for what the system writes and reads.  Each is created on first
// use.  Overrides: $VT_DATA_HOME, $XDG_DATA_HOME; $VT_CONFIG_HOME,
// $XDG_CONFIG_HOME; $VT_DOCUMENTS_DIR, $HOME; $TMPDIR.
std::string dataDir();       // files the system writes "beside the program"
std::string configDir();     // settings (registry store)
std::string documentsDir();  // the user's documents
std::string tempDir();       // temporary files

// A file the system reads "from beside the program": the data folder
// first, then the program folder.  Empty when neither has it.
std::optional<std::string> findDataFile(std::string_view name);

// Where a file written "beside the program" goes: the same relative name
// under the data folder, its parent folders created.
std::string dataFilePath(std::string_view name);

// Where a file named by a stored name (a console argument, a setting) is
// written: a rooted name as it is, another under the data folder
// (dataFilePath); the parent folders are created either way.
std::string outputFilePath(std::string_view name);

// Creates a folder and its parents; true when it exists afterwards.
bool makeDirs(const std::string& dir);

// Writes a whole file through a temporary file and a rename, so a failed
// write never destroys the old file.  False (and errno kept) on failure,
// with the reason in lastWriteError().  A folder, a device or another
// special file at path is refused, also through a symbolic link; a link to
// a regular file has its target replaced.
bool writeFileAtomic(const std::string& path, std::string_view data);

// Why the last failed writeFileAtomic or AtomicFileWriter step of this
// thread failed ("it is a folder", "No space left on device").
const std::string& lastWriteError();

// The same in pieces: the bytes go to a temporary file beside path as they
// come, and commit() puts it in place of path.  A writer destroyed without
// a successful commit removes its temporary file and leaves path as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False (and errno kept) once any step failed.
    bool ok() const { return fd_ >= 0; }
    bool write(const void* data, size_t size);
    // Takes the old file's mode, syncs, closes and renames.
    bool commit();
    // Why the writer failed; empty while it has not.
    const std::string& error() const { return error_; }

private:
    void discard();
    // Records the reason (errno's text when why is null), keeping errno.
    void fail(const char* why = nullptr);

    std::string path_;
    std::string error_;
    std::string temporary_;
    int fd_ = -1;
};

// The most readFile takes unless told otherwise.
constexpr std::uintmax_t kReadFileLimit = std::uintmax_t(1) << 30;

// Reads a whole regular file of at most limit bytes; empty optional when it
// cannot be read, is a folder or a device, or is larger.
std::optional<std::string> readFile(const std::string& path, std::uintmax_t limit = kReadFileLimit);

}  // namespace platform
