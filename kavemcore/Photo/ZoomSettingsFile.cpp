/*
 * Saves the zooms, holders, step table, line templates, project kinds and capture values as
 * numbered sections of a settings file and loads them again. Writing takes the live station tables
 * and packs each zoom into a fixed byte record. Reading goes through beginRead, then entries and
 * sections into a stage, then commit, which replaces the tables, or abandon, which leaves them as
 * they were. Zooms exist in two layouts, whole records and an older named entry plus extension,
 * and two functions convert between them. Values meant for the zoom system wait in a shared
 * pending set until that object exists.
 */
#include "Photo/ZoomSettingsFile.h"

#include "Device/DrawLineTemplate.h"
#include "Device/StationTables.h"
#include "Geometry/DistortionMaps.h"
#include "Photo/HolderProfile.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomSystem.h"
#include "document/MemoryStream.h"
#include "document/SystemRegistry.h"
#include "mainlib/Stream.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using RECORD = std::array<unsigned char, ZOOM_RECORD_BYTES>;
using ENTRY = std::array<unsigned char, ZOOM_LEGACY_ENTRY_BYTES>;
using EXTENSION = std::array<unsigned char, ZOOM_EXTENSION_BYTES>;

// The older layout holds exactly this many zooms: a shorter list is filled up with default records
// on writing, and items past the fifth are not loaded.
constexpr int kZsfZoomItems = 5;
// "Увеличение %i" in code page 866.
constexpr char kZsfEntryFormat[] = "\x93\xA2\xA5\xAB\xA8\xE7\xA5\xAD\xA8\xA5 %i";

// Bytes are copied rather than reached through a cast because record offsets need not suit the
// type: the double at 564 is not on a multiple of 8. Byte order and sizes are those of the
// machine, so T must be a plain type of fixed size.
template <class T>
void ZsfPut(unsigned char* at, const T* values, int n = 1)
{
    std::memcpy(at, values, sizeof(T) * n);
}

template <class T>
void ZsfGet(const unsigned char* at, T* values, int n = 1)
{
    std::memcpy(values, at, sizeof(T) * n);
}

// Where a record's bytes lie in the extension: {record offset, extension
// offset, bytes}. The light flags are split apart (bits 0-8, 9-11).
struct ZSF_SPAN {
    int record, extension, bytes;
};
// Writing a section mostly names record offsets and reading it names extension offsets, so both
// must agree with this table: section 9 writes from 288 and reads into 116, since the first span
// moves bytes down by 172. Extension offsets 308 and 356 are left out of the spans because they
// take the two parts of the light flags.
constexpr ZSF_SPAN kZsfExtensionSpans[] = {
    {176, 4, 184},   // frames, gauges, counts, zoom size, further values, pixel offset
    {360, 188, 120}, // five light vectors
    {480, 312, 24},  // the sixth
    {520, 336, 8},   // express gauge
    {504, 344, 12},  // shutters
};

// A distortion map from its parameter record; null for any other record.
std::unique_ptr<DISTORTION_MAP> ZsfMapFromBytes(const std::string& bytes)
{
    // An empty text ends here, which is how a zoom without a map comes back as null.
    if (bytes.size() < sizeof(double) || bytes.size() % sizeof(double))
        return nullptr;
    std::vector<double> record(bytes.size() / sizeof(double));
    std::memcpy(record.data(), bytes.data(), bytes.size());
    int kind = DISTORTION_NONE;
    std::unique_ptr<DISTORTION_MAP> map;
    if (DistortionRecordKind(record.data(), bytes.size(), kind))
        map = MakeDistortionMapOfKind(kind);
    // The stored length must be exactly what this kind of map takes, because setParameters is
    // given no length.
    if (!map || map->parameterSize() != static_cast<int>(bytes.size()) || !map->setParameters(record.data()))
        return nullptr;
    return map;
}

std::string ZsfMapBytes(DISTORTION_MAP* map)
{
    if (!map)
        return {};
    // The division drops a remainder, and the extra double makes room for it: 20 bytes give 2 + 1
    // doubles. Only parameterSize bytes are returned.
    std::vector<double> record(map->parameterSize() / sizeof(double) + 1);
    map->getParameters(record.data());
    return std::string(reinterpret_cast<const char*>(record.data()), map->parameterSize());
}

void ZsfWritePicture(STREAM& out, const std::string& bytes)
{
    WriteU32(out, static_cast<uint32_t>(bytes.size()));
    if (!bytes.empty())
        out.write(bytes.data(), static_cast<int>(bytes.size()));
}

std::string ZsfReadPicture(STREAM& in)
{
    const uint32_t n = in.readCount(1);
    std::string bytes(n, '\0');
    if (n)
        in.read(bytes.data(), static_cast<int>(n));
    return bytes;
}

void ZsfWriteDoubles(STREAM& out, const std::vector<double>& values)
{
    if (!values.empty())
        out.write(values.data(), static_cast<int>(values.size() * sizeof(double)));
}

std::vector<double> ZsfReadDoubles(STREAM& in, uint32_t n)
{
    std::vector<double> values(n);
    if (n)
        in.read(values.data(), static_cast<int>(n * sizeof(double)));
    return values;
}

void ZsfWriteText(STREAM& out, const char* text, size_t capacity)
{
    // strnlen stops at the end of the field, so a field filled without a NUL is written whole. The
    // NUL itself is not stored.
    const size_t n = strnlen(text, capacity);
    WriteU32(out, static_cast<uint32_t>(n));
    if (n)
        out.write(text, static_cast<int>(n));
}

// A STREAM text into a fixed field, cut to fit with its NUL.
void ZsfReadText(STREAM& in, char* field, size_t capacity)
{
    const uint32_t n = in.readCount(1);
    // All n bytes are taken from the stream even when the field is smaller, so the next value
    // starts in the right place. A field of 20 given 25 bytes keeps 19 and a NUL.
    const std::vector<unsigned char> bytes = ReadSettingsBlock(in, n);
    const size_t kept = std::min<size_t>(n, capacity - 1);
    std::memset(field, 0, capacity);
    if (kept > 0)
        std::memcpy(field, bytes.data(), kept);
}

