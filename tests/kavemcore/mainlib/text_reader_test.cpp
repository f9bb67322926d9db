// The two text readers, the memory reader's loading and observers, binary
// loads and the typed lookups on a line.

#include "mainlib/DeviceData.h"
#include "mainlib/HashTable.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/TextReader.h"
#include "../Device/QueuedOutput.h"
#include "../Device/TempFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace text_reader_test {

struct Recorder : ReaderObserver {
    void observe(const char* bytes, size_t count) override { blocks.emplace_back(bytes, count); }
    std::vector<size_t> sizes() const
    {
        std::vector<size_t> s;
        for (const auto& b : blocks)
            s.push_back(b.size());
        return s;
    }
    std::vector<std::string> blocks;
};

struct Source : ReaderObserverSource {
    ReaderObserver* observer() override { return &given; }
    Recorder given;
};

std::vector<std::string> AllLines(TextReader* reader)
{
    std::vector<std::string> lines;
    while (reader && reader->readLine())
        lines.emplace_back(reader->currentLine());
    CloseReader(reader);
    return lines;
}

using Lines = std::vector<std::string>;

TEST(MemoryReader, ReadsTheSameLinesAsTheFileReader)
{
    const struct {
        const char* bytes;
        Lines lines;
    } cases[] = {
        {"a\nb\n", {"a\n", "b\n"}},
        {"a\r\nb\r\n", {"a\n", "b\n"}},
        {"a\nEndData", {"a\n", "EndData\n"}},  // a last line without its end
        {"; note\n\n  \nx y\n", {"x y\n"}},
        {"one \\\ntwo \\  \r\nthree\n", {"one two three\n"}},
        {"lone\rcr\n", {"lone\rcr\n"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const TempFile file("same.txt", c.bytes);
        EXPECT_EQ(AllLines(OpenMemoryReader(file.path().c_str(), nullptr, nullptr, 0)), c.lines) << c.bytes;
        EXPECT_EQ(AllLines(OpenFileReader(file.path().c_str())), c.lines) << c.bytes;
    }
}

TEST(MemoryReader, HeaderGoesToTheObserverOnly)
{
    const std::string header = "0123456789abcdef";
    {
        const TempFile file("h.bin", header);
        Recorder seen;
        MemoryReader* reader = OpenMemoryReader(file.path().c_str(), &seen, nullptr, 16);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(seen.blocks, Lines{header});
        EXPECT_EQ(reader->size(), 0u);
        EXPECT_EQ(reader->readLine(), 0);
        EXPECT_STREQ(reader->currentLine(), "");
        CloseReader(reader);
    }
    const TempFile file("h2.bin", header + "Key= 5\n");
    Recorder seen;
    std::unique_ptr<MemoryReader> reader(OpenMemoryReader(file.path().c_str(), &seen, nullptr, 16));
    ASSERT_TRUE(reader);
    EXPECT_EQ(seen.sizes(), (std::vector<size_t>{16, 7}));
    int key = 0;
    ASSERT_EQ(reader->readLine(), 1);
    EXPECT_EQ(reader->getInt(&key, "Key="), 1);
    EXPECT_EQ(key, 5);
    // A header longer than the file is what the file holds.
    Recorder all;
    CloseReader(OpenMemoryReader(file.path().c_str(), &all, nullptr, size_t(1) << 40));
    EXPECT_EQ(all.sizes(), std::vector<size_t>{23});
}

TEST(MemoryReader, ReadsInBlocksThatAreJoinedByTens)
{
    const struct {
        size_t body;
        std::vector<size_t> blocks;
    } cases[] = {
        {0, {}},
        {1000, {1000}},
        {10240, std::vector<size_t>(10, 1024)},
        // After the join the blocks are ten times as large.
        {20481, [] {
             std::vector<size_t> b(10, 1024);
             b.push_back(10240);
             b.push_back(1);
             return b;
         }()},
    };
    for (const auto& c : cases) {
        std::string body(c.body, 'x');
        for (size_t i = 99; i < body.size(); i += 100)
            body[i] = '\n';
        const TempFile file("blocks.txt", body);
        Recorder seen;
        std::unique_ptr<MemoryReader> reader(OpenMemoryReader(file.path().c_str(), &seen, nullptr, 0));
        ASSERT_TRUE(reader);
        EXPECT_EQ(seen.sizes(), c.blocks) << c.body;
        std::string joined;
        for (const auto& b : seen.blocks)
            joined += b;
        EXPECT_EQ(joined, body);
        ASSERT_EQ(reader->size(), body.size());
        EXPECT_EQ(std::string(reader->bytes(), reader->size()), body);
    }
}

TEST(MemoryReader, RelativeReadersTakeTheSourcesObserver)
{
    const TempFile main("Tables/main.txt", "HDRmain\n");
    const TempFile other("Tables/Sub/other.txt", "HDRother\n");
    Recorder own;
    Source source;
    std::unique_ptr<MemoryReader> reader(OpenMemoryReader(main.path().c_str(), &own, &source, 3));
    ASSERT_TRUE(reader);
    std::unique_ptr<MemoryReader> sub(reader->openRelative("Sub\\Other.txt"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(source.given.blocks, (Lines{"HDR", "other\n"}));
    EXPECT_EQ(own.blocks, (Lines{"HDR", "main\n"}));
    EXPECT_EQ(AllLines(sub.release()), Lines{"other\n"});
    // Without a source a relative reader keeps the reader's own observer.
    std::unique_ptr<MemoryReader> plain(OpenMemoryReader(main.path().c_str(), &own, nullptr, 3));
    ASSERT_TRUE(plain);
    own.blocks.clear();
    CloseReader(plain->openRelative("Sub/other.txt"));
    EXPECT_EQ(own.blocks, (Lines{"HDR", "other\n"}));
    EXPECT_EQ(plain->openRelative("Sub/missing.txt"), nullptr);
}

TEST(TextReaders, RelativePathsThatDoNotFitArePrinted)
{
    const TempFile main("r/main.txt", "x\n");
    const std::string longName(1100, 'n');
    std::unique_ptr<MemoryReader> memory(OpenMemoryReader(main.path().c_str(), nullptr, nullptr, 0));
    std::unique_ptr<FileReader> file(OpenFileReader(main.path().c_str()));
    ASSERT_TRUE(memory && file);
    const auto printed = QueuedOutput([&] {
        EXPECT_EQ(memory->openRelative(longName.c_str()), nullptr);
        EXPECT_EQ(file->openRelative(longName.c_str()), nullptr);
        EXPECT_EQ(file->openBinaryRelative(longName.c_str()), nullptr);  // without a message
    });
    const std::pair<int, std::string> line{219, "Could not convert file path from " + longName + "\n"};
    EXPECT_EQ(printed, (std::vector<std::pair<int, std::string>>{line, line}));
}

TEST(TextReaders, BinaryFilesWholeAndRelative)
{
    const std::string bytes("A\0B\r\n\xff", 6);
    const TempFile data("bin/Data.bin", bytes);
    const TempFile main("bin/main.txt", "x\n");
    std::unique_ptr<ByteBlock> block(LoadBinaryFile(data.path().c_str()));
    ASSERT_TRUE(block);
    EXPECT_EQ(std::string(block->bytes, block->size), bytes);
    std::unique_ptr<TextReader> readers[] = {
        std::unique_ptr<TextReader>(OpenFileReader(main.path().c_str())),
        std::unique_ptr<TextReader>(OpenMemoryReader(main.path().c_str(), nullptr, nullptr, 0))};
    for (auto& reader : readers) {
        ASSERT_TRUE(reader);
        std::unique_ptr<ByteBlock> relative(reader->openBinaryRelative("DATA.BIN"));
        ASSERT_TRUE(relative);
        EXPECT_EQ(std::string(relative->bytes, relative->size), bytes);
        EXPECT_EQ(reader->openBinaryRelative("none.bin"), nullptr);
    }
    EXPECT_EQ(LoadBinaryFile((data.dir() + "/none.bin").c_str()), nullptr);
    EXPECT_EQ(LoadBinaryFile(data.dir().c_str()), nullptr);  // a folder
    EXPECT_EQ(LoadBinaryFile(nullptr), nullptr);
    EXPECT_EQ(OpenMemoryReader((data.dir() + "/none.txt").c_str(), nullptr, nullptr, 0), nullptr);
    CloseReader(nullptr);
}

TEST(ScanLine, LookupsMatchTheFirstWordExactly)
{
    int i = -1;
    double d = -1;
    char* s = nullptr;
    // No match: another case, one word only, another key, no text.
    for (const char* line : {"size= 4\n", "Size=\n", "Other= 4\n", ""}) {
        EXPECT_EQ(ScanLineInt(&i, line, "Size="), 0) << line;
        EXPECT_EQ(ScanLineDouble(&d, line, "Size="), 0) << line;
        EXPECT_EQ(ScanLineString(&s, line, "Size="), 0) << line;
        EXPECT_EQ(ScanLineDoubles(&d, 1, line, "Size="), 0) << line;
        EXPECT_EQ(ScanLineInts(&i, 1, line, "Size="), 0) << line;
    }
    EXPECT_EQ(i, -1);
    EXPECT_EQ(d, -1);
    EXPECT_EQ(s, nullptr);

    EXPECT_EQ(ScanLineInt(&i, "Size= 42 7\n", "Size="), 1);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(ScanLineDouble(&d, "Size= -2.5\n", "Size="), 1);
    EXPECT_EQ(d, -2.5);
    s = new char[4]{'o', 'l', 'd', 0};
    EXPECT_EQ(ScanLineString(&s, "Name= \"two words\" x\n", "Name="), 1);
    EXPECT_STREQ(s, "two words");
    delete[] s;

    double values[4] = {9, 9, 9, 9};
    EXPECT_EQ(ScanLineDoubles(values, 3, "V 1 2 3 4 5\n", "V"), 3);
    EXPECT_EQ(values[2], 3);
    EXPECT_EQ(values[3], 9);
    int ints[3] = {};
    EXPECT_EQ(ScanLineInts(ints, 3, "I 4 -5\n", "I"), 2);
    EXPECT_EQ(ints[1], -5);
    char* words[3] = {};
    EXPECT_EQ(ScanLineStrings(words, 3, "W a b c d\n", "W"), 3);
    EXPECT_STREQ(words[2], "c");
    for (char* w : words)
        delete[] w;
}

TEST(ScanLine, ReaderLookupsUseTheCurrentLineAndTraceMisses)
{
    const TempFile file("look.txt", "Points 1 2 3 4 5\nTitle: one\n");
    std::unique_ptr<TextReader> reader(OpenMemoryReader(file.path().c_str(), nullptr, nullptr, 0));
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->readLine(), 1);
    double values[5] = {};
    EXPECT_EQ(reader->getDoubles(values, 3, "Points"), 3);
    EXPECT_EQ(values[2], 3.0);
    EXPECT_EQ(values[3], 0.0);
    ASSERT_EQ(reader->readLine(), 1);
    char* titles[2] = {};
    EXPECT_EQ(reader->getStrings(titles, 2, "Title:"), 1);
    EXPECT_STREQ(titles[0], "one");
    delete[] titles[0];

    const int output = DebugOutputSwitch.exchange(1);
    const int noBreak = DebugNoBreakSwitch.exchange(1);
    int value = 7;
    char* text = nullptr;
    const auto printed = QueuedOutput([&] {
        EXPECT_EQ(reader->getInt(&value, "title:"), 0);
        EXPECT_EQ(reader->getString(&text, "Name"), 0);
    });
    DebugOutputSwitch = output;
    DebugNoBreakSwitch = noBreak;
    EXPECT_EQ(value, 7);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(printed, (std::vector<std::pair<int, std::string>>{{187, "Not found value title: in Title: one\n"},
                                                                 {187, "Not found value Name in 'Title: one\n'"}}));
}

TEST(TextReaders, DataBlockThroughAReader)
{
    const TempFile file("block.txt", "BeginData\r\n Gain= 2\r\n ; note\r\n ;x 1\r\nEndData\r\nafter\r\n");
    std::unique_ptr<TextReader> reader(OpenMemoryReader(file.path().c_str(), nullptr, nullptr, 0));
    ASSERT_TRUE(reader);
    HashTable* table = nullptr;
    ASSERT_EQ(ReadDeviceDataBlockFromReader(table, *reader), 1);
    char text[16];
    EXPECT_EQ(GetTableText(text, sizeof text, table, "gain="), 2);
    EXPECT_STREQ(text, "2\n");
    EXPECT_EQ(GetTableText(nullptr, 0, table, ";x"), 2);
    EXPECT_EQ(GetTableText(nullptr, 0, table, "; note"), -1);
    FreeDeviceDataTable(table);
    ASSERT_EQ(reader->readLine(), 1);
    EXPECT_STREQ(reader->currentLine(), "after\n");
    EXPECT_EQ(ReadDeviceDataBlockFromReader(table, *reader), 0);
    EXPECT_EQ(table, nullptr);
}

TEST(TextReaders, HostileInputEndsCleanly)
{
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>(i * 37);
    std::string manyWords;
    for (int i = 0; i < 20000; ++i)
        manyWords += "w ";
    const std::string inputs[] = {
        std::string(1 << 20, 'k') + "\n",  // beyond the longest line
        binary,
        "Key= \"never closed\n",
        "Key= " + manyWords + "\n",
        "no block here\n",
    };
    for (const std::string& bytes : inputs) {
        const TempFile file("hostile.txt", bytes);
        for (int kind = 0; kind < 2; ++kind) {
            std::unique_ptr<TextReader> reader(
                kind ? static_cast<TextReader*>(OpenFileReader(file.path().c_str()))
                     : OpenMemoryReader(file.path().c_str(), nullptr, nullptr, 0));
            ASSERT_TRUE(reader);
            try {
                while (reader->readLine()) {
                    char* words[8] = {};
                    const int n = reader->getStrings(words, 8, "Key=");
                    for (int i = 0; i < n; ++i)
                        delete[] words[i];
                }
            } catch (const std::length_error& e) {
                EXPECT_NE(std::strstr(e.what(), "hostile.txt"), nullptr);
            }
            HashTable* table = nullptr;
            std::unique_ptr<TextReader> again(OpenMemoryReader(file.path().c_str(), nullptr, nullptr, 0));
            try {
                EXPECT_EQ(ReadDeviceDataBlockFromReader(table, *again), 0);
            } catch (const std::length_error&) {
            }
            FreeDeviceDataTable(table);
        }
    }
}

}  // namespace text_reader_test
