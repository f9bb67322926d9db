// The draw-line template object: its type, style values and clone.

#include "Device/DrawLineTemplate.h"
#include "PrintCapture.h"
#include "document/MemoryStream.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <memory>

namespace draw_line_template_test {

TEST(DrawLineTemplate, ANewTemplateIsEmptyAndOfItsType)
{
    DRAW_LINE_TEMPLATE t;
    EXPECT_EQ(t.getType(), 6359);
    EXPECT_TRUE(IsDrawLineTemplate(&t));
    EXPECT_FALSE(IsDrawLineTemplate(nullptr));
    NAMED_OBJECT other("x");
    EXPECT_FALSE(IsDrawLineTemplate(&other));
    EXPECT_EQ(t.getName(), nullptr);
    EXPECT_EQ(t.flags[0] | t.flags[1], 0u);
    for (int32_t s : t.styles)
        EXPECT_EQ(s, 0);
    EXPECT_EQ(t.girdleIncrease, 0);
    EXPECT_EQ(t.culetIncrease, 0);
    EXPECT_TRUE(t.lines.empty());
}

TEST(DrawLineTemplate, StyleValuesAreThoseOfIdsFortyToSeventySeven)
{
    DRAW_LINE_TEMPLATE t;
    for (int id : {39, 78, 0, -1, 1000})
        EXPECT_EQ(t.styleValue(id), nullptr) << id;
    EXPECT_EQ(t.styleValue(40), &t.styles[0]);
    EXPECT_EQ(t.styleValue(77), &t.styles[DRAW_LINE_TEMPLATE_STYLES - 1]);
    EXPECT_EQ(t.styleValue(77), &t.styles.back());
}

TEST(DrawLineTemplate, ACloneIsAnIndependentCopy)
{
    DRAW_LINE_TEMPLATE t;
    t.setName("Round");
    t.flags[0] = 0x8000000Cu;
    t.flags[1] = 0x21u;
    *t.styleValue(41) = 3;
    *t.styleValue(77) = 4;
    t.girdleIncrease = 0.25;
    t.culetIncrease = -0.5;
    for (int i = 0; i < 3; ++i) {
        t.lines.emplace_back();
        std::memset(static_cast<void*>(&t.lines.back()), 'a' + i, DRAW_LINE_TEMPLATE_LINE_BYTES);
    }
    std::unique_ptr<DRAW_LINE_TEMPLATE> copy(t.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getType(), DRAW_LINE_TEMPLATE_CODE);
    EXPECT_STREQ(copy->getName(), "Round");
    EXPECT_NE(copy->getName(), t.getName());
    EXPECT_EQ(copy->flags[0], t.flags[0]);
    EXPECT_EQ(copy->flags[1], t.flags[1]);
    EXPECT_EQ(copy->styles, t.styles);
    EXPECT_EQ(copy->girdleIncrease, 0.25);
    EXPECT_EQ(copy->culetIncrease, -0.5);
    ASSERT_EQ(copy->lines.size(), t.lines.size());
    EXPECT_EQ(std::memcmp(copy->lines.data(), t.lines.data(), t.lines.size() * sizeof(TEMPLATE_LINE)), 0);

    copy->lines[1].name[0] = 'z';
    copy->lines.pop_back();
    copy->flags[0] = 0;
    *copy->styleValue(41) = 0;
    copy->setName("Oval");
    ASSERT_EQ(t.lines.size(), 3u);
    EXPECT_EQ(t.lines[1].name[0], 'b');
    EXPECT_EQ(t.flags[0], 0x8000000Cu);
    EXPECT_EQ(*t.styleValue(41), 3);
    EXPECT_STREQ(t.getName(), "Round");

    // An unnamed template clones unnamed.
    DRAW_LINE_TEMPLATE unnamed;
    std::unique_ptr<DRAW_LINE_TEMPLATE> bare(unnamed.clone());
    EXPECT_EQ(bare->getName(), nullptr);
}

// ---- stored record --------------------------------------------------------------------------

TEMPLATE_LINE Line(int kind, int target, int targetKind, double offset, const char* name)
{
    TEMPLATE_LINE line;
    line.enabled = 1;
    std::snprintf(line.name, sizeof line.name, "%s", name);
    line.targetNumber = target;
    line.targetKind = targetKind;
    line.kind = kind;
    line.style = 2;
    line.offset = offset;
    return line;
}

std::vector<uint8_t> Bytes(DRAW_LINE_TEMPLATE& t)
{
    MEMORY_STREAM out(64);
    t.write(out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// A record of the older generation with n sections: the n oldest sections
// of a current record under their own header.
std::vector<uint8_t> Older(DRAW_LINE_TEMPLATE& t, int n)
{
    const std::vector<uint8_t> full = Bytes(t);
    std::vector<int> sizes(6);
    for (int i = 0; i < 6; ++i)
        std::memcpy(&sizes[i], full.data() + 4 + 4 * i, 4);  // newest first
    int tail = 0;
    for (int i = 6 - n; i < 6; ++i)
        tail += sizes[i];
    MEMORY_STREAM out(64);
    std::vector<int> oldest(sizes.rbegin(), sizes.rbegin() + n);  // oldest first
    out.writeSectionSizes(n, oldest.data());
    out.write(full.data() + full.size() - tail, tail);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

void ReadInto(DRAW_LINE_TEMPLATE& t, const std::vector<uint8_t>& bytes)
{
    MEMORY_STREAM in(bytes.size());
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    t.read(in);
}

DRAW_LINE_TEMPLATE* Sample()
{
    auto* t = new DRAW_LINE_TEMPLATE();
    t->setName("Oval set");
    t->flags[0] = (1u << 3) | (1u << 0) | (1u << 16);  // table and culet form of diamond 1, medium line of layer 1
    t->flags[1] = 1u << 8;                              // girdle plane (crown) of the other diamonds
    *t->styleValue(44) = 4;
    *t->styleValue(72) = 1;
    t->girdleIncrease = 0.125;
    t->culetIncrease = -0.25;
    t->lines = {Line(95, 0, 0, 0.5, "Table"), Line(99, 0, 0, 0, "Curve"), Line(100, 1, 0, 0, "Curve 2"),
                Line(93, 0, 0, 0.75, "Girdle"), Line(112, 0, 2, -1, "Bound")};
    return t;
}

TEST(DrawLineTemplateRecord, WriteThenReadGivesTheSameBytes)
{
    std::unique_ptr<DRAW_LINE_TEMPLATE> t(Sample());
    const std::vector<uint8_t> bytes = Bytes(*t);
    MEMORY_STREAM probe(8);
    const int m = probe.sizeofString("Oval set") + 8;
    ASSERT_EQ(bytes.size(), 28u + m + 180 + 112 * 5);
    EXPECT_EQ(t->getSize(probe), static_cast<int>(bytes.size()));
    const uint32_t header[7] = {(6u << 16) + 0x3256, 0, 0, 4 + 112 * 5, 152, 4, static_cast<uint32_t>(m + 20)};
    EXPECT_EQ(std::memcmp(bytes.data(), header, sizeof header), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 28 + 560 + 4 + 152 + 4, "OM02", 4), 0);

    DRAW_LINE_TEMPLATE back;
    ReadInto(back, bytes);
    EXPECT_EQ(Bytes(back), bytes);
    EXPECT_STREQ(back.getName(), "Oval set");
    EXPECT_EQ(back.flags[0], t->flags[0]);
    EXPECT_EQ(back.flags[1], t->flags[1]);
    EXPECT_EQ(back.styles, t->styles);
    EXPECT_EQ(back.culetIncrease, -0.25);
    ASSERT_EQ(back.lines.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(back.lines[i].number, i);
        EXPECT_EQ(back.lines[i].size, 0u);
        EXPECT_EQ(back.lines[i].kind, t->lines[i].kind);
        EXPECT_STREQ(back.lines[i].name, t->lines[i].name);
        EXPECT_EQ(back.lines[i].offset, t->lines[i].offset);
        EXPECT_EQ(back.lines[i].targetKind, t->lines[i].targetKind);
    }
    DRAW_LINE_TEMPLATE again;
    ReadInto(again, Bytes(back));
    EXPECT_EQ(Bytes(again), bytes);
}

TEST(DrawLineTemplateRecord, OlderGenerationsAreUpgraded)
{
    std::unique_ptr<DRAW_LINE_TEMPLATE> t(Sample());
    struct CASE {
        int sections;
        int kinds[5];
        double offsets[5];
    };
    // Lines: table 0.5, curve (crown) on 0, curve (pavilion) on 1, girdle form 0.75, bound -1.
    const CASE cases[] = {
        {6, {95, 99, 100, 93, 112}, {0.5, 0, 0, 0.75, -1}},
        {5, {95, 99, 100, 93, 112}, {-0.5, 0, 0, 0, -1}},
        {4, {95, 106, 100, 93, 112}, {-0.5, 0, 0, 0, -1}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.sections);
        DRAW_LINE_TEMPLATE back;
        ReadInto(back, c.sections == 6 ? Bytes(*t) : Older(*t, c.sections));
        ASSERT_EQ(back.lines.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(back.lines[i].kind, c.kinds[i]);
            EXPECT_EQ(back.lines[i].offset, c.offsets[i]);
        }
        EXPECT_STREQ(back.getName(), "Oval set");
    }

    // Without a line section the flags build the lines, in row order.
    DRAW_LINE_TEMPLATE flagsOnly;
    ReadInto(flagsOnly, Older(*t, 3));
    struct EXPECTED {
        int kind, target, targetKind, andFollowing, style;
    };
    const EXPECTED rows[] = {{95, 0, 0, 0, 4}, {91, 0, 0, 0, 0}, {98, 3, 0, 1, 0}, {108, 0, 1, 0, 1}};
    ASSERT_EQ(flagsOnly.lines.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const TEMPLATE_LINE& line = flagsOnly.lines[i];
        EXPECT_EQ(line.kind, rows[i].kind) << i;
        EXPECT_EQ(line.targetNumber, rows[i].target) << i;
        EXPECT_EQ(line.targetKind, rows[i].targetKind) << i;
        EXPECT_EQ(line.andFollowing, rows[i].andFollowing) << i;
        EXPECT_EQ(line.style, rows[i].style) << i;
        EXPECT_EQ(line.number, static_cast<int>(i));
        EXPECT_EQ(line.enabled, 1);
        EXPECT_EQ(line.offset, 0);
        EXPECT_EQ(std::string(line.name), "Line #" + std::to_string(i + 1));
    }
    DRAW_LINE_TEMPLATE two;
    ReadInto(two, Older(*t, 2));  // no style block: the styles stay 0
    ASSERT_EQ(two.lines.size(), 4u);
    EXPECT_EQ(two.lines[0].style, 0);
}

TEST(DrawLineTemplateRecord, ATruncatedOrGarbledRecordChangesNothing)
{
    std::unique_ptr<DRAW_LINE_TEMPLATE> t(Sample());
    const std::vector<uint8_t> bytes = Bytes(*t);
    std::unique_ptr<DRAW_LINE_TEMPLATE> target(Sample());
    target->setName("Kept");
    const std::vector<uint8_t> before = Bytes(*target);
    std::vector<std::vector<uint8_t>> bad;
    for (size_t n = 0; n < bytes.size(); n += 7)
        bad.emplace_back(bytes.begin(), bytes.begin() + n);
    std::vector<uint8_t> hugeCount = bytes;
    hugeCount[28] = 0xFF, hugeCount[29] = 0xFF, hugeCount[30] = 0xFF, hugeCount[31] = 0x7F;
    bad.push_back(hugeCount);
    std::vector<uint8_t> badMark = bytes;
    badMark[0] ^= 0x55;
    bad.push_back(badMark);
    for (const std::vector<uint8_t>& b : bad) {
        SCOPED_TRACE(b.size());
        try {
            ReadInto(*target, b);
            ADD_FAILURE() << "read succeeded";
        } catch (const _ErrorState& e) {
            EXPECT_EQ(e.code, ERROR_STREAM);
        }
        EXPECT_EQ(Bytes(*target), before);
    }
}

TEST(DrawLineTemplateRecord, ALineOfAnUnknownKindIsDroppedWithAMessage)
{
    std::unique_ptr<DRAW_LINE_TEMPLATE> t(Sample());
    std::vector<uint8_t> bytes = Bytes(*t);
    bytes[28 + 4 + 112] = 77;  // the second line's stored kind
    vt_test::CapturedPrint().clear();
    const PRINT_FUNCTION old = GetErrorPrintFunction();
    SetErrorPrintFunction(&vt_test::CapturePrint);
    DRAW_LINE_TEMPLATE back;
    ReadInto(back, bytes);
    SetErrorPrintFunction(old);
    ASSERT_EQ(back.lines.size(), 4u);
    const int numbers[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back.lines[i].number, numbers[i]);
    EXPECT_EQ(vt_test::CapturedPrint(), "Draw line template 'Oval set': line of unknown kind 77 dropped.\n");
}

TEST(DrawLineTemplateRecord, KindTablesFollowTheEditorsOrder)
{
    int count = 0;
    const TEMPLATE_LINE_KIND* diamond = TemplateLineKinds(0, count);
    const int order[] = {91, 92, 95, 93, 94, 96, 97, 98, 100, 99, 106, 107};
    ASSERT_EQ(count, 12);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(diamond[i].code, order[i]);
    EXPECT_EQ(TemplateLineKinds(1, count)[3].code, 111);
    EXPECT_EQ(count, 4);
    EXPECT_STREQ(TemplateLineKinds(2, count)[0].name, "Medium line");
    EXPECT_EQ(TemplateLineKinds(3, count), nullptr);
    EXPECT_EQ(count, 0);
    ASSERT_NE(FindTemplateLineKind(112), nullptr);
    EXPECT_EQ(FindTemplateLineKind(112)->storedNumber, 22);
    EXPECT_EQ(FindTemplateLineKind(101), nullptr);
    const int* styles = FindTemplateLineKind(93)->styles;
    EXPECT_EQ(styles[3], 3);
    EXPECT_EQ(styles[4], -1);
}

TEST(DrawLineTemplateRecord, ValueEightyThreeCopiesTheFieldsTheSizeCovers)
{
    std::unique_ptr<DRAW_LINE_TEMPLATE> t(Sample());
    COUNTED_CALLBACK_LIST* values = t->runtimeObject();
    TEMPLATE_LINE rec;
    std::memset(static_cast<void*>(&rec), 0x5A, sizeof rec);
    rec.size = 96;
    rec.number = 4;
    ASSERT_EQ(values->getValue(83, PROPERTY_POINTER, &rec), 0);
    EXPECT_EQ(rec.enabled, 1);
    EXPECT_STREQ(rec.name, "Bound");
    EXPECT_EQ(rec.targetNumber, 0);
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&rec);
    for (size_t i = 96; i < sizeof rec; ++i)
        EXPECT_EQ(raw[i], 0x5A) << i;
    TEMPLATE_LINE full;
    full.size = sizeof full;
    full.number = 4;
    ASSERT_EQ(values->getValue(83, PROPERTY_POINTER, &full), 0);
    EXPECT_EQ(full.kind, 112);
    EXPECT_EQ(full.targetKind, 2);
    EXPECT_EQ(full.offset, -1);
    EXPECT_EQ(full.size, sizeof full);
    EXPECT_EQ(full.number, 4);
    // Refusals: another type, a short record, an index outside the list.
    EXPECT_EQ(values->getValue(83, PROPERTY_INT, &full), 1);
    for (const std::pair<uint32_t, int32_t>& bad : {std::pair<uint32_t, int32_t>{4, 0}, {120, 5}, {120, -1}}) {
        full.size = bad.first;
        full.number = bad.second;
        EXPECT_EQ(values->getValue(83, PROPERTY_POINTER, &full), 1);
    }
    values->release();
}

void RecordNotice(void* data, int a, int b)
{
    static_cast<std::vector<std::pair<int, int>>*>(data)->push_back({a, b});
}

std::vector<std::string> LineNames(const DRAW_LINE_TEMPLATE& t)
{
    std::vector<std::string> names;
    for (const TEMPLATE_LINE& line : t.lines)
        names.push_back(line.name);
    return names;
}

TEST(DrawLineTemplateRecord, TheLineListIsEditedThroughItsValues)
{
    std::unique_ptr<DRAW_LINE_TEMPLATE> t(Sample());
    COUNTED_CALLBACK_LIST* values = t->runtimeObject();
    std::vector<std::pair<int, int>> notices;
    values->advise(&RecordNotice, &notices);
    TEMPLATE_LINE rec;
    rec.size = 8;

    // 85 on the third of five exchanges lines 1 and 3; 84, 86, 87 likewise.
    struct MOVE {
        int id, index;
        std::vector<std::string> after;
    };
    const MOVE moves[] = {
        {85, 2, {"Curve 2", "Curve", "Table", "Girdle", "Bound"}},
        {84, 1, {"Curve", "Curve 2", "Table", "Girdle", "Bound"}},
        {86, 3, {"Curve", "Curve 2", "Table", "Bound", "Girdle"}},
        {87, 0, {"Girdle", "Curve 2", "Table", "Bound", "Curve"}},
    };
    for (const MOVE& m : moves) {
        notices.clear();
        rec.number = m.index;
        ASSERT_EQ(values->setValue(m.id, PROPERTY_POINTER, &rec), 0) << m.id;
        EXPECT_EQ(LineNames(*t), m.after) << m.id;
        EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{{90, 2}, {m.id, 2}}));
        EXPECT_EQ(rec.number, m.index);
    }
    // Every refusal answers 1 and changes nothing.
    const std::vector<uint8_t> before = Bytes(*t);
    notices.clear();
    struct REFUSAL {
        int id, type;
        uint32_t size;
        int32_t index;
    };
    const REFUSAL refusals[] = {{84, PROPERTY_POINTER, 8, 0},  {86, PROPERTY_POINTER, 8, 4}, {85, PROPERTY_POINTER, 4, 2},
                                {89, PROPERTY_POINTER, 8, 5},  {89, PROPERTY_INT, 8, 0},     {83, PROPERTY_POINTER, 8, -1},
                                {82, PROPERTY_POINTER, 8, 0},  {80, PROPERTY_POINTER, 8, 0}, {81, PROPERTY_POINTER, 8, 0}};
    for (const REFUSAL& r : refusals) {
        rec.size = r.size;
        rec.number = r.index;
        EXPECT_EQ(values->setValue(r.id, r.type, &rec), 1) << r.id << " " << r.index;
    }
    TEMPLATE_LINE bad;
    bad.size = sizeof bad;
    bad.number = 0;
    bad.targetNumber = -1;
    EXPECT_EQ(values->setValue(83, PROPERTY_POINTER, &bad), 1);
    bad.targetNumber = 0;
    bad.targetKind = 3;
    EXPECT_EQ(values->setValue(83, PROPERTY_POINTER, &bad), 1);
    EXPECT_EQ(Bytes(*t), before);
    EXPECT_TRUE(notices.empty());