// One nested section-size header and its blocks, each read as its own
// stream (newest first).
std::vector<std::vector<unsigned char>> ZsfReadNested(STREAM& in, int known)
{
    int count = 0, stored = 0;
    std::vector<int> sizes(known, 0);
    in.readSectionSizes(count, known, &stored, sizes.data());
    std::vector<std::vector<unsigned char>> blocks(known);
    // Blocks lie in the file from the highest index down. One that the file lacks stays empty, and
    // the holder and kind readers skip empty blocks and keep their defaults.
    for (int i = count - 1; i >= 0; --i)
        blocks[i] = ReadSettingsBlock(in, static_cast<uint32_t>(sizes[i]));
    return blocks;
}

// Sizes are listed by block index, but the data follow from the last block to the first, the order
// in which ZsfReadNested takes them. An empty block adds a size of 0 and no data.
void ZsfWriteNested(STREAM& out, std::vector<std::unique_ptr<MEMORY_STREAM>>& blocks)
{
    const int n = static_cast<int>(blocks.size());
    std::vector<int> sizes(n);
    for (int i = 0; i < n; ++i)
        sizes[i] = static_cast<int>(blocks[i]->size());
    out.writeSectionSizes(n, sizes.data());
    for (int i = n - 1; i >= 0; --i)
        if (blocks[i]->size())
            out.write(blocks[i]->data(), static_cast<int>(blocks[i]->size()));
}

std::vector<std::unique_ptr<MEMORY_STREAM>> ZsfBlocks(int n)
{
    std::vector<std::unique_ptr<MEMORY_STREAM>> blocks;
    for (int i = 0; i < n; ++i)
        blocks.push_back(std::make_unique<MEMORY_STREAM>(64));
    return blocks;
}

void ZsfWriteHolder(STREAM& out, const HOLDER_ENTRY& h)
{
    auto blocks = ZsfBlocks(5);
    MEMORY_STREAM& a = *blocks[4];
    ZsfWriteText(a, h.name, sizeof h.name);
    a.write(&h.level, 8);
    a.write(&h.height, 8);
    a.write(h.plane, 24);
    a.write(&h.planeDistance, 8);
    // One count serves three lists, so curveLeft and curveRight must be as long as curveLevels.
    WriteU32(a, static_cast<uint32_t>(h.curveLevels.size()));
    ZsfWriteDoubles(a, h.curveLevels);
    ZsfWriteDoubles(a, h.curveLeft);
    ZsfWriteDoubles(a, h.curveRight);
    MEMORY_STREAM& b = *blocks[3];
    WriteU32(b, static_cast<uint32_t>(h.profile.size()));
    for (const auto& s : h.profile) {
        b.write(&s->angle, 8);
        // A filler word that ZsfReadHolder reads and drops; leaving it out would shift the counts
        // behind it.
        WriteU32(b, 0);
        WriteU32(b, static_cast<uint32_t>(s->leftLevels.size()));
        WriteU32(b, static_cast<uint32_t>(s->rightLevels.size()));
        ZsfWriteDoubles(b, s->leftLevels);
        ZsfWriteDoubles(b, s->leftValues);
        ZsfWriteDoubles(b, s->rightLevels);
        ZsfWriteDoubles(b, s->rightValues);
    }
    WriteI32(*blocks[2], h.dashedLine);
    WriteI32(*blocks[2], h.lines);
    WriteU32(*blocks[1], h.holeFlag);
    blocks[1]->write(&h.holeSize, 8);
    blocks[0]->write(&h.centreOffset, 8);
    ZsfWriteNested(out, blocks);
}

// Reads each block in the field order of ZsfWriteHolder; a field added to one must be added to the
// other at the same place. The caller owns the result.
std::unique_ptr<HOLDER_ENTRY> ZsfReadHolder(STREAM& in)
{
    auto h = std::make_unique<HOLDER_ENTRY>();
    const auto blocks = ZsfReadNested(in, 5);
    if (!blocks[4].empty()) {
        SETTINGS_BLOCK_STREAM a(blocks[4]);
        ZsfReadText(a, h->name, sizeof h->name);
        a.read(&h->level, 8);
        a.read(&h->height, 8);
        a.read(h->plane, 24);
        a.read(&h->planeDistance, 8);
        // A point takes 24 bytes, one double in each of three lists. The declarations below run
        // left to right, which is the order of the lists in the file.
        const uint32_t n = a.readCount(24);
        const std::vector<double> levels = ZsfReadDoubles(a, n), left = ZsfReadDoubles(a, n),
                                  right = ZsfReadDoubles(a, n);
        SetHolderCurvePoints(h.get(), levels.data(), left.data(), right.data(), static_cast<int>(n));
    }
    if (!blocks[3].empty()) {
        SETTINGS_BLOCK_STREAM b(blocks[3]);
        // A sample takes at least 20 bytes: 8 for the angle and three words of 4.
        const uint32_t m = b.readCount(20);
        for (uint32_t i = 0; i < m; ++i) {
            double angle = 0;
            b.read(&angle, 8);
            ReadU32(b);
            const uint32_t nl = b.readCount(16);
            const uint32_t nr = ReadU32(b);
            const std::vector<double> ll = ZsfReadDoubles(b, nl), lv = ZsfReadDoubles(b, nl);
            // nr can be checked only here, because the left lists lie between it and its data.
            // Each right point needs 16 bytes, and the product is taken in 64 bits so that it
            // cannot wrap: nr = 0x10000000 would give 0 in 32 bits.
            if (static_cast<uint64_t>(nr) * 16 > b.size() - b.readPosition())
                ThrowStreamError();
            const std::vector<double> rl = ZsfReadDoubles(b, nr), rv = ZsfReadDoubles(b, nr);
            // The record takes both level lists before both value lists, while the file pairs
            // levels with values for each side. It points at locals of this pass, so the record
            // itself is good only inside the loop body.
            const AZIMUTH_SAMPLE_RECORD sample{&angle,     static_cast<int32_t>(nl), static_cast<int32_t>(nr),
                                               ll.data(),  rl.data(),                lv.data(),
                                               rv.data()};
            AddAzimuthSample(*h, sample);
        }
    }
    if (!blocks[2].empty()) {
        SETTINGS_BLOCK_STREAM c(blocks[2]);
        h->dashedLine = ReadI32(c);
        h->lines = ReadI32(c);
    }
    if (!blocks[1].empty()) {
        SETTINGS_BLOCK_STREAM d(blocks[1]);
        h->holeFlag = ReadU32(d);
        d.read(&h->holeSize, 8);
    }
    if (!blocks[0].empty()) {
        SETTINGS_BLOCK_STREAM e(blocks[0]);
        e.read(&h->centreOffset, 8);
    }
    return h;
}

