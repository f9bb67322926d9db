/*
 * Holds the tables of line kinds, offers a template's values through numeric ids, and converts
 * templates to and from their stored form. Two schemes live side by side: the line list, and the
 * older flag bits with one style per form. Reading builds the list from the flags when the stored
 * record has no list; after that, setting a flag changes no line and changing a line sets no flag.
 * The value object edits the template directly and announces changes through notify. Stored
 * sections run from the newest to the oldest, and their number selects the conversions applied.
 */
#include "Device/DrawLineTemplate.h"

#include "document/OptimizationMethod.h"
#include "document/StreamFields.h"
#include "glue_vc/Print.h"
#include "mainlib/Stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>
#include <memory>
#include <vector>

namespace {

const int kStyles0[] = {0, -1};
const int kStyles03[] = {0, 1, 2, 3, -1};
const int kStyles04[] = {0, 1, 2, 3, 4, -1};

// Each row pairs the code used in memory with the number used in streams, as 95 with 1 for the
// table plane; the stored numbers must stay as they are for existing records to load. The third
// value repeats the table's target kind.
const TEMPLATE_LINE_KIND kDiamondKinds[] = {
    {91, 2, 0, "Culet form", kStyles0},
    {92, 3, 0, "Culet plane", kStyles0},
    {95, 1, 0, "Table plane", kStyles04},
    {93, 4, 0, "Girdle form (crown)", kStyles03},
    {94, 5, 0, "Girdle form (pavilion)", kStyles03},
    {96, 6, 0, "Girdle plane (pavilion)", kStyles04},
    {97, 7, 0, "Girdle plane (medium)", kStyles04},
    {98, 8, 0, "Girdle plane (crown)", kStyles04},
    {100, 14, 0, "Girdle curve (pavilion)", kStyles03},
    {99, 13, 0, "Girdle curve (crown)", kStyles03},
    {106, 20, 0, "Girdle profile (pavilion)", kStyles03},
    {107, 21, 0, "Girdle profile (crown)", kStyles03},
};
const TEMPLATE_LINE_KIND kLayerKinds[] = {
    {108, 9, 1, "Medium line", kStyles04},
    {109, 10, 1, "Both lines", kStyles04},
    {110, 11, 1, "Top line", kStyles04},
    {111, 12, 1, "Bottom line", kStyles04},
};
const TEMPLATE_LINE_KIND kBoundKinds[] = {
    {112, 22, 2, "Medium line", kStyles04},
};

// The row whose field holds value, in any of the three tables.
const TEMPLATE_LINE_KIND* FindKindBy(int TEMPLATE_LINE_KIND::*field, int64_t value)
{
    // The member pointer lets one search serve both the code and the stored number. The value is
    // 64 bits wide so that a stored 4294967295 is not taken for -1.
    for (int k = 0; k < 3; ++k) {
        int count = 0;
        const TEMPLATE_LINE_KIND* rows = TemplateLineKinds(k, count);
        for (int i = 0; i < count; ++i)
            if (rows[i].*field == value)
                return &rows[i];
    }
    return nullptr;
}

// The rows of the older flag scheme, in the order lines are built from
// them: per diamond 1, 2, 3 and the others the table plane first, then per
// layer 1, 2 and the others.
struct FORM_ROW {
    int kind;
    int flagBit;
    int styleId;
    int targetKind;
    // Zero based; with andFollowing set, the row stands for this target and those after it.
    int targetNumber;
    int andFollowing;
};

const std::vector<FORM_ROW>& FormRows()
{
    // Per form: its kind and, per target 1, 2, 3, other: flag bit and style id.
    struct FORM {
        int kind;
        int bits[4];
        int styles[4];
    };
    static const FORM kDiamondForms[] = {
        {95, {3, 7, 11, 15}, {44, 52, 60, 68}},   {91, {0, 4, 8, 12}, {40, 48, 56, 64}},
        {92, {1, 5, 9, 13}, {41, 49, 57, 65}},    {93, {2, 6, 10, 14}, {42, 50, 58, 66}},
        {94, {22, 23, 24, 25}, {43, 51, 59, 67}}, {96, {26, 32, 35, 38}, {45, 53, 61, 69}},
        {97, {27, 33, 36, 39}, {46, 54, 62, 70}}, {98, {28, 34, 37, 40}, {47, 55, 63, 71}},
    };
    static const FORM kLayerForms[] = {
        {108, {16, 18, 20, 0}, {72, 74, 76, 0}},
        {109, {17, 19, 21, 0}, {73, 75, 77, 0}},
    };
    static const std::vector<FORM_ROW> rows = [] {
        // Targets form the outer loop, so all eight forms of the first diamond come before those
        // of the second; 32 diamond rows are followed by 6 layer rows. This order becomes the
        // order and numbering of the built lines.
        std::vector<FORM_ROW> made;
        for (int target = 0; target < 4; ++target)
            for (const FORM& f : kDiamondForms)
                made.push_back({f.kind, f.bits[target], f.styles[target], 0, target, target == 3 ? 1 : 0});
        for (int target = 0; target < 3; ++target)
            for (const FORM& f : kLayerForms)
                made.push_back({f.kind, f.bits[target], f.styles[target], 1, target, target == 2 ? 1 : 0});
        return made;
    }();
    return rows;
}

// The flag bit of flag id 2-39 (its style id is the id + 38); -1 for
// another id.
int FlagBit(int id)
{
    if (id < 2 || id > 39)
        return -1;
    // Flag ids do not follow bit order: id 2 leads to style 40 and bit 0, but id 7 leads to style
    // 45 and bit 26.
    for (const FORM_ROW& row : FormRows())
        if (row.styleId == id + 38)
            return row.flagBit;
    return -1;
}

void BuildLinesFromFlags(DRAW_LINE_TEMPLATE& t)
{
    for (const FORM_ROW& row : FormRows()) {
        // Bits from 32 up live in the second word: bit 35 is bit 3 of flags[1].
        if (!((t.flags[row.flagBit / 32] >> (row.flagBit % 32)) & 1))
            continue;
        TEMPLATE_LINE line;
        line.number = static_cast<int32_t>(t.lines.size());
        line.enabled = 1;
        std::snprintf(line.name, sizeof line.name, "Line #%i", static_cast<int>(t.lines.size()) + 1);
        line.targetNumber = row.targetNumber;
        line.targetKind = row.targetKind;
        line.andFollowing = row.andFollowing;
        line.kind = row.kind;
        line.style = *t.styleValue(row.styleId);
        t.lines.push_back(line);
    }
}

// This is 4 for the stored kind, 4 for enabled, 80 for the name, 16 for four integers and 8 for
// the offset. A change to the fields written per line must change this sum, since the section size
// is computed from it.
const int kStoredLineBytes = 112;
const int kSections = 6;

// Reads and writes a template by value id: 2-39 the form flag bits, 40-77
// the styles (by the range each id accepts), 78 and 79 the increases.
class DrawLineTemplateValues : public COUNTED_CALLBACK_LIST {
public:
    explicit DrawLineTemplateValues(DRAW_LINE_TEMPLATE* target) : target_(target) {}

