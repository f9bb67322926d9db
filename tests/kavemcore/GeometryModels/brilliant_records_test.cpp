// The "CUT1"/"CUT2" records of the brilliant family, in streams and files.

#include "BrilliantTestSupport.h"

#include "../../common/TempFolder.h"
#include "document/MemoryStream.h"
#include "Geometry/QualityCodes.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GradeRecords.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/EngineError.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace btest;

namespace {

// Little-endian record bytes written by hand.
class Bytes {
public:
    // The length comes from strlen, so the terminating zero is not written and a four-letter tag
    // adds exactly four bytes.
    Bytes& text(const char* t)
    {
        bytes_.insert(bytes_.end(), t, t + std::strlen(t));
        return *this;
    }
    Bytes& u32(uint32_t v)
    {
        unsigned char b[4];
        StoreLE32(b, v);
        return raw(b, sizeof b);
    }
    Bytes& f64(double v)
    {
        unsigned char b[8];
        StoreLEDouble(b, v);
        return raw(b, sizeof b);
    }
    Bytes& block(const double* b)
    {
        for (int i = 0; i < BRILLIANT_BLOCK_COUNT; ++i) {
            f64(b[i]);
        }
        return *this;
    }
    Bytes& raw(const unsigned char* p, size_t n)
    {
        bytes_.insert(bytes_.end(), p, p + n);
        return *this;
    }
    const std::vector<unsigned char>& bytes() const { return bytes_; }
    // Cuts the record down to its first n bytes. The count is clamped to what is held, so an n
    // beyond the end gives the whole record instead of running past it.
    std::vector<unsigned char> first(size_t n) const
    {
        return std::vector<unsigned char>(bytes_.begin(), bytes_.begin() + std::min(n, bytes_.size()));
    }
    std::unique_ptr<MEMORY_STREAM> stream() const { return StreamOf(bytes_); }

    // Puts the bytes into a fresh stream and leaves reading to begin at the first of them: the
    // tests read straight from the result without rewinding. An empty vector yields an empty
    // stream with no write call.
    static std::unique_ptr<MEMORY_STREAM> StreamOf(const std::vector<unsigned char>& bytes)
    {
        auto s = std::make_unique<MEMORY_STREAM>(0);
        if (!bytes.empty()) {
            s->write(bytes.data(), static_cast<int>(bytes.size()));
        }
        return s;
    }

private:
    std::vector<unsigned char> bytes_;
};

std::vector<unsigned char> Written(const MEMORY_STREAM& s)
{
    return std::vector<unsigned char>(s.data(), s.data() + s.size());
}

// A block unlike the default in every entry.
const double* OtherBlock()
{
    static const double block[BRILLIANT_BLOCK_COUNT] = {7.25, 0.021, 0.6, 0.72, 0.78, 0.42, 0.63, 1.25};
    return block;
}

std::vector<unsigned char> FileBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, because the loop tests the descriptor
    // before it reads. The loop ends on a read result of 0 at the end of the file and on -1 for an
    // error.
    std::vector<unsigned char> bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    unsigned char buffer[256];
    ssize_t n = 0;
    while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return bytes;
}

// An open descriptor of a file holding the bytes; closed with the object.
class FileWith {
public:
    // The path is declared before the descriptor, and members are initialized in that order. The
    // open relies on it, since it uses the path that the first initializer has just stored.
    FileWith(const vt_test::TempFolder& folder, const std::vector<unsigned char>& bytes)
        : path_(folder.write("record.bin", std::string(bytes.begin(), bytes.end()))),
          fd_(::open(path_.c_str(), O_RDONLY))
    {
        EXPECT_GE(fd_, 0);
    }
    ~FileWith() { ::close(fd_); }
    // A copy would close the same descriptor a second time, so copying is ruled out.
    FileWith(const FileWith&) = delete;
    FileWith& operator=(const FileWith&) = delete;
    int fd() const { return fd_; }

private:
    std::string path_;
    int fd_;
};

// Compares with exact equality, not a tolerance: the records carry whole 8-byte doubles, so
// nothing may be lost on the way through.
void ExpectBlock(const BRILLIANT_BASE_CUT& m, const double* block, const char* what)
{
    for (int i = 0; i < BRILLIANT_BLOCK_COUNT; ++i) {
        EXPECT_EQ(m.parameter(i), block[i]) << what << ", entry " << i;
    }
}

}  // namespace