void ZsfWriteKind(STREAM& out, const SCAN_MODE_ENTRY& k)
{
    // The block numbers are part of the format: ZsfReadKind looks for texts in blocks 2 and 1 and
    // for enabled, options and name in block 0.
    auto blocks = ZsfBlocks(3);
    ZsfWriteText(*blocks[2], k.longText, sizeof k.longText);
    ZsfWriteText(*blocks[2], k.shortText, sizeof k.shortText);
    for (int i = 0; i < 4; ++i) {
        ZsfWriteText(*blocks[1], k.shortTexts[i], sizeof k.shortTexts[i]);
        ZsfWriteText(*blocks[1], k.longTexts[i], sizeof k.longTexts[i]);
        ZsfWriteText(*blocks[1], k.moreTexts[i], sizeof k.moreTexts[i]);
    }
    WriteI32(*blocks[0], k.enabled);
    WriteU32(*blocks[0], k.options);
    ZsfWriteText(*blocks[0], k.name, sizeof k.name);
    ZsfWriteNested(out, blocks);
}

std::unique_ptr<SCAN_MODE_ENTRY> ZsfReadKind(STREAM& in)
{
    auto k = std::make_unique<SCAN_MODE_ENTRY>();
    // Starting from the first built-in kind means that a block missing from the file leaves its
    // texts in place; only the mark is changed to a user kind.
    MakeBuiltinProjectKind(*k, 0);
    k->enabled = PROJECT_KIND_USER;
    const auto blocks = ZsfReadNested(in, 3);
    if (!blocks[2].empty()) {
        SETTINGS_BLOCK_STREAM a(blocks[2]);
        ZsfReadText(a, k->longText, sizeof k->longText);
        ZsfReadText(a, k->shortText, sizeof k->shortText);
    }
    if (!blocks[1].empty()) {
        SETTINGS_BLOCK_STREAM b(blocks[1]);
        for (int i = 0; i < 4; ++i) {
            ZsfReadText(b, k->shortTexts[i], sizeof k->shortTexts[i]);
            ZsfReadText(b, k->longTexts[i], sizeof k->longTexts[i]);
            ZsfReadText(b, k->moreTexts[i], sizeof k->moreTexts[i]);
        }
    }
    if (!blocks[0].empty()) {
        SETTINGS_BLOCK_STREAM c(blocks[0]);
        k->enabled = ReadI32(c);
        k->options = ReadU32(c);
        ZsfReadText(c, k->name, sizeof k->name);
    }
    return k;
}

// The zoom-system values of the file, set on the zoom system at commit or,
// before it exists, once it does.
struct ZSF_VALUES {
    // An unset value is one the file did not give, and ZsfApply then leaves the zoom system's own
    // value alone.
    std::optional<int> zoom, holder, holderControl, lightMode, templ;
    bool defaultTemplates = false;
};

ZSF_VALUES& ZsfPending()
{
    // One set for the whole program: commit overwrites it, and ApplyPendingZoomSettings may hand
    // it over later.
    static ZSF_VALUES pending;
    return pending;
}

int ZsfGetInt(int id, int fallback)
{
    int value = 0;
    ZOOM_SYSTEM* zoom = GetZoomSystem();
    // getValue reports success with 0; any other answer, or no zoom system, gives the fallback.
    return zoom && zoom->getValue(id, PROPERTY_INT, &value) == 0 ? value : fallback;
}

void ZsfApply(ZSF_VALUES& values)
{
    ZOOM_SYSTEM* zoom = GetZoomSystem();
    // Without a zoom system nothing is reset, so the values stay for a later call.
    if (!zoom)
        return;
    auto set = [zoom](int id, std::optional<int>& value) {
        if (value)
            zoom->setValue(id, PROPERTY_INT, &*value);
        // Cleared once handed over, so a repeated call does not set an old value again.
        value.reset();
    };
    if (values.defaultTemplates) {
        // A file older than the templates' section: the default ones only.
        const int on = 1;
        zoom->setValue(108, PROPERTY_INT, &on);
        zoom->setValue(109, PROPERTY_INT, &on);
        values.defaultTemplates = false;
    }
    set(ZOOM_VALUE_HOLDER, values.holder);
    set(ZOOM_VALUE_HOLDER_CONTROL, values.holderControl);
    set(ZOOM_VALUE_TEMPLATE, values.templ);
    set(ZOOM_VALUE_LIGHT_MODE, values.lightMode);
    set(ZOOM_VALUE_ZOOM, values.zoom);
    const int on = 1;
    // Set on each call that finds a zoom system, even when no value was waiting.
    zoom->setValue(ZOOM_VALUE_ANNOUNCE_SCAN_MODE, PROPERTY_INT, &on);
}

