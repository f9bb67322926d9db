// A table file read whole into memory: a header for the observer, logical
// lines with their typed lookups, a data block, relative opens.
#include "FuzzSeeds.h"
#include "DeviceDataSeeds.h"

#include "mainlib/DeviceData.h"
#include "mainlib/TextReader.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// Writes each input to a temporary file, opens it with two observers that add up the bytes they
// are shown, and asks every line for several typed values. The file is then opened twice more
// relative to the first reader, once to read a device data block and once as binary. The sums are
// not compared with anything; adding them up makes sure that each byte reported is really touched.
struct CountingObserver : ReaderObserver {
    void observe(const char* bytes, size_t count) override
    {
        for (size_t i = 0; i < count; ++i)
            sum += static_cast<unsigned char>(bytes[i]);
    }
    size_t sum = 0;
};

struct OneSource : ReaderObserverSource {
    ReaderObserver* observer() override { return &seen; }
    CountingObserver seen;
};

void ReadEverything(TextReader& reader)
{
    while (reader.readLine()) {
        int i = 0;
        double d[4];
        // The caller owns the strings handed back; starting from null keeps the delete[] valid
        // when a line has no such name.
        char* text = nullptr;
        char* words[4] = {};
        reader.getInt(&i, "Count");
        reader.getDouble(d, "Size=");
        reader.getString(&text, "Name=");
        delete[] text;
        const int n = reader.getStrings(words, 4, "Names=");
        // Only the first n entries were filled, so only those are freed.
        for (int k = 0; k < n; ++k)
            delete[] words[k];
        reader.getDoubles(d, 4, "Values=");
        ScanLineInts(&i, 1, reader.currentLine(), "Id");
    }
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    const std::string block =
        VtDeviceDataSeedBlock({{"Name=", "\"a b\""}, {"Values=", "1 2.5 -3 4 5"}, {"Debug=", "1"}}, "");
    VtFuzzWriteSeed(dir, "table", std::string(4, '\x10') + "Count 3\r\nSize= 2.5\nNames= x \"y z\" w\n" + block +
                                      "Values= 1 \\\n 2 3\n; comment\nId 9");
    // The zero byte chooses a header length of 0, where 0x10 in the seed above chooses 16.
    VtFuzzWriteSeed(dir, "block", std::string(1, '\0') + block);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    char path[] = "/tmp/memory_reader_fuzz_XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0)
        return 0;
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    // The first byte chooses the header length.
    const size_t header = data[0] % 32;
    if (written) {
        // Both observers are declared before the readers and so are destroyed after them.
        OneSource source;
        CountingObserver own;
        std::unique_ptr<MemoryReader> reader(OpenMemoryReader(path, &own, &source, header));
        if (reader) {
            try {
                ReadEverything(*reader);
            } catch (const std::length_error&) {
            }
            // Skipping the five characters of "/tmp/" leaves the bare file name.
            std::unique_ptr<MemoryReader> again(reader->openRelative(path + 5));
            if (again) {
                // Declared outside the try, so that what a refused block left behind is still
                // freed.
                HashTable* table = nullptr;
                try {
                    ReadDeviceDataBlockFromReader(table, *again);
                } catch (const std::length_error&) {
                }
                FreeDeviceDataTable(table);
            }
            delete reader->openBinaryRelative(path + 5);
        }
    }
    ::unlink(path);
    return 0;
}