TEST(BrilliantRecords, StreamRecordOfTheDefaultModel)
{
    BRILLIANT_CUT m;
    MEMORY_STREAM s(0);
    ASSERT_EQ(m.writeCut(s), 1);
    // The size is given here as raw bytes, so this part of the expectation does not pass through
    // StoreLEDouble as the block does.
    const unsigned char six[8] = {0, 0, 0, 0, 0, 0, 0x18, 0x40};
    const std::vector<unsigned char> expected =
        Bytes().text("CUT2").block(m.parameterBlock()).raw(six, 8).text("APD1").u32(0).bytes();
    EXPECT_EQ(Written(s), expected);
    // 4 bytes of tag, 8 entries of 8 bytes, 8 for the size, 4 for "APD1" and 4 for a count of zero
    // make 84. The file form stops after the size, hence 76.
    EXPECT_EQ(s.size(), 84u);
    EXPECT_EQ(m.getCutSize(s), 84);
    EXPECT_EQ(m.getCutFileSize(), 76);
}

TEST(BrilliantRecords, StreamRecordRoundTripsBlockSizeAndValues)
{
    // The engine's diamond services, which make the values read, live
    // beside the appraiser registry.
    ASSERT_EQ(CurrentDiamondAppraiser(), nullptr);
    ASSERT_NE(InstalledDiamondServices(), nullptr);
    FamilyCut source(-266, BRILLIANT_SHAPE_ELLIPTIC, BrilliantLoops(), OtherBlock());
    const double size = 9.5;
    source.setValue(1, &size);
    QUALITY_CODES* cut = MakeGradeRecord(GRADE_RECORD_CUT);
    // The second number is the key: the value is found below with findValue(12), and its first
    // entry is then 4.
    const int32_t values[2] = {4, 12};
    cut->setValues(values);
    source.attachValue(cut);

    MEMORY_STREAM s(0);
    source.writeCut(s);
    EXPECT_EQ(static_cast<int>(s.size()), source.getCutSize(s));
    // 76 bytes run up to the end of the size, then come 8 for "APD1" and the count, 8 for the kind
    // and byte length of the single entry, and 8 for its two 32-bit values: 100 in all.
    EXPECT_EQ(s.size(), 76u + 8u + 8u + 8u);

    BRILLIANT_CUT target;
    target.readCut(s);
    // Nothing may be left over, or a record that follows in the same stream would be read from the
    // wrong place.
    EXPECT_EQ(s.readPosition(), s.size());
    ExpectBlock(target, OtherBlock(), "stream round trip");
    EXPECT_EQ(target.size(), 9.5);
    ASSERT_NE(target.findValue(12), nullptr);
    EXPECT_EQ(target.findValue(12)->values()[0], 4);
}

TEST(BrilliantRecords, Cut1StreamRecordEndsAfterTheSize)
{
    // A CUT1 record followed by bytes that are not an APD1 record.
    auto s = Bytes().text("CUT1").block(OtherBlock()).f64(5.75).text("NEXT").stream();
    BRILLIANT_CUT m;
    m.readCut(*s);
    // 4 + 64 + 8 = 76: in a stream, CUT1 does carry its own size, and "NEXT" stays unread for
    // whoever reads on.
    EXPECT_EQ(s->readPosition(), 76u);
    ExpectBlock(m, OtherBlock(), "CUT1 stream");
    EXPECT_EQ(m.size(), 5.75);
    EXPECT_EQ(m.valueTable(), nullptr);
}

TEST(BrilliantRecords, BadStreamRecordsLeaveTheModelUnchanged)
{
    // One cut grade record (kind 5, two values) keyed 12.
    const Bytes good = Bytes()
                           .text("CUT2")
                           .block(OtherBlock())
                           .f64(5.75)
                           .text("APD1")
                           .u32(1)
                           .u32(GRADE_RECORD_CUT)
                           .u32(8)
                           .u32(3)
                           .u32(12);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // These records are complete and differ from a valid one in the tag alone, so the tag must be
    // the cause of the error.
    auto tagged = [](const char* tag) {
        return Bytes().text(tag).block(OtherBlock()).f64(5.75).text("APD1").u32(0).bytes();
    };
    // The cuts fall on and between the field borders: the tag ends at 4, the block at 68, the size
    // at 76 and "APD1" at 80. The full record has 100 bytes, so the last cut keeps 99.
    const Case cases[] = {
        {"empty", {}},
        {"half a tag", good.first(2)},
        {"tag only", good.first(4)},
        {"half the block", good.first(40)},
        {"no size", good.first(68)},
        {"half the size", good.first(72)},
        {"no APD1", good.first(76)},
        {"APD1 without count", good.first(80)},
        {"entry cut short", good.first(good.bytes().size() - 1)},
        {"tag CUT3", tagged("CUT3")},
        {"tag CUT0", tagged("CUT0")},
        {"tag cut2", tagged("cut2")},
        {"tag APD1", tagged("APD1")},
        {"tag ZZZZ", tagged("ZZZZ")},
        {"CUT2 with a wrong value tag", Bytes().text("CUT2").block(OtherBlock()).f64(5.75).text("APD2").u32(0).bytes()},
    };
    for (const Case& c : cases) {
        BRILLIANT_CUT m;
        auto s = Bytes::StreamOf(c.bytes);
        EXPECT_THROW(m.readCut(*s), _ErrorState) << c.what;
        // The default block belongs to a temporary model, which lives until the end of this
        // statement and so outlasts the comparison.
        ExpectBlock(m, BRILLIANT_CUT().parameterBlock(), c.what);
        EXPECT_EQ(m.size(), 6.0) << c.what;
        EXPECT_EQ(m.valueTable(), nullptr) << c.what;
    }
    // The whole record reads.
    ASSERT_NE(InstalledDiamondServices(), nullptr);
    // This shows that the truncated cases fail for their missing bytes and not for something in
    // the record they were cut from.
    BRILLIANT_CUT m;
    m.readCut(*good.stream());
    EXPECT_NE(m.findValue(12), nullptr);
}