// What a read stages.
struct ZSF_STAGE {
    // The entries and extensions carry the older layout, the records and their pictures the newer
    // one; commit picks one by the section count.
    ENTRY entries[kZsfZoomItems];
    EXTENSION extensions[kZsfZoomItems];
    std::string extensionPictures[kZsfZoomItems];
    std::vector<RECORD> records;  // section 34
    std::vector<std::string> recordPictures;
    bool haveRecords = false;
    std::vector<std::array<unsigned char, 36>> greenCameras;  // section 35
    std::vector<double> planeAutos;                           // section 44
    std::array<unsigned char, 36> block35{};
    ZSF_VALUES values;
    // A list left unset means that nothing was staged for it and the current table stays; a list
    // that is set but empty empties the table.
    std::optional<std::vector<std::unique_ptr<HOLDER_ENTRY>>> holders;
    std::optional<std::vector<STEP_TABLE_ENTRY>> steps;
    std::optional<std::vector<std::unique_ptr<DRAW_LINE_TEMPLATE>>> templates;  // section 12
    double identical = 0.18, fallback = 0.3;
    std::optional<std::vector<std::unique_ptr<SCAN_MODE_ENTRY>>> kinds;
    int kind = 0;
    std::optional<std::array<int32_t, 7>> capture;  // section 3
};

// The photo frame settings' capture values in their file order: offset x
// and y, width and height, mode, frame scale x and y.
std::array<int32_t*, 7> ZsfCaptureFields(PhotoFrameSettings& f)
{
    // The pointers lead into the settings object, so one order serves both writing section 3 and
    // storing in commit. Changing the order would load existing files into the wrong fields.
    return {&f.captureX, &f.captureY, &f.captureWidth, &f.captureHeight, &f.captureMode, &f.referenceX, &f.referenceY};
}

void ZsfLegacyDefaults(ENTRY& entry)
{
    entry.fill(0);
    // The doubles follow the order of optics in PackZoomRecord, so magnification becomes 10.742
    // and flipX -17.95. The flags at 220 stay 0, which makes ZoomRecordFromEntries take the first
    // holder block.
    const double doubles[8] = {0.99999, 10.742, 600.0, 0.0, -17.95, 9.4, 0.0, 0.0};
    ZsfPut(entry.data(), doubles, 8);
}

class ZOOM_SETTINGS_SECTIONS final : public SETTINGS_SECTIONS {
public:
    bool ownsSection(int number) const override
    {
        // A number added here needs a case in writeSection and readSection, and one in
        // missingSection when the defaults staged by beginRead do not suit it.
        switch (number) {
        case 1: case 2: case 3: case 5: case 6: case 7: case 8: case 9: case 10: case 12: case 14: case 16:
        case 17: case 22: case 23: case 25: case 34: case 35: case 44: return true;
        default: return false;
        }
    }
    int entryCount() const override { return kZsfZoomItems; }
    void writeEntries(STREAM& out) override
    {
        for (int i = 0; i < kZsfZoomItems; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, kZsfEntryFormat, i + 1);
            // The stored length counts the NUL: 13 for each of the five names, from ten letters, a
            // space, a digit and the NUL.
            const uint32_t length = static_cast<uint32_t>(std::strlen(name)) + 1;
            WriteU32(out, length);
            out.write(name, static_cast<int>(length));
            WriteU32(out, ZOOM_LEGACY_ENTRY_BYTES);
            ENTRY entry;
            EXTENSION extension;
            ZoomRecordToEntries(record(i).data(), entry.data(), extension.data());
            out.write(entry.data(), ZOOM_LEGACY_ENTRY_BYTES);
        }
    }
    void writeSection(int number, STREAM& out) override;
    void beginRead() override
    {
        // A fresh stage drops whatever an unfinished read left. It is filled with defaults first,
        // so an entry missing from the file, or a section with fewer than five items, leaves
        // default values for the remaining zooms.
        stage_ = std::make_unique<ZSF_STAGE>();
        const ZOOM_ENTRY defaults;
        RECORD record;
        PackZoomRecord(defaults, record.data());
        for (int i = 0; i < kZsfZoomItems; ++i) {
            ZsfLegacyDefaults(stage_->entries[i]);
            ENTRY unused;
            ZoomRecordToEntries(record.data(), unused.data(), stage_->extensions[i].data());
        }
    }
    bool wantsEntry(const char* name) const override { return entryIndex(name) >= 0; }
    void readEntry(const char* name, const unsigned char* data, uint32_t size) override
    {
        const int i = entryIndex(name);
        // A short entry replaces only the front of the defaults, and a long one is cut to the
        // entry size.
        if (i >= 0 && stage_ && size > 0)  // an empty entry has no data to copy
            std::memcpy(stage_->entries[i].data(), data, std::min<uint32_t>(size, ZOOM_LEGACY_ENTRY_BYTES));
    }
    void readSection(int number, STREAM& in) override;
    // Stages the values for a file without this section; a section not named here keeps what
    // beginRead staged.
    void missingSection(int number, int) override
    {
        ZSF_STAGE& s = *stage_;
        switch (number) {
        case 25:
            for (EXTENSION& e : s.extensions) {
                const int32_t values[4] = {-6, -4, -4, 0};
                // Extension bytes 344 to 359: three shutter values, then the upper light flags as
                // 0.
                ZsfPut(e.data() + 344, values, 4);
            }
            break;
        case 22:
            for (EXTENSION& e : s.extensions) {
                const double values[3] = {24.241, 24.241, 24.241};
                // Extension offset 312 stands for record offset 480, the darkLevel vector.
                ZsfPut(e.data() + 312, values, 3);
            }
            break;
        case 23:
            s.kinds.emplace();
            for (int i = 0; i < 5; ++i) {
                auto kind = std::make_unique<SCAN_MODE_ENTRY>();
                // The three built-in kinds come first, then user copies of the first two: i = 3
                // gives Custom-1 from kind 0, and i = 4 gives Custom-2 from kind 1.
                MakeBuiltinProjectKind(*kind, i < 3 ? i : i - 3);
                if (i >= 3) {
                    kind->enabled = PROJECT_KIND_USER;
                    std::snprintf(kind->name, sizeof kind->name, "Custom-%i", i - 2);
                }
                s.kinds->push_back(std::move(kind));
            }
            s.kind = 1;
            break;
        case 14:
            s.steps.emplace(std::vector<STEP_TABLE_ENTRY>{
                {0.5, 0.065}, {1.0, 0.075}, {2.0, 0.1}, {5.0, 0.13}, {10.0, 0.15}, {40.0, 0.22}});
            s.identical = 0.18;
            s.fallback = 0.3;
            break;
        // The staged list stays unset, so commit keeps the current templates and ZsfApply sets
        // values 108 and 109 instead.
        case 12: s.values.defaultTemplates = true; break;
        default: break;
        }
    }
    void commit(int sections) override;
    void abandon() override { stage_.reset(); }