    int listIds(int* ids, int* count) override
    {
        static const int kListed[] = {2,  3,  4,  5,  6,  10, 11, 12, 13, 14, 18, 19, 20, 21,
                                      22, 26, 27, 28, 29, 30, 34, 35, 36, 37, 38, 39, 78, 79};
        if (!ids || !count)
            return 1;
        // count comes in as the room in ids and goes out as the number copied, so room for 5
        // yields ids 2 to 6. A negative count copies nothing.
        const int n = std::min<int>(std::max(*count, 0), static_cast<int>(std::size(kListed)));
        std::copy(kListed, kListed + n, ids);
        *count = n;
        return 0;
    }

    // Version 1 only; the ids without a text (26-30 among them) are refused.
    int describe(int id, int kind, PROPERTY_DESCRIPTOR* out) override
    {
        static const struct {
            int id;
            const char* text;
        } kTexts[] = {
            {2, "Culet form for Diamond1"},        {3, "Culet plane for Diamond1"},
            {4, "Girdle form for Diamond1"},       {5, "Girdle form (pav) for Diamond1"},
            {6, "Table plane for Diamond1"},       {10, "Culet form for Diamond2"},
            {11, "Culet plane for Diamond2"},      {12, "Girdle form for Diamond2"},
            {13, "Girdle form (pav) for Diamond2"}, {14, "Table plane for Diamond2"},
            {18, "Culet form for Diamond3"},       {19, "Culet plane for Diamond3"},
            {20, "Girdle form for Diamond3"},      {21, "Girdle form (pav) for Diamond3"},
            {22, "Table plane for Diamond3"},      {34, "Middle Plane1"},
            {35, "Both Plane1"},                   {36, "Middle Plane2"},
            {37, "Both Plane2"},                   {38, "Middle Plane3"},
            {39, "Both Plane3"},                   {78, "Girdle form increase"},
            {79, "Culet form increase"},
        };
        if (kind != 1 || !out)
            return 1;
        for (const auto& t : kTexts) {
            if (t.id != id)
                continue;
            const bool real = id == 78 || id == 79;
            out->id = id;
            out->name = t.text;
            out->type = real ? PROPERTY_FLOAT : PROPERTY_BOOL;
            out->editKind = real ? 3 : 1;
            out->extra = real ? 3 : 0;  // decimals shown
            return 0;
        }
        return 1;
    }