TEST(BrilliantRecords, FileRecordWritesAndReadsSeventySixBytes)
{
    vt_test::TempFolder folder;
    const std::string path = folder.file("cut.bin");
    FamilyCut source(256, BRILLIANT_SHAPE_ELLIPTIC, BrilliantLoops(), OtherBlock());
    const double size = 8.5;
    source.setValue(1, &size);
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // The write returns 8 although 76 bytes reach the file, while the read below returns the
        // full 76. The two results cannot be compared with each other.
        EXPECT_EQ(source.writeCutFile(fd), 8);
        ::close(fd);
    }
    const std::vector<unsigned char> bytes = FileBytes(path);
    EXPECT_EQ(bytes, Bytes().text("CUT2").block(OtherBlock()).f64(8.5).bytes());

    FileWith file(folder, bytes);
    BRILLIANT_CUT target;
    EXPECT_EQ(target.readCutFile(file.fd()), 76);
    ExpectBlock(target, OtherBlock(), "file round trip");
    EXPECT_EQ(target.size(), 8.5);
}

TEST(BrilliantRecords, Cut1FileRecordTakesTheSizeFromTheDiameter)
{
    vt_test::TempFolder folder;
    // The next bytes would be a size in a CUT2 record.
    FileWith file(folder, Bytes().text("CUT1").block(OtherBlock()).f64(99.0).bytes());
    BRILLIANT_CUT m;
    // Only the tag and the block are read, 4 + 64 bytes. The size becomes block entry 0, which is
    // 7.25, and the file offset checked last proves that the 99.0 was not consumed.
    EXPECT_EQ(m.readCutFile(file.fd()), 68);
    ExpectBlock(m, OtherBlock(), "CUT1 file");
    EXPECT_EQ(m.size(), 7.25);
    EXPECT_EQ(::lseek(file.fd(), 0, SEEK_CUR), 68);
}

TEST(BrilliantRecords, BadFileRecordsLeaveTheModelUnchanged)
{
    const Bytes good = Bytes().text("CUT2").block(OtherBlock()).f64(5.75);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // A CUT1 file record is complete at 68 bytes, so 67 is the longest prefix that must still
    // fail. The same 68 bytes under CUT2 fail as well, because there the size has to follow.
    const Case cases[] = {
        {"empty", {}},
        {"tag only", good.first(4)},
        {"half the block", good.first(40)},
        {"CUT2 without size", good.first(68)},
        {"half the size", good.first(72)},
        {"CUT1 cut short", Bytes().text("CUT1").block(OtherBlock()).first(67)},
        {"tag CUT3", Bytes().text("CUT3").block(OtherBlock()).f64(5.75).bytes()},
        {"tag XXXX", Bytes().text("XXXX").block(OtherBlock()).f64(5.75).bytes()},
    };
    vt_test::TempFolder folder;
    for (const Case& c : cases) {
        FileWith file(folder, c.bytes);
        BRILLIANT_CUT m;
        EXPECT_THROW(m.readCutFile(file.fd()), _ErrorState) << c.what;
        ExpectBlock(m, BRILLIANT_CUT().parameterBlock(), c.what);
        EXPECT_EQ(m.size(), 6.0) << c.what;
    }
}

TEST(BrilliantRecords, FailedFileWriteRaisesTheStreamError)
{
    vt_test::TempFolder folder;
    const std::string path = folder.write("read-only.bin", "");
    // The descriptor itself is opened for reading only, so the write fails whatever rights the
    // user running the test has on the file.
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    BRILLIANT_CUT m;
    EXPECT_THROW(m.writeCutFile(fd), _ErrorState);
    ::close(fd);
}

TEST(BrilliantRecords, CommandKindOneReadsTheRecord)
{
    auto s = Bytes().text("CUT2").block(OtherBlock()).f64(5.75).text("APD1").u32(0).stream();
    BRILLIANT_CUT m;
    // On success the command returns the model it was called on, and the size below shows that the
    // stream was really read.
    EXPECT_EQ(m.command(1, s.get(), 0), &m);
    EXPECT_EQ(m.size(), 5.75);
}