private:
    static int entryIndex(const char* name)
    {
        for (int i = 0; i < kZsfZoomItems; ++i) {
            char expected[32];
            std::snprintf(expected, sizeof expected, kZsfEntryFormat, i + 1);
            if (std::strcmp(name, expected) == 0)
                return i;
        }
        return -1;
    }
    // The i-th zoom's record; a default one past the list.
    static RECORD record(int i)
    {
        const auto& zooms = GetStationTables().zooms;
        RECORD r;
        if (i < static_cast<int>(zooms.size()))
            PackZoomRecord(*zooms[i], r.data());
        else
            PackZoomRecord(ZOOM_ENTRY(), r.data());
        return r;
    }
    static std::string picture(int i)
    {
        const auto& zooms = GetStationTables().zooms;
        return i < static_cast<int>(zooms.size()) ? ZsfMapBytes(zooms[i]->photoTransform.get()) : std::string();
    }
    // Per-zoom sections: u32 5 and the given record bytes of each zoom.
    static void writeSpan(STREAM& out, int offset, int bytes)
    {
        WriteU32(out, kZsfZoomItems);
        for (int i = 0; i < kZsfZoomItems; ++i)
            out.write(record(i).data() + offset, bytes);
    }
    // Reads up to five items of `bytes` into the extensions at `offset`.
    void readSpan(STREAM& in, int offset, int bytes)
    {
        const uint32_t n = std::min<uint32_t>(in.readCount(bytes), kZsfZoomItems);
        for (uint32_t i = 0; i < n; ++i)
            in.read(stage_->extensions[i].data() + offset, bytes);
    }

    // Exists from beginRead until commit or abandon; readSection and missingSection use it without
    // a test, so beginRead must come first.
    std::unique_ptr<ZSF_STAGE> stage_;
    // Taken over by commit and written back unchanged. Committing a file that has numbered
    // sections but no section 35 sets these bytes to 0.
    std::array<unsigned char, 36> block35_{};  // the zoom system's block of section 35, kept
};

void ZOOM_SETTINGS_SECTIONS::writeSection(int number, STREAM& out)
{
    STATION_TABLES& t = GetStationTables();
    const int zooms = static_cast<int>(t.zooms.size());
    switch (number) {
    case 1:
        WriteU32(out, kZsfZoomItems);
        for (int i = 0; i < kZsfZoomItems; ++i)
            ZsfWritePicture(out, picture(i));
        break;
    case 2: writeSpan(out, 176, 96); break;
    case 3:
        WriteU32(out, 1);  // present
        for (int32_t* field : ZsfCaptureFields(*GetPhotoFrameSettings()))
            WriteI32(out, *field);
        break;
    case 5: writeSpan(out, 272, 8); break;
    case 6: WriteI32(out, ZsfGetInt(ZOOM_VALUE_ZOOM, 1)); break;
    case 7:
        if (SettingsWriteMode() == 1) {
            WriteU32(out, static_cast<uint32_t>(t.holders.size()));
            WriteI32(out, ZsfGetInt(ZOOM_VALUE_HOLDER, -1));
            for (const auto& h : t.holders)
                ZsfWriteHolder(out, *h);
        } else {
            // A project's copy: the current holder alone, when the holder
            // control is on.
            const int current = ZsfGetInt(ZOOM_VALUE_HOLDER, -1);
            const bool one = ZsfGetInt(ZOOM_VALUE_HOLDER_CONTROL, 0) != 0 && current >= 0 &&
                             current < static_cast<int>(t.holders.size());
            WriteU32(out, one ? 1 : 0);
            // The lone holder sits at index 0 in the copy: with holder 3 of 5 current, the file
            // gets count 1 and index 0; with none, count 0 and index -1.
            WriteI32(out, one ? 0 : -1);
            if (one)
                ZsfWriteHolder(out, *t.holders[current]);
        }
        break;
    case 8: WriteI32(out, ZsfGetInt(ZOOM_VALUE_HOLDER_CONTROL, 0)); break;
    case 9: writeSpan(out, 288, 64); break;
    case 10: writeSpan(out, 352, 8); break;
    case 12:
        // The choice, then per template its type code, size and record.
        WriteI32(out, ZsfGetInt(ZOOM_VALUE_TEMPLATE, 0));
        WriteU32(out, static_cast<uint32_t>(t.templates.size()));
        for (const auto& templ : t.templates) {
            // Written to memory first, because the size has to stand in front of the record.
            MEMORY_STREAM record(256);
            templ->write(record);
            WriteU32(out, DRAW_LINE_TEMPLATE_CODE);
            WriteU32(out, static_cast<uint32_t>(record.size()));
            out.write(record.data(), static_cast<int>(record.size()));
        }
        break;
    case 14:
        out.write(&t.identicalThickness, 8);
        out.write(&t.stepFallback, 8);
        WriteU32(out, static_cast<uint32_t>(t.steps.size()));
        for (const STEP_TABLE_ENTRY& s : t.steps) {
            out.write(&s.key, 8);
            out.write(&s.value, 8);
        }
        break;
    case 16:
        WriteI32(out, ZsfGetInt(ZOOM_VALUE_LIGHT_MODE, 3));
        WriteU32(out, kZsfZoomItems);
        for (int i = 0; i < kZsfZoomItems; ++i) {
            ENTRY entry;
            EXTENSION e;
            ZoomRecordToEntries(record(i).data(), entry.data(), e.data());
            // This goes through the extension form because the low nine light flags are a word of
            // their own only there: 120 bytes of five vectors, then 4 bytes of flags.
            out.write(e.data() + 188, 124);
        }
        break;
    case 17: writeSpan(out, 520, 8); break;
    case 22: writeSpan(out, 480, 24); break;
    case 23: {
        const int count = static_cast<int>(t.scanModes.size());
        const int k = t.currentScanMode;
        // Built-in kinds are stored as negative numbers and the others are counted from 1: index 0
        // gives -1, 2 gives -3 and 3 gives 1. The first three kinds themselves are not written, so
        // changes to them are not saved.
        WriteI32(out, k > 2 ? k - 2 : ~k);
        WriteU32(out, static_cast<uint32_t>(std::max(0, count - 3)));
        for (int i = 3; i < count; ++i)
            ZsfWriteKind(out, *t.scanModes[i]);
        break;
    }
    case 25:
        WriteU32(out, kZsfZoomItems);
        for (int i = 0; i < kZsfZoomItems; ++i) {
            ENTRY entry;
            EXTENSION e;
            ZoomRecordToEntries(record(i).data(), entry.data(), e.data());
            out.write(e.data() + 344, 16);
        }
        break;
    case 34:
        WriteU32(out, static_cast<uint32_t>(zooms));
        for (int i = 0; i < zooms; ++i) {
            const RECORD r = record(i);
            // Record bytes 172 to 175 belong to no field, and the picture is written in their
            // place. This section ends at record offset 528; sections 35 and 44 carry the rest.
            out.write(r.data(), 172);
            ZsfWritePicture(out, picture(i));
            out.write(r.data() + 176, 352);
        }
        break;
    case 35:
        out.write(block35_.data(), 36);
        WriteU32(out, static_cast<uint32_t>(zooms));
        for (int i = 0; i < zooms; ++i)
            out.write(record(i).data() + 528, 36);
        break;
    case 44:
        WriteU32(out, static_cast<uint32_t>(zooms));
        for (int i = 0; i < zooms; ++i)
            out.write(record(i).data() + 564, 8);
        break;
    default: break;
    }
}

