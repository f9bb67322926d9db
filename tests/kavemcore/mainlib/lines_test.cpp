/*
 * Exercises three pieces of text handling: cutting a command line into words, spotting lines to
 * skip, and joining physical lines into logical ones. The joining is tested twice, once over a
 * plain FILE with a buffer owned by the caller and once through a FileReader that keeps the line
 * itself. Small helpers turn the raw results into vectors of strings, so most tests are tables of
 * input bytes and expected lines. What the tested functions allocate is released here: buffers and
 * word arrays with delete[], readers with delete.
 */
#include "mainlib/Lines.h"
#include "mainlib/TextReader.h"
#include "../Device/TempFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& text)
{
    // The words point into this writable copy, so it has to live until the last of them has become
    // a string. A vector built from the text has no terminator, hence the extra zero byte.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back(0);
    // Both outputs start with values no result would have, so an output left unwritten shows up:
    // text without words must turn the pointer 1 into null.
    int count = -1;
    char** words = reinterpret_cast<char**>(1);
    SplitCommandLine(copy.data(), count, words);
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) {
        // Every word lies inside the text.
        EXPECT_GE(words[i], copy.data());
        // The size includes the terminator, so an empty word may point at the terminator itself
        // but no further.
        EXPECT_LT(words[i], copy.data() + copy.size());
        result.emplace_back(words[i]);
    }
    if (count == 0) {
        EXPECT_EQ(words, nullptr);
    }
    // With no words the pointer is null, and delete[] on null does nothing.
    delete[] words;
    return result;
}

using Words = std::vector<std::string>;

// All logical lines of a file's bytes, read with a buffer of the given size.
std::vector<std::string> readAll(const std::string& bytes, int capacity = 10)
{
    TempFile file("lines.txt", bytes);
    FILE* f = file.open();
    EXPECT_NE(f, nullptr);
    // The buffer has to come from new[], because the reader may replace it with a larger one and
    // whichever is left at the end is released with delete[].
    char* buffer = new char[capacity];
    std::vector<std::string> lines;
    while (ReadLogicalLine(buffer, capacity, f)) {
        lines.emplace_back(buffer);
    }
    // The end of the file leaves an empty string in the buffer, and asking again still answers 0.
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(ReadLogicalLine(buffer, capacity, f), 0);
    delete[] buffer;
    std::fclose(f);
    return lines;
}

std::vector<std::string> readAllWithReader(const std::string& bytes)
{
    TempFile file("reader.txt", bytes);
    FileReader* reader = OpenFileReader(file.path().c_str());
    EXPECT_NE(reader, nullptr);
    std::vector<std::string> lines;
    // A failed EXPECT does not leave the function, and ASSERT cannot be used in one that returns a
    // value, so null is tested again before the first use.
    if (!reader) {
        return lines;
    }
    while (reader->readLine()) {
        // The line is copied at once, since the next read changes what the reader holds.
        lines.emplace_back(reader->currentLine());
    }
    EXPECT_EQ(reader->readLine(), 0);
    delete reader;
    return lines;
}

}  // namespace

