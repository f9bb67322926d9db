// A byte stream for the renderer's records: either loading from bytes
// already in memory or storing into a growing buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gemrender {

class Archive {
public:
    static Archive Loading(std::string bytes) { return Archive(std::move(bytes), false); }
    static Archive Storing() { return Archive({}, true); }

    bool IsStoring() const { return storing_; }
    bool IsLoading() const { return !storing_; }

    void Write(std::string_view bytes) { bytes_.append(bytes); }
    // Up to n bytes into out; answers how many there were.
    size_t Read(char* out, size_t n);
    // Passes over up to n bytes; answers how many there were.
    size_t Skip(size_t n);
    // The rest of the current line without its LF or CR LF; a last line
    // without an end counts. False only when no byte is left.
    bool ReadLine(std::string& line);

    size_t Position() const { return position_; }
    const std::string& Bytes() const { return bytes_; }

private:
    Archive(std::string bytes, bool storing) : bytes_(std::move(bytes)), storing_(storing) {}

    std::string bytes_;
    size_t position_ = 0;
    bool storing_;
};

}  // namespace gemrender