void ZOOM_SETTINGS_SECTIONS::readSection(int number, STREAM& in)
{
    ZSF_STAGE& s = *stage_;
    switch (number) {
    case 1: {
        const uint32_t n = std::min<uint32_t>(in.readCount(4), kZsfZoomItems);
        for (uint32_t i = 0; i < n; ++i)
            s.extensionPictures[i] = ZsfReadPicture(in);
        break;
    }
    case 2: readSpan(in, 4, 96); break;
    case 3:
        // Bit 0 tells that the seven values follow; without it the current capture settings stay.
        if (ReadU32(in) & 1) {
            s.capture.emplace();
            for (int32_t& v : *s.capture)
                v = ReadI32(in);
        }
        break;
    case 5: readSpan(in, 100, 8); break;
    case 6: s.values.zoom = ReadI32(in); break;
    case 7: {
        const uint32_t count = in.readCount(8);
        s.values.holder = ReadI32(in);
        s.holders.emplace();
        for (uint32_t i = 0; i < count; ++i)
            s.holders->push_back(ZsfReadHolder(in));
        break;
    }
    case 8: s.values.holderControl = ReadI32(in); break;
    case 9: readSpan(in, 116, 64); break;
    case 10: readSpan(in, 180, 8); break;
    case 12: {
        s.values.templ = ReadI32(in);
        const uint32_t count = in.readCount(8);
        s.templates.emplace();
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t type = ReadU32(in);
            // The bytes are taken before the type is looked at, so an item of another kind is
            // stepped over whole and the next one starts in the right place.
            const uint32_t size = in.readCount(1);
            std::vector<unsigned char> bytes(size);
            if (size)
                in.read(bytes.data(), static_cast<int>(size));
            if (type != DRAW_LINE_TEMPLATE_CODE)
                continue;  // another kind of item: skipped
            MEMORY_STREAM record(size);
            if (size)
                record.write(bytes.data(), static_cast<int>(size));
            auto templ = std::make_unique<DRAW_LINE_TEMPLATE>();
            templ->read(record);
            s.templates->push_back(std::move(templ));
        }
        break;
    }
    case 14: {
        in.read(&s.identical, 8);
        in.read(&s.fallback, 8);
        const uint32_t n = in.readCount(16);
        s.steps.emplace(n);
        for (STEP_TABLE_ENTRY& e : *s.steps) {
            in.read(&e.key, 8);
            in.read(&e.value, 8);
        }
        break;
    }
    case 16:
        s.values.lightMode = ReadI32(in);
        readSpan(in, 188, 124);
        break;
    case 17: readSpan(in, 336, 8); break;
    case 22: readSpan(in, 312, 24); break;
    case 23: {
        const int32_t k = ReadI32(in);
        const uint32_t count = in.readCount(4);
        s.kinds.emplace();
        // The built-in kinds are made anew so that they hold indexes 0 to 2 and the kinds of the
        // file start at 3.
        for (int i = 0; i < 3; ++i) {
            s.kinds->push_back(std::make_unique<SCAN_MODE_ENTRY>());
            MakeBuiltinProjectKind(*s.kinds->back(), i);
        }
        for (uint32_t i = 0; i < count; ++i)
            s.kinds->push_back(ZsfReadKind(in));
        // Undoes the numbering of writeSection: 1 gives 3 and -3 gives 2. In 64 bits k + 2 cannot
        // overflow, and an index past the list is clamped to the last kind.
        const int64_t index = k >= 0 ? int64_t(k) + 2 : -1 - int64_t(k);
        s.kind = static_cast<int>(std::clamp<int64_t>(index, 0, static_cast<int64_t>(s.kinds->size()) - 1));
        break;
    }
    case 25: readSpan(in, 344, 16); break;
    case 34: {
        // An item takes at least 528 bytes: 172, a length word of 4 for the picture, and 352.
        const uint32_t n = std::min<uint32_t>(in.readCount(528), kZsfZoomItems);
        s.haveRecords = true;
        // The records start zeroed, so bytes 172 to 175 stay 0, as does everything from 528 on
        // unless sections 35 and 44 supply it.
        s.records.assign(n, RECORD{});
        s.recordPictures.assign(n, {});
        for (uint32_t i = 0; i < n; ++i) {
            in.read(s.records[i].data(), 172);
            s.recordPictures[i] = ZsfReadPicture(in);
            in.read(s.records[i].data() + 176, 352);
        }
        break;
    }
    case 35: {
        in.read(s.block35.data(), 36);
        const uint32_t n = std::min<uint32_t>(in.readCount(36), kZsfZoomItems);
        s.greenCameras.assign(n, {});
        for (uint32_t i = 0; i < n; ++i)
            in.read(s.greenCameras[i].data(), 36);
        break;
    }
    case 44: {
        const uint32_t n = std::min<uint32_t>(in.readCount(8), kZsfZoomItems);
        s.planeAutos.assign(n, 0);
        for (uint32_t i = 0; i < n; ++i)
            in.read(&s.planeAutos[i], 8);
        break;
    }
    default: break;
    }
}