TEST(SplitCommandLine, Words)
{
    // Bytes up to the blank separate words, while 0x7F and the bytes from 0x80 up belong to them;
    // comparing those as signed chars would cut them off. Four quotes in a row give two empty
    // words: the second quote closes the first word and the third opens another. A quote without a
    // partner runs to the end of the text.
    struct Case {
        const char* text;
        Words words;
    } cases[] = {
        {"", {}},
        {" \t\r\n", {}},
        {"one", {"one"}},
        {"  a  b\tc\x01" "d ", {"a", "b", "c", "d"}},
        {"\"a b\" c", {"a b", "c"}},
        {"\"\" x", {"", "x"}},
        {"\"\"\"\"", {"", ""}},
        {"\"never closed", {"never closed"}},
        {"ab\"cd\" e", {"ab\"cd\"", "e"}},       // a quote inside a word is a plain byte
        {"\"ab\"cd", {"ab", "cd"}},              // a closing quote ends the word
        {"\"a\tb\" c", {"a", "b\"", "c"}},       // a control byte ends a quoted word
        {"\xe0\xa0\xff x\x7f", {"\xe0\xa0\xff", "x\x7f"}},
        {"Key= \"C:\\Program Files\\x\"\n", {"Key=", "C:\\Program Files\\x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split(c.text), c.words) << "text: " << c.text;
    }
}

// Null text gives the same result as empty text: a count of 0 and a null array.
TEST(SplitCommandLine, NullTextAndManyWords)
{
    int count = -1;
    char** words = reinterpret_cast<char**>(1);
    SplitCommandLine(nullptr, count, words);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(words, nullptr);

    std::string text;
    // Every word is followed by a blank, the last one too, which must not produce a word number
    // 501.
    for (int i = 0; i < 500; ++i) {
        text += "w" + std::to_string(i) + " ";
    }
    Words got = split(text);
    // ASSERT stops the test here on a wrong size, because the indexes below would otherwise run
    // past the end.
    ASSERT_EQ(got.size(), 500u);
    EXPECT_EQ(got[0], "w0");
    EXPECT_EQ(got[80], "w80");
    EXPECT_EQ(got[499], "w499");
}

// A semicolon counts only as the very first byte, so a blank before it makes the line ordinary
// text. A blank line may hold any mix of bytes up to 0x20; 0x7F and 0xA0 are text.
TEST(IsCommentOrBlankLine, Table)
{
    struct Case {
        const char* text;
        bool skip;
    } cases[] = {
        {"", true},          {"\n", true},      {" \t\r\n", true}, {"\x01\x1f ", true},
        {";comment", true},  {"; x\n", true},   {" ;x\n", false},  {"a\n", false},
        {"\x7f\n", false},   {"\xa0", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCommentOrBlankLine(c.text), c.skip) << "text: " << c.text;
    }
}

TEST(ReadLogicalLine, Lines)
{
    // Lines are joined first and judged afterwards: the comment ending in a backslash takes the
    // following b with it. Each returned line ends in a single newline, whether the file had CRLF,
    // LF or nothing there. A backslash as the last byte of the file stays, but one followed by a
    // line end is dropped even when no line comes after it.
    struct Case {
        const char* name;
        std::string bytes;
        Words lines;
    } cases[] = {
        {"empty file", "", {}},
        {"plain", "a\nb c\n", {"a\n", "b c\n"}},
        {"continuation", "a \\\nb\\\nc\nd\n", {"a bc\n", "d\n"}},
        {"backslash then blank does not continue", "a\\ \nb\n", {"a\\ \n", "b\n"}},
        {"backslash inside a line", "a\\b\n", {"a\\b\n"}},
        {"comments and blanks skipped", "; c\n\n \t\n  ; d\nx\n", {"  ; d\n", "x\n"}},
        {"comment joined with the next line", "; a \\\nb\nc\n", {"c\n"}},
        {"continued blank line skipped", " \\\n \nz\n", {"z\n"}},
        {"CRLF", "x\r\ny z\r\n", {"x\n", "y z\n"}},
        {"CRLF continuation", "a\\\r\nb\r\n", {"ab\n"}},
        {"lone CR kept", "a\rb\n", {"a\rb\n"}},
        {"last line without line end", "a\nb", {"a\n", "b\n"}},
        {"last line a comment", "a\n;b", {"a\n"}},
        {"backslash at the very end", "a\\", {"a\\\n"}},
        {"continuation into the end", "a\\\n", {"a\n"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readAll(c.bytes), c.lines) << c.name;
        // A buffer too small for anything grows the same way.
        EXPECT_EQ(readAll(c.bytes, 2), c.lines) << c.name << " (capacity 2)";
    }
}

TEST(ReadLogicalLine, BufferGrowsDoublePlusOne)
{
    const std::string longLine(1000, 'x');
    TempFile file("long.txt", "ab\r\n" + longLine + "\\\n" + longLine + "\n");
    FILE* f = file.open();
    ASSERT_NE(f, nullptr);
    int capacity = 3;  // the CR of the first line comes at the edge of the buffer
    char* buffer = new char[capacity];
    ASSERT_EQ(ReadLogicalLine(buffer, capacity, f), 1);
    EXPECT_STREQ(buffer, "ab\n");
    ASSERT_EQ(ReadLogicalLine(buffer, capacity, f), 1);
    // The two halves come back as one line of 2001 bytes. A capacity of 1023 is one step too small
    // for that, so the buffer grows once more.
    EXPECT_EQ(std::string(buffer), longLine + longLine + "\n");
    // 3 -> 7 -> 15 -> ... -> 2047, the first size that holds 2001 bytes and
    // the terminator.
    EXPECT_EQ(capacity, 2047);
    EXPECT_EQ(ReadLogicalLine(buffer, capacity, f), 0);
    delete[] buffer;
    std::fclose(f);
}

TEST(ReadLogicalLine, NullBufferIsAllocated)
{
    TempFile file("null.txt", "hello\n");
    FILE* f = file.open();
    ASSERT_NE(f, nullptr);
    // No buffer stands behind the stated capacity of 50, so the first call has to allocate one.
    char* buffer = nullptr;
    int capacity = 50;
    ASSERT_EQ(ReadLogicalLine(buffer, capacity, f), 1);
    EXPECT_STREQ(buffer, "hello\n");
    // Six characters and the terminator need 7 bytes; the exact size is left open.
    EXPECT_GE(capacity, 7);
    delete[] buffer;
    std::fclose(f);
}

TEST(FileReader, ContinuationMayBeFollowedByBlanks)
{
    // Unlike ReadLogicalLine, the reader also continues a line when blanks follow the backslash,
    // and drops those blanks with it. The blank before the backslash stays, which gives "a b". A
    // tab there does not count as a blank.
    struct Case {
        const char* name;
        std::string bytes;
        Words lines;
    } cases[] = {
        {"strict form", "a\\\nb\n", {"ab\n"}},
        {"blanks after backslash", "a \\  \nb\nc\n", {"a b\n", "c\n"}},
        {"blanks and CRLF after backslash", "a\\ \r\nb\r\n", {"ab\n"}},
        {"tab after backslash does not continue", "a\\\t\nb\n", {"a\\\t\n", "b\n"}},
        {"comments skipped", ";x\n\n  y\n", {"  y\n"}},
        {"last line without line end", "p\nq", {"p\n", "q\n"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readAllWithReader(c.bytes), c.lines) << c.name;
    }
}

TEST(FileReader, CurrentLineAndLongLines)
{
    const std::string longLine(300, 'k');
    TempFile file("cur.txt", "first\n" + longLine + "\n");
    FileReader* reader = OpenFileReader(file.path().c_str());
    ASSERT_NE(reader, nullptr);
    TextReader* base = reader;
    // Before the first read, and again after the end, the current line is an empty string and not
    // null.
    EXPECT_STREQ(base->currentLine(), "");
    ASSERT_EQ(base->readLine(), 1);
    EXPECT_STREQ(base->currentLine(), "first\n");
    ASSERT_EQ(base->readLine(), 1);
    EXPECT_EQ(std::string(base->currentLine()), longLine + "\n");
    EXPECT_EQ(base->readLine(), 0);
    EXPECT_STREQ(base->currentLine(), "");
    delete base;  // through the base: closes the file
}

TEST(FileReader, OpenFindsStoredNamesAndRefusesMissingFiles)
{
    TempFile file("Sub/Data.TXT", "v\n");
    // A stored name: backslashes and another case.
    std::string stored = file.dir() + "\\sub\\data.txt";
    FileReader* reader = OpenFileReader(stored.c_str());
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->readLine(), 1);
    EXPECT_STREQ(reader->currentLine(), "v\n");
    delete reader;

    // A name that leads to no file answers null, as do an empty name, a null pointer and a path
    // with a drive letter.
    EXPECT_EQ(OpenFileReader((file.dir() + "/missing.txt").c_str()), nullptr);
    EXPECT_EQ(OpenFileReader(""), nullptr);
    EXPECT_EQ(OpenFileReader(nullptr), nullptr);
    EXPECT_EQ(OpenFileReader("C:\\Sub\\Data.txt"), nullptr);
}