    int getValue(int id, int type, void* out) override
    {
        if (!out)
            return 1;
        if (const int n = FlagBit(id); n >= 0) {
            const int bit = (target_->flags[n / 32] >> (n % 32)) & 1;
            return ConvertPropertyValue(out, type, &bit, PROPERTY_BOOL);
        }
        if (int32_t* style = target_->styleValue(id))
            return ConvertPropertyValue(out, type, style, PROPERTY_INT);
        if (id == 78 || id == 79)
            return ConvertPropertyValue(out, type, id == 78 ? &target_->girdleIncrease : &target_->culetIncrease,
                                        PROPERTY_DOUBLE);
        if (id == 82) {
            const int n = static_cast<int>(target_->lines.size());
            return ConvertPropertyValue(out, type, &n, PROPERTY_INT);
        }
        if (id == 83)
            return getLine(type, out);
        return 1;
    }

    int setValue(int id, int type, const void* in) override
    {
        if (!in)
            return 1;
        // The line ids go first because they take records, or for 90 nothing, rather than a number
        // that could be converted below. Even 90 gets here only with a non-null in.
        if (id >= 83 && id <= 90)
            return setLineValue(id, type, in);
        if (id == 78 || id == 79) {
            // Converted into a local first, so a failed conversion leaves the stored increase and
            // sends no notice.
            double v = 0;
            if (ConvertPropertyValue(&v, PROPERTY_DOUBLE, in, type) != 0)
                return 1;
            (id == 78 ? target_->girdleIncrease : target_->culetIncrease) = v;
            notify(id, 2);
            return 0;
        }
        int v = 0;
        if (ConvertPropertyValue(&v, PROPERTY_INT, in, type) != 0)
            return 1;
        if (const int n = FlagBit(id); n >= 0) {
            const uint32_t bit = 1u << (n % 32);
            target_->flags[n / 32] = v ? target_->flags[n / 32] | bit : target_->flags[n / 32] & ~bit;
        } else if (int32_t* style = target_->styleValue(id)) {
            // Eight styles repeat per diamond target: 40 and 41 accept only 0, 42 and 43 go up to
            // 3, 44 to 47 up to 4. Ids from 68 are tested apart because 72 to 77 belong to layers,
            // where the column says nothing; id 72 would otherwise fall in column 0 and accept
            // only 0.
            const int column = (id - 40) % 8;
            const int highest = column < 2 ? 0 : column < 4 ? 3 : 4;
            if (v < 0 || v > (id >= 68 ? 4 : highest))
                return 1;
            *style = v;
        } else {
            return 1;
        }
        notify(id, 2);
        return 0;
    }

private:
    // Copies the line of the record's index into the record, the fields its
    // size covers whole.
    int getLine(int type, void* out)
    {
        if (type != PROPERTY_POINTER)
            return 1;
        auto* rec = static_cast<unsigned char*>(out);
        uint32_t size = 0;
        int32_t index = 0;
        std::memcpy(&size, rec, 4);
        if (size < 8)
            return 1;
        std::memcpy(&index, rec + 4, 4);
        if (index < 0 || index >= static_cast<int>(target_->lines.size()))
            return 1;
        // The first 8 bytes stay the caller's size and index. A size of 110 is cut back to 108, so
        // no field is handed over in part; sizes 8 to 11 copy nothing.
        const size_t covered = CoveredBytes(size);
        std::memcpy(rec + 8, reinterpret_cast<const unsigned char*>(&target_->lines[index]) + 8, covered - 8);
        return 0;
    }