void ZOOM_SETTINGS_SECTIONS::commit(int sections)
{
    // The stage is moved into a local first, so it is gone on every way out of this method.
    std::unique_ptr<ZSF_STAGE> staged = std::move(stage_);
    if (!staged || sections == 0)
        return;  // "ET0": the named entries only
    ZSF_STAGE& s = *staged;
    STATION_TABLES& t = GetStationTables();
    std::vector<RECORD> records = s.records;
    std::vector<std::string> pictures = s.recordPictures;
    // A file with fewer than 34 sections has no whole records, so each one is joined from its
    // named entry and the extension that the smaller sections filled.
    if (sections < 34) {
        records.assign(kZsfZoomItems, RECORD{});
        pictures.assign(kZsfZoomItems, {});
        for (int i = 0; i < kZsfZoomItems; ++i) {
            ZoomRecordFromEntries(s.entries[i].data(), s.extensions[i].data(), records[i].data());
            pictures[i] = s.extensionPictures[i];
        }
    }
    // Lays the 36 bytes of section 35, greenCamera and preview, over what section 34 leaves out.
    // Zooms without an item keep what their record holds.
    for (size_t i = 0; i < records.size() && i < s.greenCameras.size(); ++i)
        std::memcpy(records[i].data() + 528, s.greenCameras[i].data(), 36);
    for (size_t i = 0; i < records.size() && i < s.planeAutos.size(); ++i)
        ZsfPut(records[i].data() + 564, &s.planeAutos[i]);
    // With no records at all, the current zooms stay.
    if (!records.empty()) {
        // The new list is built aside and moved in when complete. The old entries are destroyed at
        // that moment, so a pointer to one must not be held across a commit.
        std::vector<std::unique_ptr<ZOOM_ENTRY>> zooms;
        for (size_t i = 0; i < records.size(); ++i) {
            auto zoom = std::make_unique<ZOOM_ENTRY>();
            UnpackZoomRecord(records[i].data(), *zoom);
            zoom->photoTransform = ZsfMapFromBytes(pictures[i]);
            zooms.push_back(std::move(zoom));
        }
        t.zooms = std::move(zooms);
    }
    block35_ = s.block35;
    if (s.holders)
        t.holders = std::move(*s.holders);
    if (s.templates)
        t.templates = std::move(*s.templates);
    if (s.steps) {
        t.steps = std::move(*s.steps);
        t.identicalThickness = s.identical;
        t.stepFallback = s.fallback;
    }
    if (s.kinds) {
        t.scanModes = std::move(*s.kinds);
        t.currentScanMode = s.kind;
    }
    if (s.capture) {
        const std::array<int32_t*, 7> fields = ZsfCaptureFields(*GetPhotoFrameSettings());
        for (size_t i = 0; i < fields.size(); ++i)
            *fields[i] = (*s.capture)[i];
    }
    ZSF_VALUES& pending = ZsfPending();
    // This comes after the tables are replaced, because the holder index counts in the new holder
    // list. The assignment also drops values still waiting from an earlier file.
    pending = s.values;
    if (sections <= 5)
        pending.zoom.reset();
    ZsfApply(pending);
}

ZOOM_SETTINGS_SECTIONS& ZsfOwner()
{
    static ZOOM_SETTINGS_SECTIONS owner;
    return owner;
}

}  // namespace

void PackZoomRecord(const ZOOM_ENTRY& z, unsigned char* r)
{
    // Clears the gap at 172 that no field fills. The offsets are the file format: a field that
    // grew would run into the next one, and UnpackZoomRecord and the section offsets must change
    // together with this function.
    std::memset(r, 0, ZOOM_RECORD_BYTES);
    const double optics[8] = {z.leading, z.magnification, z.cameraBase, z.opticalBase,
                              z.flipX,   z.flipY,         z.centreX,    z.centreY};
    ZsfPut(r, optics, 8);
    ZsfPut(r + 64, &z.level);
    std::memcpy(r + 68, z.holderName, 20);
    ZsfPut(r + 88, z.plane, 4);
    ZsfPut(r + 120, &z.dashedLine);
    std::memcpy(r + 124, z.photoFile, 40);
    ZsfPut(r + 164, &z.flags);
    ZsfPut(r + 168, &z.cameraMode);
    ZsfPut(r + 176, z.greenFrame, 4);
    ZsfPut(r + 192, z.yellowFrame, 4);
    ZsfPut(r + 208, z.verticalGauges, 3);
    ZsfPut(r + 232, z.horizontalGauges, 3);
    ZsfPut(r + 256, z.holderFrame, 4);
    ZsfPut(r + 272, &z.autorunCount);
    ZsfPut(r + 276, &z.levelDeviation);
    ZsfPut(r + 280, &z.zoomSize);
    ZsfPut(r + 288, z.further, 8);
    ZsfPut(r + 352, &z.pixelOffset);
    const double* lights[6] = {z.brightness, z.contrast, z.gain, z.rearLevel, z.frontLevel, z.darkLevel};
    // The vectors lie 24 bytes apart: brightness at 360, contrast at 384 and so on to darkLevel at
    // 480.
    for (int i = 0; i < 6; ++i)
        ZsfPut(r + 360 + 24 * i, lights[i], 3);
    ZsfPut(r + 504, z.shutter, 3);
    ZsfPut(r + 516, &z.lightFlags);
    ZsfPut(r + 520, &z.expressGauge);
    ZsfPut(r + 528, z.greenCamera, 4);
    ZsfPut(r + 560, &z.preview);
    ZsfPut(r + 564, &z.planeAuto);
}

