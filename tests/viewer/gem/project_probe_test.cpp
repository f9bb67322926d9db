/*
 * Builds small project images in memory, runs the directory scan and the named-value probe over
 * them and checks what they deliver or refuse. MakeNamedValues produces the payload of a 0x2004
 * record, and MakeImage wraps payloads in a header and a directory. Intact images are then cut or
 * patched at computed byte positions, so the tests depend on the exact layout these two helpers
 * write. GetDoubles has two outcomes to keep apart: true with the caller's presets kept when a
 * name is not found, and false when no usable record exists.
 */
#include "viewer/gem/ProjectFileProbe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Writes the low byte first whatever the host's byte order: 0x2004 becomes 04 20 00 00.
void PutWord(std::vector<uint8_t>& out, uint32_t w)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(w >> (8 * i)));
}

struct Record {
    uint32_t type;
    std::vector<uint8_t> bytes;
};

// A "TITLE 02" image; the first record's stored offset is firstOffset
// (0: right after the directory).
std::vector<uint8_t> MakeImage(const std::vector<Record>& records, uint32_t firstOffset = 0)
{
    const uint32_t n = uint32_t(records.size());
    // The header takes 16 bytes and each directory entry another 16, so with two records the data
    // begins at 16 * 3 = 48.
    const uint32_t base = 16 * (n + 1);
    // Only the stored offsets follow firstOffset; the data itself still comes right after the
    // directory. With 64 and two records the directory says 64 while the bytes lie at 48.
    const uint32_t stored = firstOffset ? firstOffset : base;
    std::vector<uint8_t> out(8);
    std::memcpy(out.data(), "TITLE 02", 8);
    PutWord(out, n);
    PutWord(out, 0);
    uint32_t offset = stored;
    for (uint32_t i = 0; i < n; ++i) {
        PutWord(out, offset);
        PutWord(out, i + 1);
        PutWord(out, records[i].type);
        PutWord(out, uint32_t(records[i].bytes.size()));
        offset += uint32_t(records[i].bytes.size());
    }
    for (const Record& r : records)
        out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    return out;
}

struct Named {
    std::string name;
    std::vector<double> values;
    uint32_t dataSize;  // bytes of data stored (may cut the last double)
};