    // 88 with index 1000 appends with number 1000 and answers the index.
    TEMPLATE_LINE added;
    added.size = 8;
    added.number = 1000;
    ASSERT_EQ(values->setValue(88, PROPERTY_POINTER, &added), 0);
    ASSERT_EQ(t->lines.size(), 6u);
    EXPECT_EQ(added.number, 5);
    const TEMPLATE_LINE& fresh = t->lines.back();
    EXPECT_EQ(fresh.number, 1000);
    EXPECT_STREQ(fresh.name, "Line #6");
    EXPECT_EQ(fresh.kind, 95);
    EXPECT_EQ(fresh.andFollowing, 1);
    EXPECT_EQ(fresh.enabled, 1);

    // Diamond to layer with kind 98 in the same call stores 108; kind 91
    // keeps style 1 and turns 2 into 0.
    TEMPLATE_LINE change;
    change.size = sizeof change;
    change.number = 5;
    ASSERT_EQ(values->getValue(83, PROPERTY_POINTER, &change), 0);
    change.targetKind = 1;
    change.kind = 98;
    std::snprintf(change.name, sizeof change.name, "%s", "Layer line");
    ASSERT_EQ(values->setValue(83, PROPERTY_POINTER, &change), 0);
    EXPECT_EQ(t->lines[5].kind, 108);
    EXPECT_STREQ(t->lines[5].name, "Layer line");
    EXPECT_EQ(t->lines[5].number, 1000);
    for (const std::pair<int, int>& styles : {std::pair<int, int>{1, 1}, {2, 0}}) {
        TEMPLATE_LINE culet;
        culet.size = sizeof culet;
        culet.number = 1;  // "Curve 2": a diamond line of kind 100
        ASSERT_EQ(values->getValue(83, PROPERTY_POINTER, &culet), 0);
        culet.kind = 91;
        culet.style = styles.first;
        ASSERT_EQ(values->setValue(83, PROPERTY_POINTER, &culet), 0);
        EXPECT_EQ(t->lines[1].style, styles.second);
        t->lines[1].kind = 100;
    }
    // 89 removes, announcing the list change first.
    notices.clear();
    rec.size = 8;
    rec.number = 0;
    ASSERT_EQ(values->setValue(89, PROPERTY_POINTER, &rec), 0);
    EXPECT_EQ(t->lines.size(), 5u);
    EXPECT_STREQ(t->lines[0].name, "Curve 2");
    EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{{90, 2}, {89, 2}}));
    values->unadvise(&RecordNotice, &notices);
    values->release();
}

