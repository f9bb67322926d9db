// The record-base reader over any bytes: opened, walked record by record
// with clamped reads, and handed to a collection.
#include "FuzzSeeds.h"

#include "Geometry/formats/RecordBase.h"
#include "Geometry/numeric/streams/MemoryStreams.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Takes the payloads in at most 64 bytes each; writes them back.
class Collection final : public RECORD_SET {
public:
    void clear() override { records.clear(); }
    // Keeps at most 64 bytes of a payload, so a record that claims a huge size does not cause an
    // allocation to match: a size of 40 gives 40 bytes, a size of 5000 gives 64.
    int32_t readRecord(uint32_t kind, RECORD_BASE_STREAM& reader) override
    {
        std::string payload(reader.dataSize() < 64 ? reader.dataSize() : 64, '\0');
        reader.readData(static_cast<uint32_t>(payload.size()), payload.data(), 0);
        records.push_back({kind, payload});
        return 0;
    }
    // Flags each record but the last with RECORD_MORE_FOLLOWS; with three records the flags are
    // set, set, 0. The test uses i + 1 rather than size() - 1. An empty set appends nothing and
    // still succeeds, which is how the "tag-only" seed is made.
    bool writeRecords(RECORD_BASE_WRITER& writer) override
    {
        for (std::size_t i = 0; i < records.size(); ++i) {
            const uint32_t header[2] = {records[i].first, i + 1 < records.size() ? RECORD_MORE_FOLLOWS : 0u};
            if (!writer.appendRecord(header, static_cast<uint32_t>(records[i].second.size()),
                                     records[i].second.data()))
                return false;
        }
        return true;
    }
    std::vector<std::pair<uint32_t, std::string>> records;
};

// Writes the set through a memory stream. The const_cast is there because writeAll takes a set it
// may change; writeRecords itself leaves the records alone.
std::vector<uint8_t> Written(const Collection& set)
{
    CHAR_BUFFER block;
    BUFFER_STREAM stream(0, &block);
    RECORD_BASE_WRITER writer;
    writer.open(stream);
    writer.writeAll(const_cast<Collection&>(set));
    return std::vector<uint8_t>(block.data, block.data + stream.length());
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    Collection empty;
    VtFuzzWriteSeed(dir, "tag-only", Written(empty));
    Collection three;
    // The empty payload sits between two filled ones, so the seed covers stepping over a record
    // that has no data.
    three.records = {{1, "first"}, {2, ""}, {3, std::string(40, 'x')}};
    VtFuzzWriteSeed(dir, "three-records", Written(three));
    Collection one;
    one.records = {{7, "payload"}};
    VtFuzzWriteSeed(dir, "one-record", Written(one));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CHAR_BUFFER block;
    // The block is filled before the stream is made over it, and the stream is given the same
    // length.
    block.append(data, static_cast<uint32_t>(size));
    BUFFER_STREAM stream(static_cast<int>(size), &block);
    RECORD_BASE_STREAM reader;
    if (!reader.open(stream))
        return 0;
    char buffer[32];
    int steps = 0;
    // The step limit ends the walk after 4096 records, whatever the input says about more records
    // following.
    for (bool on = reader.isOpen(); on && steps < 4096; on = reader.next(), ++steps) {
        reader.dataSize();
        reader.readHeader(buffer);
        // Asks for 32 bytes from the middle of the payload, often more than are left: with 40
        // bytes of data the offset is 20 and 20 remain, so the reader has to cut the request
        // short.
        reader.readData(sizeof buffer, buffer, reader.dataSize() / 2);
    }
    // Tested again because the walk has moved the reader since it was opened. forEach then passes
    // the records to the collection's own readRecord.
    if (reader.isOpen()) {
        Collection set;
        reader.forEach(set);
    }
    return 0;
}
