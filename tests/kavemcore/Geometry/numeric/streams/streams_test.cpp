/*
 * Runs the file stream against real files in a temporary folder and the memory streams against
 * byte blocks, comparing counts, positions and contents after each step. The two seekable memory
 * streams share one table of factories, so the same expectations hold for a stream over a
 * CHAR_BUFFER and one over plain bytes. The shared contract is that reads and writes count whole
 * items, a refused seek keeps the position, and a call that cannot deliver leaves the caller's
 * variable as it was. Growth of the buffer, writing over old content and the append-only writer
 * are tested separately, because they change the block itself.
 */
#include "../../StreamTestSupport.h"
#include "TempFolder.h"

#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/numeric/streams/StdioStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using stream_test::Bytes;

namespace {

// Goes through std::ifstream rather than the stream under test, so an error in STDIO_STREAM cannot
// hide itself. A file that cannot be opened gives an empty string.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The letters repeat after 26, so a position is unique only within such a run: index 48 holds 'w'
// (48 % 26 = 22), and so does index 22.
std::string Pattern(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>('a' + i % 26));
    return s;
}

}  // namespace

// ---- STDIO_STREAM -----------------------------------------------------------

TEST(StdioStream, UnopenablePathGivesAStreamWithoutFile)
{
    vt_test::TempFolder folder;
    for (const char* mode : {"rb", "r", "wb", "w", "r+", "rb+", "w+", "w+b"}) {
        SCOPED_TRACE(mode);
        // A missing folder can be neither read nor created.
        STDIO_STREAM s(folder.file("missing/model.pyh").c_str(), mode);
        EXPECT_FALSE(s.isOpen());
        // Both variables hold known values before the calls, so a failing getChar that still
        // stored something would show in c.
        char buffer[8] = "abcdefg";
        char c = 'x';
        EXPECT_EQ(s.read(buffer, 1, 4), 0u);
        EXPECT_EQ(s.write(buffer, 1, 4), 0u);
        EXPECT_FALSE(s.getChar(&c));
        EXPECT_EQ(c, 'x');
        EXPECT_FALSE(s.putChar(&c));
        // Without a file the position and the remaining length are -1, which keeps them apart from
        // the 0 of an empty file.
        EXPECT_EQ(s.tell(), -1);
        EXPECT_FALSE(s.seekSet(0));
        EXPECT_FALSE(s.seekEnd(0));
        EXPECT_FALSE(s.seekCur(0));
        EXPECT_EQ(s.available(), -1);
        // These two return nothing; they are called to show that they can run without a file.
        s.flush();
        s.rewind();
    }
    // A null path and the append mode open nothing. The second path lies directly in the existing
    // folder, so there it is the mode that is refused.
    EXPECT_FALSE(STDIO_STREAM(nullptr, "rb").isOpen());
    EXPECT_FALSE(STDIO_STREAM(folder.file("x").c_str(), "a").isOpen());
}

TEST(StdioStream, TextAndBinaryModesWriteAndReadTheSameBytes)
{
    vt_test::TempFolder folder;
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end. The \r\n and \n would change under line end translation, so equal bytes show that "w"
    // and "r" do none.
    const std::string bytes = std::string("line\r\nnext\n\0\xFF", 13);
    for (const auto& [writeMode, readMode] : {std::pair{"wb", "rb"}, std::pair{"w", "r"}, std::pair{"w", "rb"}}) {
        SCOPED_TRACE(writeMode);
        const std::string path = folder.file("Data.bin");
        {
            // The inner block destroys the writer before the file is read back, so nothing is left
            // waiting in its buffer.
            STDIO_STREAM out(path.c_str(), writeMode);
            ASSERT_TRUE(out.isOpen());
            EXPECT_EQ(out.write(bytes.data(), 1, 12), 12u);
            EXPECT_TRUE(out.putChar(&bytes[12]));
            EXPECT_EQ(out.tell(), 13);
        }
        EXPECT_EQ(ReadWholeFile(path), bytes);

        STDIO_STREAM in(path.c_str(), readMode);
        ASSERT_TRUE(in.isOpen());
        EXPECT_EQ(in.available(), 13);
        char got[13];
        // Three items of 4 take 12 bytes and leave one. That last byte is 0xFF, which as a signed
        // char equals the usual EOF value, yet getChar must report it as read.
        EXPECT_EQ(in.read(got, 4, 3), 3u);
        EXPECT_EQ(in.available(), 1);
        EXPECT_TRUE(in.getChar(&got[12]));
        EXPECT_EQ(std::string(got, 13), bytes);
        char c = 'q';
        EXPECT_FALSE(in.getChar(&c));
        EXPECT_EQ(c, 'q');
        // A read-only stream writes nothing.
        EXPECT_EQ(in.write("z", 1, 1), 0u);
    }
}