void UnpackZoomRecord(const unsigned char* r, ZOOM_ENTRY& z)
{
    double optics[8];
    ZsfGet(r, optics, 8);
    z.leading = optics[0];
    z.magnification = optics[1];
    z.cameraBase = optics[2];
    z.opticalBase = optics[3];
    z.flipX = optics[4];
    z.flipY = optics[5];
    z.centreX = optics[6];
    z.centreY = optics[7];
    ZsfGet(r + 64, &z.level);
    std::memcpy(z.holderName, r + 68, 20);
    // The bytes from the file may fill the field without a NUL, so the last one is forced: this
    // name keeps at most 19 characters, and photoFile 39.
    z.holderName[19] = '\0';
    ZsfGet(r + 88, z.plane, 4);
    ZsfGet(r + 120, &z.dashedLine);
    std::memcpy(z.photoFile, r + 124, 40);
    z.photoFile[39] = '\0';
    ZsfGet(r + 164, &z.flags);
    ZsfGet(r + 168, &z.cameraMode);
    ZsfGet(r + 176, z.greenFrame, 4);
    ZsfGet(r + 192, z.yellowFrame, 4);
    ZsfGet(r + 208, z.verticalGauges, 3);
    ZsfGet(r + 232, z.horizontalGauges, 3);
    ZsfGet(r + 256, z.holderFrame, 4);
    ZsfGet(r + 272, &z.autorunCount);
    ZsfGet(r + 276, &z.levelDeviation);
    ZsfGet(r + 280, &z.zoomSize);
    ZsfGet(r + 288, z.further, 8);
    ZsfGet(r + 352, &z.pixelOffset);
    double* lights[6] = {z.brightness, z.contrast, z.gain, z.rearLevel, z.frontLevel, z.darkLevel};
    for (int i = 0; i < 6; ++i)
        ZsfGet(r + 360 + 24 * i, lights[i], 3);
    ZsfGet(r + 504, z.shutter, 3);
    ZsfGet(r + 516, &z.lightFlags);
    ZsfGet(r + 520, &z.expressGauge);
    ZsfGet(r + 528, z.greenCamera, 4);
    ZsfGet(r + 560, &z.preview);
    ZsfGet(r + 564, &z.planeAuto);
}

void ZoomRecordToEntries(const unsigned char* r, unsigned char* entry, unsigned char* ext)
{
    std::memset(entry, 0, ZOOM_LEGACY_ENTRY_BYTES);
    std::memcpy(entry, r, 68);
    // The 56 bytes from holderName to dashedLine are stored twice, so ZoomRecordFromEntries gets
    // the same values whichever copy bit 0 of the flags selects.
    std::memcpy(entry + 68, r + 68, 56);
    std::memcpy(entry + 124, r + 68, 56);
    std::memcpy(entry + 180, r + 124, 40);
    std::memcpy(entry + 220, r + 164, 4);
    std::memset(ext, 0, ZOOM_EXTENSION_BYTES);
    for (const ZSF_SPAN& span : kZsfExtensionSpans)
        std::memcpy(ext + span.extension, r + span.record, span.bytes);
    uint32_t flags = 0;
    ZsfGet(r + 516, &flags);
    // Flags 0xA05, for example, split into low 0x005 and high 5. Bits from 12 up are not carried
    // over.
    const uint32_t low = flags & 0x1FF, high = (flags >> 9) & 7;
    ZsfPut(ext + 308, &low);
    ZsfPut(ext + 356, &high);
}

void ZoomRecordFromEntries(const unsigned char* entry, const unsigned char* ext, unsigned char* r)
{
    // Starts from a packed default because the older layout has no place for cameraMode or for the
    // record bytes from 528 on.
    PackZoomRecord(ZOOM_ENTRY(), r);
    std::memcpy(r, entry, 68);
    std::memcpy(r + 68, entry + ((entry[220] & 1) ? 124 : 68), 56);
    std::memcpy(r + 124, entry + 180, 40);
    std::memcpy(r + 164, entry + 220, 4);
    for (const ZSF_SPAN& span : kZsfExtensionSpans)
        std::memcpy(r + span.record, ext + span.extension, span.bytes);
    uint32_t low = 0, high = 0;
    ZsfGet(ext + 308, &low);
    ZsfGet(ext + 356, &high);
    // The reverse of the split: high 5 becomes 0xA00 and, with low 0x005, makes 0xA05. The masks
    // keep other bits of the two words out of the flags.
    const uint32_t flags = (low & 0x1FF) | (high & 7) << 9;
    ZsfPut(r + 516, &flags);
}

void MakeBuiltinProjectKind(SCAN_MODE_ENTRY& kind, int which)
{
    static const char* const kNames[3] = {"Small", "Medium", "Large"};
    static const uint32_t kIds[3] = {0x841E5, 0x841E9, 0x841ED};
    // A number outside the range takes the nearest kind, so 7 gives Large.
    which = std::clamp(which, 0, 2);
    // The whole entry is reset, so texts from an earlier use do not remain. The three kinds then
    // differ only in name and options.
    kind = SCAN_MODE_ENTRY();
    kind.enabled = 0;
    std::snprintf(kind.name, sizeof kind.name, "%s", kNames[which]);
    kind.options = kIds[which];
    std::snprintf(kind.longText, sizeof kind.longText, "%s", "BaseSmallStone.mmd");
    std::snprintf(kind.shortText, sizeof kind.shortText, "%s", "Project");
}

void RegisterZoomSettingsSections()
{
    // The owner is a function-local static, so the registered pointer stays valid until the
    // program ends.
    RegisterSettingsSections(&ZsfOwner());
}

void ApplyPendingZoomSettings()
{
    // Does nothing until GetZoomSystem gives an object. After that the first call hands the values
    // over, and later calls find them cleared.
    ZsfApply(ZsfPending());
}