// Flag ids land on the form table's bits, so a template set by id builds
// the same lines from an older record's flags as the form reader sees.
TEST(DrawLineTemplateValues, FlagIdsUseTheFormTableBits)
{
    DRAW_LINE_TEMPLATE t;
    COUNTED_CALLBACK_LIST* values = t.runtimeObject();
    const struct {
        int id, word, bit;
    } cases[] = {{2, 0, 0}, {5, 0, 22}, {6, 0, 3}, {7, 0, 26}, {15, 1, 0}, {33, 1, 8}, {35, 0, 17}, {39, 0, 21}};
    const int on = 1, off = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        t.flags[0] = t.flags[1] = 0;
        ASSERT_EQ(values->setValue(c.id, PROPERTY_INT, &on), 0);
        EXPECT_EQ(t.flags[c.word], 1u << c.bit);
        EXPECT_EQ(t.flags[1 - c.word], 0u);
        int got = 0;
        ASSERT_EQ(values->getValue(c.id, PROPERTY_INT, &got), 0);
        EXPECT_EQ(got, 1);
        ASSERT_EQ(values->setValue(c.id, PROPERTY_INT, &off), 0);
        EXPECT_EQ(t.flags[c.word], 0u);
    }
    t.flags[0] = t.flags[1] = 0;
    for (int id : {2, 14, 35})  // diamond 1 culet form, diamond 2 table, layer 1 both lines
        ASSERT_EQ(values->setValue(id, PROPERTY_INT, &on), 0);
    DRAW_LINE_TEMPLATE back;
    ReadInto(back, Older(t, 3));
    ASSERT_EQ(back.lines.size(), 3u);
    EXPECT_EQ(back.lines[0].kind, 91);
    EXPECT_EQ(back.lines[1].kind, 95);
    EXPECT_EQ(back.lines[1].targetNumber, 1);
    EXPECT_EQ(back.lines[2].kind, 109);
    values->release();
}