// Layout: a zero word, the number of values, then for each value the name length, the name with
// its zero byte, the data size and the data. Nothing is padded, so the words after a name may be
// unaligned.
std::vector<uint8_t> MakeNamedValues(const std::vector<Named>& named)
{
    std::vector<uint8_t> out;
    PutWord(out, 0);
    PutWord(out, uint32_t(named.size()));
    for (const Named& v : named) {
        // The stored length includes the closing zero byte: 13 for "Export basis".
        PutWord(out, uint32_t(v.name.size() + 1));
        out.insert(out.end(), v.name.begin(), v.name.end());
        out.push_back(0);
        PutWord(out, v.dataSize);
        std::vector<uint8_t> data(v.values.size() * 8);
        std::memcpy(data.data(), v.values.data(), data.size());
        // Cuts the data to the stated size, which may fall inside a double: 20 bytes keep two
        // doubles and half of the third.
        data.resize(v.dataSize);
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

Named Basis(const std::string& name, double first)
{
    return {name, {first, first + 1, first + 2, first + 3, first + 4, first + 5}, 48};
}

}  // namespace

TEST(ProjectDirectoryScan, RebasesADirectoryWrittenWithAnotherBase)
{
    const std::vector<uint8_t> a(5, 0xA1), b(7, 0xB2);
    for (uint32_t first : {64u, 48u}) {
        // N = 2: the records begin at 48; a stored 64 is moved by -16.
        std::vector<uint8_t> image = MakeImage({{1, a}, {2, b}}, first);
        std::vector<ProbeEntry> list;
        ASSERT_EQ(2, ScanProjectDirectory(&list, image.data(), image.size())) << first;
        // Entries point into the caller's image instead of holding copies, so the image must
        // outlive the list. The second record starts at 48 + 5 = 53.
        EXPECT_EQ(image.data() + 48, list[0].data);
        EXPECT_EQ(image.data() + 53, list[1].data);
        EXPECT_EQ(2, list[1].type);
        EXPECT_EQ(7, list[1].size);
        // The directory stores numbers from 1, but the scan reports indices from 0.
        EXPECT_EQ(1, list[1].index);
    }
}

TEST(ProjectDirectoryScan, SkipsEmptyEntriesAndRefusesWhatDoesNotFit)
{
    std::vector<uint8_t> image = MakeImage({{1, {}}, {2, std::vector<uint8_t>(3, 1)}});
    std::vector<ProbeEntry> list;
    EXPECT_EQ(1, ScanProjectDirectory(&list, image.data(), image.size()));
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(2, list[0].type);
    // A null list is allowed and just counts the entries.
    EXPECT_EQ(1, ScanProjectDirectory(nullptr, image.data(), image.size()));

    std::vector<uint8_t> wrongMagic = image;
    wrongMagic[6] = '3';
    std::vector<uint8_t> hugeCount = image;
    // Byte 11 is the top byte of the count at 8, which becomes 0x7F000002; a directory of that
    // many entries cannot fit in the image.
    hugeCount[11] = 0x7F;
    std::vector<uint8_t> past = image;
    past[16 * 2 + 12] = 0x40;  // second entry's size
    std::vector<uint8_t> truncated(image.begin(), image.end() - 1);
    for (const auto* bad : {&wrongMagic, &hugeCount, &past, &truncated}) {
        list.clear();
        // One bad entry refuses the whole directory: the answer is 0 and the list stays empty.
        EXPECT_EQ(0, ScanProjectDirectory(&list, bad->data(), bad->size()));
        EXPECT_TRUE(list.empty());
    }
    EXPECT_EQ(0, ScanProjectDirectory(nullptr, image.data(), 15));
}

TEST(ProjectFileProbe, ReadsTheExportBasisFromAFile)
{
    // The wanted value stands behind another name, and its record behind one of another type, so
    // the probe has to select by both.
    const std::vector<uint8_t> values = MakeNamedValues({Basis("Other", 100), Basis("Export basis", 1)});
    const std::vector<uint8_t> image = MakeImage({{0x1001, std::vector<uint8_t>(12, 9)}, {0x2004, values}});
    char path[] = "/tmp/probe_XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ssize_t(image.size()), ::write(fd, image.data(), image.size()));
    ::close(fd);
    // The braces matter: with round brackets this line would declare a function taking a string
    // named path.
    ProjectFileProbe probe{std::string(path)};
    ::unlink(path);
    // The file has already been unlinked, so the values cannot come from opening the path again.
    double basis[6] = {};
    ASSERT_TRUE(probe.GetDoubles("Export basis", 6, basis));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(1.0 + k, basis[k]);

    EXPECT_EQ(nullptr, ReadWholeFile("/nonexistent/project.mmd"));
    ProjectFileProbe missing{std::string("/nonexistent/project.mmd")};
    EXPECT_FALSE(missing.GetDoubles("Export basis", 6, basis));
}

TEST(ProjectFileProbe, LaterCaseInsensitiveMatchWinsAndShortDataKeepsPresets)
{
    // Both names match when case is ignored, and the later one decides: 10 to 15, not 1 to 6.
    ProjectFileProbe twice(MakeImage({{0x2004, MakeNamedValues({Basis("Export basis", 1), Basis("EXPORT BASIS", 10)})}}));
    double basis[6] = {};
    ASSERT_TRUE(twice.GetDoubles("Export basis", 6, basis));
    EXPECT_EQ(10.0, basis[0]);
    EXPECT_EQ(15.0, basis[5]);

    // Just the two whole doubles within the 20 bytes are delivered; the other four elements keep
    // -1.
    ProjectFileProbe shortData(MakeImage({{0x2004, MakeNamedValues({{"Export basis", {1, 2, 3}, 20}})}}));
    double presets[6] = {-1, -1, -1, -1, -1, -1};
    ASSERT_TRUE(shortData.GetDoubles("Export basis", 6, presets));
    EXPECT_EQ(1.0, presets[0]);
    EXPECT_EQ(2.0, presets[1]);
    for (int k = 2; k < 6; ++k)
        EXPECT_EQ(-1.0, presets[k]);

    // No match: true, presets kept.
    double none[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_TRUE(shortData.GetDoubles("Something else", 6, none));
    EXPECT_EQ(7.0, none[0]);
}

TEST(ProjectFileProbe, DamagedRecordGivesNoExportBasis)
{
    const std::vector<uint8_t> good = MakeNamedValues({Basis("Export basis", 1)});
    std::vector<uint8_t> noZero = good;
    // The first name begins at 8 + 4 = 12 and has 12 letters, so its zero byte is at 24 and the
    // data size at 25.
    noZero[8 + 4 + 12] = 'x';  // the name's closing zero byte
    std::vector<uint8_t> longName = good;
    longName[8] = 0xFF;
    std::vector<uint8_t> longData = good;
    // The data size goes from 48 to 49, one byte more than the record still holds.
    longData[8 + 4 + 13] = 49;
    std::vector<uint8_t> hugeCount = good;
    // Changes the count from 1 to 0x40000001. The first value is still intact, yet the record as a
    // whole must be refused.
    hugeCount[7] = 0x40;
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
    } cases[] = {
        {"name without zero byte", MakeImage({{0x2004, noZero}})},
        {"name length past record", MakeImage({{0x2004, longName}})},
        {"data size past record", MakeImage({{0x2004, longData}})},
        {"huge count", MakeImage({{0x2004, hugeCount}})},
        {"truncated file", [&] {
             auto image = MakeImage({{0x2004, good}});
             image.resize(image.size() - 3);
             return image;
         }()},
        {"no record", MakeImage({{0x2003, good}})},
    };
    for (const Case& c : cases) {
        ProjectFileProbe probe(c.image);
        // The presets show that a refusal writes nothing to the caller's array.
        double basis[6] = {3, 3, 3, 3, 3, 3};
        EXPECT_FALSE(probe.GetDoubles("Export basis", 6, basis)) << c.what;
        for (double v : basis)
            EXPECT_EQ(3.0, v) << c.what;
    }
}
