#pragma once
// Files under the project container: the interface the container reads and
// writes through, and a file held in memory. Disk files are read whole into
// a CMemFile and written from one through platform::writeFileAtomic, so a
// failed save never destroys the old file.

#include <cstdint>
#include <string>
#include <vector>

class CFile {
public:
    virtual ~CFile() = default;
    // Reads up to count bytes at the position; answers the number read.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Writes count bytes at the position, extending the file as needed.
    virtual void Write(const void* data, int64_t count) = 0;
    virtual int64_t GetPosition() const = 0;
    // Moves to the position, kept within 0 .. length; answers the position
    // reached.
    virtual int64_t Seek(int64_t position) = 0;
    virtual int64_t GetLength() const = 0;
};

class CMemFile : public CFile {
public:
    CMemFile() = default;
    explicit CMemFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    explicit CMemFile(const std::string& bytes) : bytes_(bytes.begin(), bytes.end()) {}

    int64_t Read(void* buffer, int64_t count) override;
    void Write(const void* data, int64_t count) override;
    int64_t GetPosition() const override { return position_; }
    int64_t Seek(int64_t position) override;
    int64_t GetLength() const override { return static_cast<int64_t>(bytes_.size()); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    std::vector<uint8_t> bytes_;
    int64_t position_ = 0;
};
