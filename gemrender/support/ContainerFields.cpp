/*
 * Moves whole containers to and from an archive as counted fields. The writers build a field in a
 * string before handing it over. The array readers decode through a FieldReader into a temporary
 * vector and touch the caller's container only after the last element. The element sizes given to
 * the readers (24, 4, 8) must match the bytes the put functions emit, because the count check
 * rests on them.
 */
#include "gemrender/support/ContainerFields.h"

#include "gemrender/support/RecordFields.h"

namespace gemrender {

namespace {

// The count of elements of the given size, only when they are all there.
bool readCount(FieldReader& in, size_t elementSize, uint32_t& count)
{
    // Dividing the bytes left avoids the overflow that multiplying the count could cause: with 100
    // bytes left and size 24, any count above 4 is refused before memory is sized.
    return in.u32(count) && count <= in.left() / elementSize;
}

// A counted array into items, only when all of it was there.
template <class T, class ReadOne>
bool readCounted(Archive& archive, std::vector<T>& items, size_t elementSize, ReadOne readOne)
{
    FieldReader in(archive);
    uint32_t n;
    if (!readCount(in, elementSize, n))
        return false;
    std::vector<T> read(n, T{});
    for (T& v : read)
        if (!readOne(in, v))
            return false;
    // Reached only when every element was decoded; an earlier return leaves items alone but does
    // not rewind the archive.
    items = std::move(read);
    return true;
}

template <class T, class Put>
void writeAll(Archive& archive, const T& items, Put put)
{
    std::string out;
    putU32(out, uint32_t(items.size()));
    for (const auto& item : items)
        put(out, item);
    archive.Write(out);
}

}  // namespace

void WriteDevoruArray(Archive& archive, const std::vector<DEVORU>& items)
{
    writeAll(archive, items, [](std::string& out, const DEVORU& v) {
        putF64(out, v.x);
        putF64(out, v.y);
        putF64(out, v.z);
    });
}

void WriteIntArray(Archive& archive, const std::vector<int32_t>& items)
{
    // The cast keeps the bit pattern, so -1 goes out as four FF bytes and i32 turns it back.
    writeAll(archive, items, [](std::string& out, int32_t v) { putU32(out, uint32_t(v)); });
}

void WriteIntSet(Archive& archive, const std::set<int32_t>& items)
{
    writeAll(archive, items, [](std::string& out, int32_t v) { putU32(out, uint32_t(v)); });
}

void WriteDoubleArray(Archive& archive, const std::vector<double>& items)
{
    writeAll(archive, items, [](std::string& out, double v) { putF64(out, v); });
}

void WriteString(Archive& archive, const std::string& text)
{
    std::string out;
    putU32(out, uint32_t(text.size()));
    archive.Write(out);
    archive.Write(text);
}

bool ReadDevoruArray(Archive& archive, std::vector<DEVORU>& items)
{
    return readCounted(archive, items, 24,
                       [](FieldReader& in, DEVORU& v) { return in.f64(v.x) && in.f64(v.y) && in.f64(v.z); });
}

bool ReadIntArray(Archive& archive, std::vector<int32_t>& items)
{
    return readCounted(archive, items, 4, [](FieldReader& in, int32_t& v) { return in.i32(v); });
}

bool ReadIntSet(Archive& archive, std::set<int32_t>& items)
{
    std::vector<int32_t> read;
    if (!ReadIntArray(archive, read))
        return false;
    // The set shares the int array's layout, so unsorted input is accepted and duplicates
    // collapse.
    items = std::set<int32_t>(read.begin(), read.end());
    return true;
}

bool ReadDoubleArray(Archive& archive, std::vector<double>& items)
{
    return readCounted(archive, items, 8, [](FieldReader& in, double& v) { return in.f64(v); });
}

bool ReadString(Archive& archive, std::string& text)
{
    FieldReader in(archive);
    uint32_t n;
    return in.u32(n) && in.text(text, n);
}

}  // namespace gemrender