TEST(DrawLineTemplateValues, ListAndDescribe)
{
    DRAW_LINE_TEMPLATE t;
    COUNTED_CALLBACK_LIST* values = t.runtimeObject();
    int ids[40] = {};
    int count = 40;
    ASSERT_EQ(values->listIds(ids, &count), 0);
    ASSERT_EQ(count, 28);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[15], 26);
    EXPECT_EQ(ids[27], 79);
    ids[3] = -7;
    count = 3;
    ASSERT_EQ(values->listIds(ids, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ids[2], 4);
    EXPECT_EQ(ids[3], -7);  // nothing past the caller's count

    const struct {
        int id;
        const char* text;
        int type, editKind, extra;
    } described[] = {{2, "Culet form for Diamond1", PROPERTY_BOOL, 1, 0},
                     {13, "Girdle form (pav) for Diamond2", PROPERTY_BOOL, 1, 0},
                     {22, "Table plane for Diamond3", PROPERTY_BOOL, 1, 0},
                     {39, "Both Plane3", PROPERTY_BOOL, 1, 0},
                     {78, "Girdle form increase", PROPERTY_FLOAT, 3, 3},
                     {79, "Culet form increase", PROPERTY_FLOAT, 3, 3}};
    for (const auto& d : described) {
        SCOPED_TRACE(d.id);
        PROPERTY_DESCRIPTOR out;
        ASSERT_EQ(values->describe(d.id, 1, &out), 0);
        EXPECT_EQ(out.id, d.id);
        EXPECT_STREQ(out.name, d.text);
        EXPECT_EQ(out.type, d.type);
        EXPECT_EQ(out.editKind, d.editKind);
        EXPECT_EQ(out.extra, d.extra);
    }
    PROPERTY_DESCRIPTOR out;
    for (int id : {7, 26, 30, 40, 80, 83})
        EXPECT_EQ(values->describe(id, 1, &out), 1) << id;
    EXPECT_EQ(values->describe(2, 2, &out), 1);
    EXPECT_EQ(out.name, nullptr);
    values->release();
}

}  // namespace draw_line_template_test