TEST(StdioStream, StoredNamesAreFoundWithoutRegardToCase)
{
    vt_test::TempFolder folder;
    folder.write("Models/Stone.PYH", "POLY");
    // Folder and file differ in case from the names on disk, and backslashes separate them, so on
    // a case-sensitive system the path cannot be opened as it stands.
    STDIO_STREAM in((folder.path() + "\\models\\stone.pyh").c_str(), "rb");
    ASSERT_TRUE(in.isOpen());
    char got[4];
    EXPECT_EQ(in.read(got, 4, 1), 1u);
    EXPECT_EQ(std::string(got, 4), "POLY");

    // A new file goes into the folder found without regard to case.
    {
        STDIO_STREAM out((folder.path() + "\\MODELS\\new.pyh").c_str(), "wb");
        ASSERT_TRUE(out.isOpen());
        EXPECT_EQ(out.write("ab", 2, 1), 1u);
    }
    // Read back under the stored spelling: had the writer made a second folder named MODELS on a
    // case-sensitive system, this would be empty.
    EXPECT_EQ(ReadWholeFile(folder.file("Models/new.pyh")), "ab");
}

TEST(StdioStream, SeeksFromEachOrigin)
{
    vt_test::TempFolder folder;
    const std::string path = folder.write("s.bin", Pattern(50));
    STDIO_STREAM s(path.c_str(), "rb");
    ASSERT_TRUE(s.isOpen());
    char c;
    // The end is 50, so -2 gives 48. Reading one character moves to 49, and -10 from there gives
    // 39.
    EXPECT_TRUE(s.seekEnd(-2));
    EXPECT_EQ(s.tell(), 48);
    EXPECT_TRUE(s.getChar(&c));
    EXPECT_EQ(c, Pattern(50)[48]);
    EXPECT_TRUE(s.seekCur(-10));
    EXPECT_EQ(s.tell(), 39);
    EXPECT_TRUE(s.seekSet(5));
    EXPECT_EQ(s.available(), 45);
    // A refused seek must not move the stream, so the position is still the 5 set before.
    EXPECT_FALSE(s.seekSet(-1));
    EXPECT_EQ(s.tell(), 5);
    s.rewind();
    EXPECT_EQ(s.tell(), 0);
}

// ---- The memory streams -----------------------------------------------------

