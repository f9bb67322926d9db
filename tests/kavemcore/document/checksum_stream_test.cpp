// The checksum file stream: CRC lanes over the bytes read.

#include "document/ChecksumFileStream.h"
#include "document/RecordInput.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace checksum_stream_test {

// A file with the given bytes, open for reading.
class OpenFile {
public:
    // The initializer writes the bytes to a file named data in folder_ and opens that path, so
    // folder_ must already be constructed when fd_ is initialized.
    explicit OpenFile(const std::string& bytes) : fd_(::open(folder_.write("data", bytes).c_str(), O_RDONLY))
    {
        EXPECT_GE(fd_, 0);
    }
    // The body runs before the members are destroyed, so the descriptor is closed while the folder
    // still exists.
    ~OpenFile() { ::close(fd_); }
    // A copy would hold the same descriptor number, and both destructors would close it.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    // Keep this member above fd_: members are constructed in declaration order, and opening the
    // file needs the folder.
    vt_test::TempFolder folder_;
    int fd_;
};

// Starts from all ones and applies no final inversion, so the result compares directly with a lane
// register that took the same bytes since its reset.
uint32_t Crc(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        crc = ChecksumFileStream::update(crc, b);
    return crc;
}

// Low byte first, as the stream stores lengths and references: 3 becomes 03 00 00 00.
std::string Le32(uint32_t v)
{
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

TEST(ChecksumFileStream, LanesTakeTheBytesInTurn)
{
    struct Case {
        int lanes;
        // With one lane the second entry is 0, because a lane outside the count reads as 0.
        uint32_t expected[2];
    } cases[] = {
        {1, {0x0376E6E7u, 0}},            // the CRC-32/MPEG-2 check value
        {2, {0x22C30255u, 0x6000E6C7u}},  // "13579" and "2468"
    };
    for (const Case& c : cases) {
        OpenFile file("123456789");
        ChecksumFileStream stream(file.fd());
        stream.setLaneCount(c.lanes);
        stream.enable();
        char buffer[9];
        stream.read(buffer, 4);  // split reads keep the turn
        stream.read(buffer + 4, 5);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(stream.lane(i), c.expected[i]) << c.lanes << " lanes, lane " << i;
    }
    // Ties the helper to the literal above, since later tests take their expected values from it.
    EXPECT_EQ(Crc("13579"), 0x22C30255u);
}

TEST(ChecksumFileStream, OnlyBytesReadWhileOnAreChecksummed)
{
    OpenFile file("xx123456789yy");
    ChecksumFileStream stream(file.fd());
    stream.setLaneCount(1);
    char buffer[9];
    // These two bytes pass before the stream is switched on and the last two after it is off, so
    // the lane must equal the one-lane value of "123456789" alone.
    stream.read(buffer, 2);
    stream.enable();
    stream.read(buffer, 9);
    stream.disable();
    stream.read(buffer, 2);
    EXPECT_EQ(stream.lane(0), 0x0376E6E7u);
}

TEST(ChecksumFileStream, TextsAreChecksummedWithoutLengthOrTerminator)
{
    struct Case {
        std::string stored;  // the characters after the length
        std::string checksummed;
    } cases[] = {
        {"module", "module"},
        {std::string("ab\0c", 4), "ab"},  // the text ends at its first zero
    };
    for (const Case& c : cases) {
        OpenFile file(Le32(static_cast<uint32_t>(c.stored.size())) + c.stored);
        ChecksumFileStream stream(file.fd());
        stream.setLaneCount(1);
        stream.enable();
        char* text = nullptr;
        EXPECT_EQ(stream.readString(text), static_cast<int>(c.stored.size()));
        // The caller owns the returned text and frees it as an array.
        delete[] text;
        EXPECT_EQ(stream.lane(0), Crc(c.checksummed)) << c.checksummed;
    }
}

TEST(ChecksumFileStream, ObjectReferencesChangeNoLane)
{
    OpenFile file(Le32(7) + "12");
    ChecksumFileStream stream(file.fd());
    stream.setLaneCount(2);
    stream.enable();
    // A non-null start value, so the null check below proves that the call wrote the pointer.
    OBJECT* object = reinterpret_cast<OBJECT*>(&stream);
    EXPECT_EQ(stream.readObjectRef(object), 0);  // no directory table
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(stream.lane(0), 0xFFFFFFFFu);
    EXPECT_EQ(stream.lane(1), 0xFFFFFFFFu);
    // The turn did not move either: "1" goes to lane 0.
    char buffer[2];
    // Getting "12" here also shows that the reference used up its four bytes although no lane saw
    // them.
    stream.read(buffer, 2);
    EXPECT_EQ(stream.lane(0), Crc("1"));
    EXPECT_EQ(stream.lane(1), Crc("2"));
}

TEST(ChecksumFileStream, RecordsReadThroughTheBoundedReaderAreChecksummed)
{
    OpenFile file(Le32(3) + "abc");
    ChecksumFileStream stream(file.fd());
    stream.setLaneCount(1);
    stream.enable();
    // The bound of 7 is the four length bytes plus the three characters.
    RECORD_INPUT record(stream, 7);
    EXPECT_EQ(record.text(), "abc");
    // Unlike readString, this path puts the length bytes into the lane as well.
    EXPECT_EQ(stream.lane(0), Crc(Le32(3) + "abc"));
}

TEST(ChecksumFileStream, LaneCountAndReset)
{
    OpenFile file("123456789");
    ChecksumFileStream stream(file.fd());
    EXPECT_EQ(stream.laneCount(), 0);
    EXPECT_EQ(stream.lane(0), 0u);
    // No lanes: switched on, nothing is checksummed and nothing breaks.
    stream.enable();
    char buffer[9];
    // Moves the file past "123", so the next three bytes are "456".
    stream.read(buffer, 3);
    EXPECT_EQ(stream.lane(0), 0u);

    stream.setLaneCount(2);
    stream.read(buffer, 3);  // "456": lane 0 takes 4 and 6, lane 1 takes 5
    EXPECT_EQ(stream.lane(0), Crc("46"));
    // The same count resets the registers and the turn.
    stream.setLaneCount(2);
    EXPECT_EQ(stream.laneCount(), 2);
    EXPECT_EQ(stream.lane(0), 0xFFFFFFFFu);
    EXPECT_EQ(stream.lane(1), 0xFFFFFFFFu);
    // After "456" the turn stood at lane 1; only because the reset moved it back does 7 go to lane
    // 0.
    stream.read(buffer, 3);  // "789"
    EXPECT_EQ(stream.lane(0), Crc("79"));
    EXPECT_EQ(stream.lane(1), Crc("8"));
    for (int outside : {-1, 2, 100})
        EXPECT_EQ(stream.lane(outside), 0u) << outside;

    // The stream is still switched on, yet lane 0 falls outside a count of zero and reads as 0
    // again.
    stream.setLaneCount(0);
    EXPECT_EQ(stream.lane(0), 0u);
}

TEST(ChecksumFileStream, ShortReadThrowsTheStreamError)
{
    OpenFile file("12");
    ChecksumFileStream stream(file.fd());
    stream.setLaneCount(1);
    stream.enable();
    char buffer[4];
    EXPECT_THROW(stream.read(buffer, 4), _ErrorState);
}

}  // namespace checksum_stream_test