    // The line list's ids: 83 changes a line, 84-87 move one (up, first,
    // down, last: an exchange of two places), 88 appends a new one, 89
    // removes one, 90 only announces a change.
    int setLineValue(int id, int type, const void* in)
    {
        if (id == 90) {
            notify(90, 2);
            return 0;
        }
        if (type != PROPERTY_POINTER)
            return 1;
        const auto* rec = static_cast<const unsigned char*>(in);
        uint32_t size = 0;
        int32_t index = 0;
        std::memcpy(&size, rec, 4);
        // A record shorter than 8 bytes has no index; only appending accepts that, and then
        // numbers the line by its place.
        if (size >= 8)
            std::memcpy(&index, rec + 4, 4);
        std::vector<TEMPLATE_LINE>& lines = target_->lines;
        const int count = static_cast<int>(lines.size());
        if (id == 88) {
            TEMPLATE_LINE line;
            line.number = size >= 8 ? index : count;
            line.enabled = 1;
            line.andFollowing = 1;
            line.kind = 95;
            std::snprintf(line.name, sizeof line.name, "Line #%i", count + 1);
            lines.push_back(line);
            // The record's index gives the new line's number and is then overwritten with the
            // place where the line was appended, so the caller must pass writable memory despite
            // the const.
            if (size >= 8) {
                const int32_t at = count;
                std::memcpy(const_cast<unsigned char*>(rec) + 4, &at, 4);  // the caller's exchange record
            }
            notify(88, 2);
            return 0;
        }
        if (size < 8 || index < 0 || index >= count)
            return 1;
        if (id == 83)
            return changeLine(index, rec, size);
        if (id == 89) {
            // Notice 90 goes out while the line is still in the list, 89 once it is gone.
            notify(90, 2);
            lines.erase(lines.begin() + index);
            notify(89, 2);
            return 0;
        }
        // Lines between the two places are not shifted: with lines A B C D, moving index 3 to the
        // first place gives D B C A. Moving index 0 up gives -1 and is refused, while moving it to
        // the first place succeeds and changes nothing.
        const int to = id == 84 ? index - 1 : id == 85 ? 0 : id == 86 ? index + 1 : count - 1;
        if (to < 0 || to >= count)
            return 1;
        notify(90, 2);
        std::swap(lines[index], lines[to]);
        notify(id, 2);
        return 0;
    }

    // All or nothing: the caller's fields as far as the size covers them; a
    // new target kind brings its default line kind, a new line kind a style
    // it allows.
    int changeLine(int index, const unsigned char* rec, uint32_t size)
    {
        TEMPLATE_LINE& stored = target_->lines[index];
        TEMPLATE_LINE work = stored;
        std::memcpy(reinterpret_cast<unsigned char*>(&work) + 8, rec + 8, CoveredBytes(size) - 8);
        work.name[sizeof work.name - 1] = 0;
        if (work.targetNumber < 0 || work.targetKind < 0 || work.targetKind > 2)
            return 1;
        // A new target kind overrides the line kind given in the record: changing the target from
        // 0 to 1 stores 108 even if the record says 109.
        if (work.targetKind != stored.targetKind)
            work.kind = work.targetKind == 0 ? 95 : work.targetKind == 1 ? 108 : 112;
        if (work.kind != stored.kind) {
            const int k = work.kind;
            const int highest = k == 91 || k == 92 || k == 99 || k == 100 || k == 106 || k == 107 ? 1
                                : k == 93 || k == 94                                              ? 3
                                : (k >= 95 && k <= 98) || (k >= 108 && k <= 112)                  ? 4
                                                                                                  : -1;
            if (highest >= 0 && (work.style < 0 || work.style > highest))
                work.style = 0;
        }
        stored = work;
        notify(83, 2);
        return 0;
    }