namespace {

// One readable, seekable stream over the 50 bytes of Pattern(50).
struct SeekableCase {
    const char* name;
    // Builds the stream over bytes, filling block first if the stream needs one. The caller owns
    // both and keeps them alive while it uses the stream.
    std::function<std::unique_ptr<SEEKABLE_READ_STREAM>(const std::string& bytes, CHAR_BUFFER& block)> make;
};

const SeekableCase kSeekable[] = {
    {"buffer",
     [](const std::string& bytes, CHAR_BUFFER& block) -> std::unique_ptr<SEEKABLE_READ_STREAM> {
         // More room is asked for than the 50 bytes need, so a stream that took the room for its
         // length would wrongly accept a seek to 51.
         block.reallocate(64);
         block.append(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
         return std::make_unique<BUFFER_STREAM>(static_cast<int>(bytes.size()), &block);
     }},
    {"view",
     [](const std::string& bytes, CHAR_BUFFER&) -> std::unique_ptr<SEEKABLE_READ_STREAM> {
         return std::make_unique<VIEW_READ_STREAM>(bytes.data(), static_cast<int>(bytes.size()));
     }},
};

}  // namespace

TEST(MemoryStreams, ReadsWholeItemsAndLeavesTheRest)
{
    const std::string bytes = Pattern(50);
    for (const SeekableCase& c : kSeekable) {
        SCOPED_TRACE(c.name);
        CHAR_BUFFER block;
        auto s = c.make(bytes, block);
        char items[5 * 24];
        // 50 / 24 gives two whole items, 48 bytes. The two bytes left over are not consumed by the
        // next request for an item of 24; they stay for getChar.
        EXPECT_EQ(s->read(items, 24, 5), 2u);
        EXPECT_EQ(std::string(items, 48), bytes.substr(0, 48));
        EXPECT_EQ(s->tell(), 48);
        EXPECT_EQ(s->available(), 2);
        EXPECT_EQ(s->read(items, 24, 1), 0u);
        EXPECT_EQ(s->tell(), 48);
        char x, y, z = '#';
        EXPECT_TRUE(s->getChar(&x));
        EXPECT_TRUE(s->getChar(&y));
        EXPECT_FALSE(s->getChar(&z));
        EXPECT_EQ(std::string() + x + y, bytes.substr(48));
        EXPECT_EQ(z, '#');
        // Null destination, zero size or count.
        EXPECT_FALSE(s->getChar(nullptr));
        // Back at the start there is data to read, so the zeros below come from the arguments and
        // not from reaching the end.
        s->rewind();
        EXPECT_EQ(s->read(nullptr, 1, 1), 0u);
        EXPECT_EQ(s->read(items, 0, 1), 0u);
        EXPECT_EQ(s->read(items, 1, 0), 0u);
        EXPECT_EQ(s->tell(), 0);
    }
}

TEST(MemoryStreams, SeeksStayWithinTheContent)
{
    const std::string bytes = Pattern(50);
    struct Seek {
        const char* name;
        std::function<bool(SEEK_STREAM&)> seek;
        bool ok;
        int32_t position;  // after the seek, starting from 10
    };
    // Positions from 0 to 50 are allowed, the end included. From 10, +40 reaches 50 and +41 is
    // refused; 10 + INT32_MAX does not fit 32 bits, so a wrapped sum must not pass as a position.
    const Seek seeks[] = {
        {"set length", [](SEEK_STREAM& s) { return s.seekSet(50); }, true, 50},
        {"set length + 1", [](SEEK_STREAM& s) { return s.seekSet(51); }, false, 10},
        {"set -1", [](SEEK_STREAM& s) { return s.seekSet(-1); }, false, 10},
        {"end 0", [](SEEK_STREAM& s) { return s.seekEnd(0); }, true, 50},
        {"end -50", [](SEEK_STREAM& s) { return s.seekEnd(-50); }, true, 0},
        {"end 1", [](SEEK_STREAM& s) { return s.seekEnd(1); }, false, 10},
        {"end -51", [](SEEK_STREAM& s) { return s.seekEnd(-51); }, false, 10},
        {"cur 40", [](SEEK_STREAM& s) { return s.seekCur(40); }, true, 50},
        {"cur 41", [](SEEK_STREAM& s) { return s.seekCur(41); }, false, 10},
        {"cur -11", [](SEEK_STREAM& s) { return s.seekCur(-11); }, false, 10},
        {"cur int max", [](SEEK_STREAM& s) { return s.seekCur(INT32_MAX); }, false, 10},
    };
    for (const SeekableCase& c : kSeekable) {
        for (const Seek& seek : seeks) {
            SCOPED_TRACE(std::string(c.name) + ": " + seek.name);
            CHAR_BUFFER block;
            // Each case gets a fresh stream, so no seek depends on the one before it.
            auto s = c.make(bytes, block);
            ASSERT_TRUE(s->seekSet(10));
            EXPECT_EQ(seek.seek(*s), seek.ok);
            EXPECT_EQ(s->tell(), seek.position);
            char got;
            // Reading proves that the position is really in use: at 50 nothing is left, and a
            // refused seek still yields byte 10, a 'k'.
            if (seek.position == 50) {
                EXPECT_EQ(s->read(&got, 1, 1), 0u);
            } else {
                EXPECT_EQ(s->read(&got, 1, 1), 1u);
                EXPECT_EQ(got, bytes[seek.position]);
            }
        }
    }
}

TEST(BufferStream, WritePastTheCapacityDoublesAsOftenAsNeeded)
{
    CHAR_BUFFER block;
    BUFFER_STREAM s(0, &block);
    // The stream gives an empty block its first 512 bytes on construction, before anything is
    // written.
    EXPECT_EQ(block.capacity, 512u);
    const std::string first = Pattern(100);
    const std::string big = std::string(3000, 'x');
    EXPECT_EQ(s.write(first.data(), 1, 100), 100u);
    EXPECT_EQ(s.write(big.data(), 1000, 3), 3u);
    // 3100 bytes: 512 -> 1024 -> 2048 -> 4096 in one call.
    EXPECT_EQ(block.capacity, 4096u);
    EXPECT_EQ(s.length(), 3100);
    EXPECT_EQ(s.tell(), 3100);
    EXPECT_EQ(Bytes(block), first + big);

    // One byte at the capacity doubles it once.
    CHAR_BUFFER full;
    BUFFER_STREAM f(0, &full);
    const std::string bytes = Pattern(512);
    // Filling the block exactly must not grow it; growth starts with byte 513.
    EXPECT_EQ(f.write(bytes.data(), 512, 1), 1u);
    EXPECT_EQ(full.capacity, 512u);
    EXPECT_TRUE(f.putChar("!"));
    EXPECT_EQ(full.capacity, 1024u);
    EXPECT_EQ(Bytes(full), bytes + "!");
}

TEST(BufferStream, WritingAfterASeekOverwritesAndKeepsTheLength)
{
    CHAR_BUFFER block;
    BUFFER_STREAM s(0, &block);
    EXPECT_EQ(s.write("0123456789", 10, 1), 1u);
    ASSERT_TRUE(s.seekSet(3));
    // Bytes 3 to 5 are replaced, so the position ends at 6 while the length stays 10.
    EXPECT_EQ(s.write("ab", 1, 2), 2u);
    EXPECT_TRUE(s.putChar("c"));
    EXPECT_EQ(s.length(), 10);
    EXPECT_EQ(s.tell(), 6);
    EXPECT_EQ(Bytes(block), "012abc6789");
    // Across the end the length grows to the position.
    ASSERT_TRUE(s.seekEnd(-1));
    // Writing starts at 9: 'X' replaces the '9', and the other two characters extend the length to
    // 12.
    EXPECT_EQ(s.write("XYZ", 1, 3), 3u);
    EXPECT_EQ(Bytes(block), "012abc678XYZ");
    s.rewind();
    char got[12];
    EXPECT_EQ(s.read(got, 12, 1), 1u);
    EXPECT_EQ(std::string(got, 12), "012abc678XYZ");
}

TEST(BufferStream, StartsOverTheGivenContent)
{
    CHAR_BUFFER block(1024, 0);
    block.append(reinterpret_cast<const uint8_t*>("hello world"), 11);
    // The block holds 11 bytes but the stream is told 5, so " world" is out of its reach. The
    // capacity is already above 512 and stays.
    BUFFER_STREAM s(5, &block);
    EXPECT_EQ(block.capacity, 1024u);
    EXPECT_EQ(s.available(), 5);
    char got[8];
    EXPECT_EQ(s.read(got, 1, 8), 5u);
    EXPECT_EQ(std::string(got, 5), "hello");
    // A length beyond the capacity is cut to it.
    CHAR_BUFFER small(16, 0);
    BUFFER_STREAM t(100, &small);
    EXPECT_EQ(t.length(), 16);
}

TEST(BufferStream, CopiesItsOwnBytesWhileGrowing)
{
    CHAR_BUFFER block;
    BUFFER_STREAM s(0, &block);
    const std::string bytes = Pattern(400);
    ASSERT_EQ(s.write(bytes.data(), 400, 1), 1u);
    // The source lies in the block that this write has to move.
    EXPECT_EQ(s.write(block.data, 400, 1), 1u);
    EXPECT_EQ(Bytes(block), bytes + bytes);
}

TEST(CursorReadStream, ReadsWithoutAndWithALength)
{
    const std::string bytes = Pattern(10);
    CURSOR_READ_STREAM free(bytes.data());
    char got[8];
    // Without a length the stream cannot know its end and answers -1; the caller must not read
    // past the data, and this test takes 9 of the 10 bytes.
    EXPECT_EQ(free.available(), -1);
    EXPECT_EQ(free.read(got, 4, 2), 2u);
    EXPECT_EQ(std::string(got, 8), bytes.substr(0, 8));
    EXPECT_TRUE(free.getChar(got));
    EXPECT_EQ(got[0], bytes[8]);

    CURSOR_READ_STREAM bounded(bytes.data(), 10);
    EXPECT_EQ(bounded.read(got, 4, 2), 2u);
    EXPECT_EQ(bounded.available(), 2);
    // Two bytes remain, too few for an item of 4. The cursor stays, so getChar still finds bytes 8
    // and 9.
    EXPECT_EQ(bounded.read(got, 4, 1), 0u);
    EXPECT_TRUE(bounded.getChar(got));
    EXPECT_TRUE(bounded.getChar(got + 1));
    EXPECT_EQ(std::string(got, 2), bytes.substr(8));
    EXPECT_FALSE(bounded.getChar(got));
    // The failed getChar did not move the cursor past the end.
    EXPECT_EQ(bounded.cursor(), bytes.data() + 10);

    // A null source fails even though no length was given that could stop the read.
    CURSOR_READ_STREAM none(nullptr);
    EXPECT_EQ(none.read(got, 1, 1), 0u);
    EXPECT_FALSE(none.getChar(got));
}

TEST(CharBufferWriteStream, AppendsToTheBuffer)
{
    CHAR_BUFFER buffer;
    buffer.append(reinterpret_cast<const uint8_t*>("<<"), 2);
    CHAR_BUFFER_WRITE_STREAM s(&buffer);
    EXPECT_EQ(s.write("abcdef", 3, 2), 2u);
    EXPECT_TRUE(s.putChar("!"));
    EXPECT_EQ(s.write("x", 0, 1), 0u);
    EXPECT_EQ(s.write(nullptr, 1, 1), 0u);
    EXPECT_FALSE(s.putChar(nullptr));
    // The count includes what the buffer held before the stream: 2 + 6 + 1 = 9. The refused calls
    // above added nothing.
    EXPECT_EQ(s.size(), 9u);
    EXPECT_EQ(Bytes(buffer), "<<abcdef!");
    const std::string big = Pattern(5000);
    EXPECT_EQ(s.write(big.data(), 1, 5000), 5000u);
    EXPECT_EQ(Bytes(buffer), "<<abcdef!" + big);
}