    // The end of the last field of a line record of that size.
    static size_t CoveredBytes(uint32_t size)
    {
        // Ends in falling order, so the first one that fits gives the longest run of whole fields.
        // They follow the layout of TEMPLATE_LINE, which is copied bytewise, so adding or moving a
        // field there must be matched here.
        static const uint32_t kFieldEnds[] = {120, 112, 108, 104, 100, 96, 92, 12};
        for (uint32_t end : kFieldEnds)
            if (size >= end)
                return end;
        return 8;
    }

    // Not owned; the template must outlive this object.
    DRAW_LINE_TEMPLATE* target_;
};

}  // namespace

int DRAW_LINE_TEMPLATE::getType() const { return DRAW_LINE_TEMPLATE_CODE; }

DRAW_LINE_TEMPLATE* DRAW_LINE_TEMPLATE::clone() const
{
    // Fields are copied one by one, so a new field needs its own line here, and likewise where
    // read takes over its result.
    auto* copy = new DRAW_LINE_TEMPLATE();
    copy->flags[0] = flags[0];
    copy->flags[1] = flags[1];
    copy->styles = styles;
    copy->girdleIncrease = girdleIncrease;
    copy->culetIncrease = culetIncrease;
    copy->lines = lines;
    copy->setName(getName());
    return copy;
}

int32_t* DRAW_LINE_TEMPLATE::styleValue(int id)
{
    return id >= 40 && id < 40 + DRAW_LINE_TEMPLATE_STYLES ? &styles[id - 40] : nullptr;
}

COUNTED_CALLBACK_LIST* DRAW_LINE_TEMPLATE::runtimeObject()
{
    auto* values = new DrawLineTemplateValues(this);
    // The added reference is for the caller to release.
    values->addRef();
    return values;
}

int DRAW_LINE_TEMPLATE::getSize(STREAM& stream)
{
    OPTIMIZATION_METHOD part;
    part.setName(getName());
    // Must give the same total as the sections in write: 20 is flags[0] and two doubles, 4 is
    // flags[1], 152 is 38 styles of 4 bytes, and the last 4 is the line count.
    return STREAM::sectionSizesLength(kSections) + part.getSize(stream) + 20 + 4 + 152 + 4 +
           kStoredLineBytes * static_cast<int>(lines.size());
}

void DRAW_LINE_TEMPLATE::read(STREAM& stream)
{
    // Everything goes into a local template first, so a read that throws leaves this one
    // unchanged.
    DRAW_LINE_TEMPLATE in;
    int n = 0;
    stream.readSectionSizes(n, kSections);
    std::vector<uint32_t> unknown;
    if (n >= 4) {
        const uint32_t count = stream.readCount(kStoredLineBytes);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t stored = ReadU32(stream);
            TEMPLATE_LINE line;
            line.number = static_cast<int32_t>(i);
            line.enabled = ReadI32(stream);
            stream.read(line.name, sizeof line.name);
            line.name[sizeof line.name - 1] = 0;
            line.targetNumber = ReadI32(stream);
            line.targetKind = ReadI32(stream);
            line.andFollowing = ReadI32(stream);
            line.style = ReadI32(stream);
            line.offset = ReadF64(stream);
            // Looked up only after all the line's fields are consumed, so dropping an unknown line
            // leaves the stream at the start of the next one.
            const TEMPLATE_LINE_KIND* kind = FindKindBy(&TEMPLATE_LINE_KIND::storedNumber, stored);
            if (!kind) {
                unknown.push_back(stored);
                continue;
            }
            line.kind = kind->code;
            // Records with fewer than six sections hold offsets by another convention: they are
            // cleared for kinds 93 and 94 and negated for 95 to 98, so a stored 2.5 for a table
            // plane becomes -2.5.
            if (n < 6) {
                if (line.kind == 93 || line.kind == 94)
                    line.offset = 0;
                else if (line.kind >= 95 && line.kind <= 98)
                    line.offset = -line.offset;
            }
            if (n < 5 && line.targetNumber == 0 && (line.kind == 99 || line.kind == 100))
                line.kind = line.kind == 99 ? 106 : 107;
            in.lines.push_back(line);
        }
    }
    if (n >= 3)
        for (int32_t& style : in.styles)
            style = ReadI32(stream);
    if (n >= 2)
        in.flags[1] = ReadU32(stream);
    if (n >= 1) {
        OPTIMIZATION_METHOD part;
        part.read(stream);
        in.setName(part.getName());
        in.flags[0] = ReadU32(stream);
        in.girdleIncrease = ReadF64(stream);
        in.culetIncrease = ReadF64(stream);
    }
    // Has to wait until here, as it needs both flag words and the styles, and flags[0] comes
    // almost last in the stream.
    if (n <= 3)
        BuildLinesFromFlags(in);

    flags[0] = in.flags[0];
    flags[1] = in.flags[1];
    styles = in.styles;
    girdleIncrease = in.girdleIncrease;
    culetIncrease = in.culetIncrease;
    lines.swap(in.lines);
    if (n >= 1)
        setName(in.getName());
    // The rule drops such a line; say so, since the next save loses it.
    for (uint32_t stored : unknown)
        GetErrorPrintFunction()("Draw line template '%s': line of unknown kind %u dropped.\n",
                                getName() ? getName() : "", stored);
}

void DRAW_LINE_TEMPLATE::write(STREAM& stream)
{
    OPTIMIZATION_METHOD part;
    part.setName(getName());
    // The sizes are listed from the oldest section to the newest, but the bodies follow in the
    // opposite order. The last two sections are empty; their presence alone tells read that
    // offsets and kinds need no conversion.
    const int sizes[kSections] = {part.getSize(stream) + 20, 4, 152,
                                  4 + kStoredLineBytes * static_cast<int>(lines.size()), 0, 0};
    stream.writeSectionSizes(kSections, sizes);
    WriteU32(stream, static_cast<uint32_t>(lines.size()));
    for (const TEMPLATE_LINE& line : lines) {
        const TEMPLATE_LINE_KIND* kind = FindTemplateLineKind(line.kind);
        WriteU32(stream, kind ? static_cast<uint32_t>(kind->storedNumber) : 0);
        WriteI32(stream, line.enabled);
        char name[sizeof line.name] = {};
        std::strncpy(name, line.name, sizeof name - 1);
        stream.write(name, sizeof name);
        WriteI32(stream, line.targetNumber);
        WriteI32(stream, line.targetKind);
        WriteI32(stream, line.andFollowing);
        WriteI32(stream, line.style);
        WriteF64(stream, line.offset);
    }
    for (int32_t style : styles)
        WriteI32(stream, style);
    WriteU32(stream, flags[1]);
    part.write(stream);
    WriteU32(stream, flags[0]);
    WriteF64(stream, girdleIncrease);
    WriteF64(stream, culetIncrease);
}

const TEMPLATE_LINE_KIND* TemplateLineKinds(int targetKind, int& count)
{
    // count is set on every path, so a caller's loop runs zero times over the null table.
    switch (targetKind) {
    case 0: count = static_cast<int>(std::size(kDiamondKinds)); return kDiamondKinds;
    case 1: count = static_cast<int>(std::size(kLayerKinds)); return kLayerKinds;
    case 2: count = static_cast<int>(std::size(kBoundKinds)); return kBoundKinds;
    default: count = 0; return nullptr;
    }
}

const TEMPLATE_LINE_KIND* FindTemplateLineKind(int code)
{
    return FindKindBy(&TEMPLATE_LINE_KIND::code, code);
}

bool IsDrawLineTemplate(const OBJECT* object) { return object && object->getType() == DRAW_LINE_TEMPLATE_CODE; }
