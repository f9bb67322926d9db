/*
 * Turns the numbered values of a PARAMETER_SOURCE into a record of sections and back, guided by
 * fixed tables of ids. Each group of ids is stored as a bit mask followed by the values whose bits
 * are set, so an id's place in its table decides its bit. ValueWriter walks the tables once to
 * measure and again to emit, because the section sizes stand ahead of the bodies; ValueReader
 * walks the same tables and hands the values to the source's setters. Single lists use the same
 * two classes without a section header, and PARAMETER_BAG_SOURCE lets a PARAMETER_BAG act as the
 * source for them.
 */
#include "document/OptimiserParameterTables.h"

#include "Geometry/numeric/streams/RecordBytes.h"
#include "document/ParameterBag.h"
#include "document/RecordInput.h"
#include "document/SectionHeaderWord.h"
#include "mainlib/Stream.h"

#include <cstring>
#include <string>
#include <vector>

PARAMETER_SOURCE::~PARAMETER_SOURCE() = default;

namespace {

// The id lists. Plain lists end with PARAMETER_ID_END, range lists with a
// range of count 0. A position is a bit of the stored mask: the lists are
// part of the format.
constexpr int kListEnd = PARAMETER_ID_END;
// A retired entry holds its place so that later ids keep their bits. The writer never sets its bit
// in a plain list, and the reader consumes a value found there without handing it on.
constexpr int kRetired = PARAMETER_ID_RETIRED;

// A run of consecutive ids, first to first + count - 1, that gets a mask of its own: {4, 22}
// covers ids 22 to 25 as bits 0 to 3.
struct IdRange {
    int count;
    int first;
};

// Id 5 is bit 0 and id 129 is bit 10, since the two retired entries occupy bits 8 and 9. Removing
// those would shift every id from 129 on by two bits and misread existing records.
constexpr int kT1a[] = {5,    9,    10,   11,   41,   42,   43,   6,    kRetired, kRetired, 129,
                        130,  131,  553,  554,  555,  1049, 1050, 1051, 1053,     1054,     1055,
                        1057, 1058, 1059, 1157, 1158, 1159, 4087, 4088, 4089,     kListEnd};
constexpr int kT1b[] = {4094, 4095, 4096, 4102, 4103, 4104, 477,  478,  479,  53,   54,
                        55,   16,   17,   4124, 4122, 4123, 4120, 4118, 4119, 4116, 4114,
                        4115, 12,   13,   44,   56,   132,  4121, 480,  556,  kListEnd};
constexpr int kT1c[] = {1052, 1056, 1060, 1137, 1138, 1139, 1140, 1141, 1142, 1149, 1150,
                        1151, 1152, 1160, 4097, 4105, 4117, 4129, 4130, 4131, 4132, 4133,
                        4134, 4136, 4137, 4138, 4139, 465,  466,  467,  468,  kListEnd};
constexpr int kT1d[] = {4125, 4135, 4141, 4144, 4145, 4146, 4147, 4140, 14,   18,   19,
                        20,   21,   4150, 4151, 4152, 4153, 4154, 4155, 4156, 4157, 4158,
                        4159, 4160, 4161, 4162, 4163, 4164, 4165, 4166, 4167, kListEnd};
// A retired range still needs a count other than 0, because a count of 0 ends the list and would
// cut off the ranges after it.
constexpr IdRange kR1[] = {{4, 22},    {4, 1145},  {4, 1153},  {8, 33},    {8, kRetired}, {8, 121},   {8, 133},
                           {8, 457},   {8, 545},   {8, 557},   {8, 1017},  {8, 1025},     {16, 1033}, {4, 4090},
                           {4, 4098},  {8, 469},   {8, 45},    {20, 81},   {20, 101},     {20, 253},  {20, 273},
                           {20, 293},  {16, 313},  {20, 505},  {20, 525},  {20, 625},     {20, 645},  {20, 665},
                           {16, 685},  {12, 789},  {12, 801},  {0, 0}};
// The retired ranges here sit at positions 26 and 28. Each is still written, as an empty id mask
// of 4 bytes, so that the ranges around them stay in step.
constexpr IdRange kR2[] = {{12, 813},  {8, 825},   {8, 1105},  {8, 1113},  {16, 1121}, {8, 4106},     {20, 417},
                           {20, 437},  {12, 1061}, {12, 1073}, {20, 1085}, {8, 141},   {8, 149},      {8, 157},
                           {16, 329},  {16, 345},  {16, 361},  {8, 565},   {8, 573},   {8, 581},      {16, 701},
                           {16, 717},  {16, 733},  {8, 833},   {8, 841},   {8, 849},   {1, kRetired}, {8, 241},
                           {1, kRetired}, {8, 613}, {28, 881}, {0, 0}};
constexpr int kDA1[] = {4562, 4561, 4560, 4565, 4566, 4567, 4568, 4569, 4570, 4571, 4572,
                        4563, 4564, 4573, 4574, 4575, 4582, 4583, 4584, 4585, 4586, 4587,
                        4588, 4589, 4590, 4591, 4592, 4593, 4594, 4595, 4596, kListEnd};
constexpr int kI1[] = {4527, 4528, 4529, 4531, 4534, 4535, 4532, 4536, kListEnd};
constexpr int kIA1[] = {4671, 4672, 4673, 4674, 4675, 4676, 4677, 4678, 4679, 4680, 4681, 4682,
                        4683, 4684, 4685, 4686, 4687, 4691, 4692, 4693, 4694, 4695, 4696, 4697, kListEnd};
constexpr int kS1[] = {4699, 4700, 4701, 4702, 4703, 4704, kListEnd};
constexpr int kDA2[] = {4597, 4576, 4577, 4578, 4579, 4580, 4581, 4598, 4599, 4600, 4601,
                        4602, 4603, 4604, 4605, 4606, 4607, 4608, 4609, 4610, 4611, 4612,
                        4613, 4614, 4615, 4616, 4617, 4620, 4621, 4622, 4623, kListEnd};
constexpr int kD5[] = {4168, 4169, 4170, 4324, 4325, 1143, 1144, 4171, 4172, 4173, 4174,
                       4175, 4176, 4177, 4178, 4179, 4180, 4181, 4182, 4326, 4339, 15,
                       4316, 4317, 4318, 4319, 4320, 4321, 4322, 4323, kListEnd};
// {31, 1164} is the longest range in these tables. A range must not exceed 32 ids, the width of
// its mask and of the value buffer the writer fills.
constexpr IdRange kR6[] = {{28, 909},  {24, 217},  {4, 249},   {24, 589},  {4, 621},   {20, 377},  {20, 397},
                           {20, 749},  {20, 769},  {24, 857},  {31, 1164}, {20, 3687}, {20, 3707}, {20, 3767},
                           {20, 3787}, {20, 3807}, {20, 3867}, {20, 3887}, {20, 3907}, {20, 3967}, {20, 3987},
                           {20, 4007}, {20, 4067}, {20, 3727}, {20, 3747}, {20, 3827}, {20, 3847}, {20, 3927},
                           {20, 3947}, {20, 4027}, {20, 4047}, {0, 0}};
constexpr IdRange kR7a[] = {{24, 1195}, {16, 1219}, {24, 1235}, {16, 1259}, {24, 1275}, {16, 1299}, {24, 1315},
                            {16, 1339}, {24, 1355}, {16, 1379}, {24, 1395}, {16, 1419}, {24, 1435}, {16, 1459},
                            {24, 1475}, {16, 1499}, {24, 1515}, {16, 1539}, {24, 1555}, {16, 1579}, {24, 1731},
                            {16, 1755}, {24, 1771}, {16, 1795}, {24, 1811}, {16, 1835}, {24, 1851}, {16, 1875},
                            {24, 1891}, {16, 1915}, {12, 4327}, {0, 0}};
constexpr IdRange kR7b[] = {{24, 1931}, {16, 1955}, {24, 1971}, {16, 1995}, {24, 2011}, {16, 2035}, {24, 2051},
                            {16, 2075}, {24, 2091}, {16, 2115}, {24, 1595}, {20, 1619}, {24, 1639}, {24, 1663},
                            {20, 1687}, {24, 1707}, {24, 2131}, {20, 2155}, {24, 2175}, {24, 2199}, {20, 2223},
                            {24, 2243}, {24, 2267}, {20, 2291}, {24, 2311}, {24, 2335}, {20, 2359}, {24, 2379},
                            {24, 2403}, {20, 2427}, {24, 2447}, {0, 0}};
constexpr IdRange kR8[] = {{20, 937},  {20, 957},  {20, 977},  {20, 997},  {16, 4340}, {16, 4356}, {3, 30},
                           {3, 1161},  {20, 4195}, {20, 4215}, {28, 2723}, {28, 2751}, {24, 2779}, {28, 2803},
                           {28, 2831}, {24, 2859}, {28, 3043}, {28, 3071}, {24, 3099}, {28, 3123}, {28, 3151},
                           {24, 3179}, {28, 3447}, {28, 3475}, {24, 3503}, {28, 3527}, {28, 3555}, {24, 3583},
                           {28, 3607}, {28, 3635}, {24, 3663}, {0, 0}};
// The ranges 30/4265 and 21/4265 overlap: those ids are stored twice.
constexpr IdRange kR9[] = {{26, 2471}, {26, 2497}, {28, 2643}, {28, 2671}, {24, 2699}, {28, 2883}, {28, 2911},
                           {24, 2939}, {28, 2963}, {28, 2991}, {24, 3019}, {28, 3203}, {12, 3231}, {24, 2575},
                           {20, 2599}, {24, 2619}, {26, 2523}, {26, 2549}, {30, 4235}, {30, 4265}, {21, 4265},
                           {24, 165},  {24, 193},  {24, 57},   {24, 481},  {0, 0}};
constexpr int kD10[] = {1,    2,    3,    4,    4530, 4142, 4143, 4148, 4149, 4508, 4509,
                        4510, 4511, 4512, 4513, 4514, 4520, 4521, 4522, 4523, 4524, 7,
                        8,    4537, 4538, 4539, 4540, 4541, 4542, 4543, 4544, kListEnd};
// The first range holds ids 26 to 29, which records of ten sections carry in the first range of
// section 1 instead.
constexpr IdRange kR11[] = {{4, 26},    {28, 4372}, {6, 4400},  {20, 4406},
                            {17, 4426}, {16, 4443}, {24, 4460}, {24, 4484}, {0, 0}};
constexpr int kDA12[] = {4618, 4619, 4624, 4625, 4626, 4627, 4628, 4629, 4630, 4631, 4632,
                         4633, 4634, 4635, 4636, 4637, 4638, 4639, 4640, 4641, 4642, 4643,
                         4644, 4645, 4646, 4647, 4648, 4649, 4650, 4651, 4652, kListEnd};
constexpr int kDA13[] = {4653, 4654, 4655, 4656, 4657, 4658, 4659, 4660,
                         4661, 4662, 4663, 4664, 4665, 4666, 4667, 4668, kListEnd};

// The number of usable positions is the array length less the end marker, so 32 elements give 31
// positions.
template <size_t N>
constexpr int Positions(const int (&)[N])
{
    return static_cast<int>(N) - 1;
}
template <size_t N>
constexpr int Positions(const IdRange (&)[N])
{
    return static_cast<int>(N) - 1;
}
// These checks pin the length of each table: an entry added or dropped stops the build. They do
// not notice two ids that change places, which would alter the format just as much.
static_assert(Positions(kT1a) == 31 && Positions(kT1b) == 31 && Positions(kT1c) == 31 && Positions(kT1d) == 31);
static_assert(Positions(kR1) == 31 && Positions(kR2) == 31 && Positions(kDA1) == 31);
static_assert(Positions(kI1) == 8 && Positions(kIA1) == 24 && Positions(kS1) == 6 && Positions(kDA2) == 31);
static_assert(Positions(kD5) == 30 && Positions(kR6) == 31 && Positions(kR7a) == 31 && Positions(kR7b) == 31);
static_assert(Positions(kR8) == 31 && Positions(kR9) == 25 && Positions(kD10) == 31 && Positions(kR11) == 8);
static_assert(Positions(kDA12) == 31 && Positions(kDA13) == 16);

enum class Kind { Doubles, Ints, Strings, DoubleArrays, IntArrays, Ranges };

// One mask with its values. Just one of the two pointers is set, and kind tells which: Ranges uses
// ranges, the other kinds use ids.
struct Group {
    Kind kind;
    const int* ids;         // plain groups
    const IdRange* ranges;  // range groups
};

constexpr Group Plain(Kind kind, const int* ids)
{
    return Group{kind, ids, nullptr};
}
constexpr Group Ranged(const IdRange* ranges)
{
    return Group{Kind::Ranges, nullptr, ranges};
}

struct Section {
    Group groups[7];
    // How many entries of groups are in use. The rest are zero-filled with null lists, so a loop
    // must stop at count and not at the array's end.
    int count;
};

// Sections 1 to 13, groups in stored order.
const Section kSections[PARAMETER_TABLE_SECTIONS] = {
    {{Plain(Kind::Doubles, kT1a), Plain(Kind::Doubles, kT1b), Plain(Kind::Doubles, kT1c),
      Plain(Kind::Doubles, kT1d), Ranged(kR1), Ranged(kR2), Plain(Kind::DoubleArrays, kDA1)},
     7},
    {{Plain(Kind::Ints, kI1), Plain(Kind::IntArrays, kIA1)}, 2},
    {{Plain(Kind::Strings, kS1)}, 1},
    {{Plain(Kind::DoubleArrays, kDA2)}, 1},
    {{Plain(Kind::Doubles, kD5)}, 1},
    {{Ranged(kR6)}, 1},
    {{Ranged(kR7a), Ranged(kR7b)}, 2},
    {{Ranged(kR8)}, 1},
    {{Ranged(kR9)}, 1},
    {{Plain(Kind::Doubles, kD10)}, 1},
    {{Ranged(kR11)}, 1},
    {{Plain(Kind::DoubleArrays, kDA12)}, 1},
    {{Plain(Kind::DoubleArrays, kDA13)}, 1},
};

// Records of exactly this many sections hold 8 ids in the first range of
// section 1.
constexpr int kWideFirstRangeSections = 10;
// With 8 ids the range that starts at 22 reaches 29 instead of 25, so bits 4 to 7 stand for ids 26
// to 29.
constexpr int kWideFirstRangeCount = 8;

// ---------------------------------------------------------------------------
// Writing.

// Sizes groups and sections of the source's values, and writes them when
// asked to emit.
class ValueWriter {
public:
    // The stream may be null as long as emit stays false in the calls that follow, since it is
    // touched only when emitting.
    ValueWriter(PARAMETER_SOURCE& source, STREAM* stream) : source_(source), stream_(stream) {}

    // Present: the bytes the value takes; 0 when absent.
    int value(Kind kind, int id, bool emit)
    {
        // A value that is held takes at least 4 bytes, even an empty text or array, so a result of
        // 0 can only mean absent and callers may use it as the presence test.
        switch (kind) {
        case Kind::Doubles: {
            double v = 0;
            if (!source_.getDouble(id, &v)) {
                return 0;
            }
            if (emit) {
                WriteF64(*stream_, v);
            }
            return 8;
        }
        case Kind::Ints: {
            int32_t v = 0;
            if (!source_.getInt(id, &v)) {
                return 0;
            }
            if (emit) {
                WriteI32(*stream_, v);
            }
            return 4;
        }
        case Kind::Strings: {
            const char* text = nullptr;
            if (!source_.getString(id, &text)) {
                return 0;
            }
            // A text that is held but null is stored like an empty one: a length of 0 and no
            // characters, 4 bytes in all. The terminating zero is neither counted nor written.
            const int length = text ? static_cast<int>(std::strlen(text)) : 0;
            if (emit) {
                WriteU32(*stream_, static_cast<uint32_t>(length));
                stream_->write(text, length);
            }
            return 4 + length;
        }
        case Kind::DoubleArrays: {
            int count = 0;
            const double* values = nullptr;
            const bool held = source_.getDoubleArray(id, &count, &values);
            return array(held, count, values, emit, [this](double v) { WriteF64(*stream_, v); });
        }
        case Kind::IntArrays: {
            int count = 0;
            const int32_t* values = nullptr;
            const bool held = source_.getIntArray(id, &count, &values);
            return array(held, count, values, emit, [this](int32_t v) { WriteI32(*stream_, v); });
        }
        // A range has no single value to measure; group sends these to ranges before value is
        // reached.
        case Kind::Ranges:
            break;
        }
        return 0;
    }

    // The group's bytes; with emit also written.
    int group(const Group& g, bool emit)
    {
        if (g.kind == Kind::Ranges) {
            return ranges(g.ranges, emit);
        }
        uint32_t mask = 0;
        int bytes = 4;
        // The mask has 32 bits, so the walk ends after 32 entries even if no end marker was met,
        // and ids beyond that are not stored.
        for (int i = 0; i < 32 && g.ids[i] != kListEnd; ++i) {
            if (g.ids[i] == kRetired) {
                continue;
            }
            // This pass only measures. The mask must be complete before the first value goes out,
            // because it precedes them in the stream.
            if (const int n = value(g.kind, g.ids[i], false)) {
                mask |= 1u << i;
                bytes += n;
            }
        }
        // The second walk follows the mask, but each value is fetched from the source again. The
        // source must therefore give the same answers throughout a write, or the bytes will not
        // match the mask and the sizes already announced.
        if (emit) {
            WriteU32(*stream_, mask);
            for (int i = 0; i < 32 && g.ids[i] != kListEnd; ++i) {
                if (mask & (1u << i)) {
                    value(g.kind, g.ids[i], true);
                }
            }
        }
        // An empty group still costs its 4-byte mask. Two doubles held give 4 + 8 + 8 = 20 bytes.
        return bytes;
    }

    int section(const Section& s, bool emit)
    {
        int bytes = 0;
        for (int i = 0; i < s.count; ++i) {
            bytes += group(s.groups[i], emit);
        }
        return bytes;
    }

private:
    // A u32 count and the elements; a null array counts 0.
    template <class T, class WRITE>
    int array(bool held, int count, const T* values, bool emit, WRITE writeOne)
    {
        if (!held) {
            return 0;
        }
        // A negative count, or a null array that claims elements, is stored as an empty array. The
        // id still counts as present, with a 4-byte count word.
        count = values && count > 0 ? count : 0;
        if (emit) {
            WriteU32(*stream_, static_cast<uint32_t>(count));
            for (int i = 0; i < count; ++i) {
                writeOne(values[i]);
            }
        }
        // Three doubles take 4 + 8 * 3 = 28 bytes, three ints 4 + 4 * 3 = 16.
        return 4 + static_cast<int>(sizeof(T)) * count;
    }

    // Writes a mask of the ranges, then for each range a mask of its ids and the doubles that are
    // held. Measuring and emitting share one walk here, since the values of a range are gathered
    // before its mask is written.
    int ranges(const IdRange* list, bool emit)
    {
        int n = 0;
        while (list[n].count != 0) {
            ++n;
        }
        if (emit) {
            // All the listed ranges are marked, including those without values: 8 ranges give
            // 0xFF. The case for 32 is separate because shifting a 32-bit value by 32 is
            // undefined.
            WriteU32(*stream_, n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1);
        }
        int bytes = 4;
        for (int r = 0; r < n; ++r) {
            uint32_t mask = 0;
            double values[32];
            int present = 0;
            if (list[r].first != kRetired) {
                for (int i = 0; i < list[r].count; ++i) {
                    // Values are packed without gaps while the mask records their places. For {4,
                    // 22} with only 22 and 24 held, the mask is 5 and values holds two doubles.
                    // When an id is absent, present does not move and the next one reuses the
                    // slot.
                    if (source_.getDouble(list[r].first + i, &values[present])) {
                        mask |= 1u << i;
                        ++present;
                    }
                }
            }
            // A range costs its mask even when nothing is held; the example with two doubles takes
            // 4 + 16 = 20 bytes.
            bytes += 4 + 8 * present;
            if (emit) {
                WriteU32(*stream_, mask);
                for (int i = 0; i < present; ++i) {
                    WriteF64(*stream_, values[i]);
                }
            }
        }
        return bytes;
    }

    PARAMETER_SOURCE& source_;
    STREAM* stream_;
};

// ---------------------------------------------------------------------------
// Reading.

class ValueReader {
public:
    // storedSections is the section count of the record being read. It matters only to the first
    // range group of section 1.
    ValueReader(PARAMETER_SOURCE& source, RECORD_INPUT& in, int storedSections)
        : source_(source), in_(in), storedSections_(storedSections)
    {
    }

    void plain(const Group& g)
    {
        uint32_t mask = in_.u32();
        // The position moves on for each bit, set or not, which keeps it equal to the bit number
        // until the end marker. Bits past the list then all meet the marker, so nothing beyond the
        // table is read.
        int position = 0;  // stays on the list's end once reached
        // Stops as soon as no set bits are left, so an empty mask reads nothing more.
        for (int bit = 0; bit < 32 && mask != 0; ++bit) {
            const int id = g.ids[position];
            if (id != kListEnd) {
                ++position;
            }
            if (!(mask & (1u << bit))) {
                continue;
            }
            mask &= ~(1u << bit);
            // A value at a retired or unlisted position is read all the same, with hand false.
            // Skipping the read would leave its bytes to be taken for the next value.
            value(g.kind, id, id != kListEnd && id != kRetired);
        }
    }

    void section(const Section& s, int number)
    {
        for (int i = 0; i < s.count; ++i) {
            const Group& g = s.groups[i];
            if (g.kind == Kind::Ranges) {
                // Index 4 of section 1 is its first range group, after four plain lists of
                // doubles. That is the one whose first range may be wider in a stored record.
                ranges(g.ranges, number == 1 && i == 4);
            } else {
                plain(g);
            }
        }
    }

private:
    void value(Kind kind, int id, bool hand)
    {
        switch (kind) {
        case Kind::Doubles: {
            const double v = in_.f64();
            if (hand) {
                source_.setDouble(id, v);
            }
            break;
        }
        case Kind::Ints: {
            const int32_t v = in_.i32();
            if (hand) {
                source_.setInt(id, v);
            }
            break;
        }
        case Kind::Strings: {
            // The text lives only until the end of this case, so a source that wants to keep it
            // must copy it in setString.
            const std::string text = in_.text();
            if (hand) {
                source_.setString(id, text.c_str());
            }
            break;
        }
        case Kind::DoubleArrays:
            array<double>(id, hand, [](const unsigned char* p) { return LoadLEDouble(p); },
                          [this](int i, const double* v, int n) { source_.setDoubleArray(i, v, n); });
            break;
        case Kind::IntArrays:
            array<int32_t>(id, hand, [](const unsigned char* p) { return static_cast<int32_t>(LoadLE32(p)); },
                           [this](int i, const int32_t* v, int n) { source_.setIntArray(i, v, n); });
            break;
        case Kind::Ranges:
            break;
        }
    }

    // A u32 count and the elements, read as they arrive; an empty array
    // is not handed on.
    template <class T, class DECODE, class SET>
    void array(int id, bool hand, DECODE decode, SET set)
    {
        // The elements sit in a local vector, and the pointer given to the setter is valid only
        // during that call. They are read in full even when hand is false, to stay in step with
        // the stream.
        std::vector<T> values;
        in_.items(values, in_.count(sizeof(T)), sizeof(T), decode);
        if (hand && !values.empty()) {
            set(id, values.data(), static_cast<int>(values.size()));
        }
    }

    void ranges(const IdRange* list, bool firstOfSectionOne)
    {
        int n = 0;
        while (list[n].count != 0) {
            ++n;
        }
        uint32_t mask = in_.u32();
        for (int r = 0; r < 32 && mask != 0; ++r) {
            mask &= ~(1u << r);
            uint32_t ids = in_.u32();
            // The bound is tested before the table is touched, since a stored mask may mark ranges
            // past its end. Their id masks and doubles are still consumed, with a count of 0 so
            // that none is handed on.
            const bool known = r < n && list[r].first != kRetired;
            int count = known ? list[r].count : 0;
            if (known && r == 0 && firstOfSectionOne && storedSections_ == kWideFirstRangeSections) {
                count = kWideFirstRangeCount;
            }
            for (int i = 0; i < 32 && ids != 0; ++i) {
                if (!(ids & (1u << i))) {
                    continue;
                }
                ids &= ~(1u << i);
                const double v = in_.f64();
                // Ids beyond the range's count are read and dropped. If the first range of section
                // 1 has mask 0x30, a record of ten sections sets ids 26 and 27, while with any
                // other section count both doubles are discarded.
                if (i < count) {
                    source_.setDouble(list[r].first + i, v);
                }
            }
        }
    }

    PARAMETER_SOURCE& source_;
    RECORD_INPUT& in_;
    int storedSections_;
};

}  // namespace

// Adds the length of the section size header to the measured groups. It uses the same code that
// write uses to emit, so the two agree as long as the source's answers do not change in between.
int OptimiserParameterTables::size(PARAMETER_SOURCE& source)
{
    ValueWriter sizes(source, nullptr);
    int bytes = STREAM::sectionSizesLength(PARAMETER_TABLE_SECTIONS);
    for (const Section& s : kSections) {
        bytes += sizes.section(s, false);
    }
    return bytes;
}

void OptimiserParameterTables::write(PARAMETER_SOURCE& source, STREAM& stream)
{
    ValueWriter writer(source, &stream);
    int sizes[PARAMETER_TABLE_SECTIONS];
    // All sizes are gathered first because they go out together, in ascending section order,
    // before any section body.
    for (int k = 0; k < PARAMETER_TABLE_SECTIONS; ++k) {
        sizes[k] = writer.section(kSections[k], false);
    }
    stream.writeSectionSizes(PARAMETER_TABLE_SECTIONS, sizes);
    // Bodies go out from the last section to the first, the reverse of their sizes. The loop in
    // read runs the same way, and the two must change together.
    for (int k = PARAMETER_TABLE_SECTIONS - 1; k >= 0; --k) {
        writer.section(kSections[k], true);
    }
}

void OptimiserParameterTables::read(PARAMETER_SOURCE& source, STREAM& stream)
{
    RECORD_INPUT in(stream);
    const uint32_t word = in.u32();
    // A first word that is not a section header ends the read with no setter called, so the source
    // keeps the values it had.
    if (!IsSectionHeaderWord(word)) {
        return;
    }
    int n = 0;
    const int stored = ReadSectionSizesAfterWord(in, word, PARAMETER_TABLE_SECTIONS, &n);
    ValueReader reader(source, in, stored);
    for (int k = PARAMETER_TABLE_SECTIONS; k >= 1; --k) {
        // Sections above n are passed over without reading: with n = 10 the loop skips 13, 12 and
        // 11, then reads 10 down to 1. No stored size is used here to reposition, so each section
        // must consume exactly its own bytes for the next to start correctly.
        if (n >= k) {
            reader.section(kSections[k - 1], k);
        }
    }
}

namespace {

Group ListGroup(PARAMETER_LIST_KIND kind, const int* ids)
{
    switch (kind) {
    case PARAMETER_LIST_KIND::DOUBLES:
        return Plain(Kind::Doubles, ids);
    case PARAMETER_LIST_KIND::INTS:
        return Plain(Kind::Ints, ids);
    case PARAMETER_LIST_KIND::PAIR_ARRAYS:
        return Plain(Kind::DoubleArrays, ids);
    case PARAMETER_LIST_KIND::INT_ARRAYS:
        // Int arrays leave the switch for the return below, which also gives the function a result
        // on each path.
        break;
    }
    return Plain(Kind::IntArrays, ids);
}

}  // namespace

int ParameterListSize(PARAMETER_LIST_KIND kind, const int* ids, PARAMETER_SOURCE& source)
{
    return ValueWriter(source, nullptr).group(ListGroup(kind, ids), false);
}

// Writes a bare mask and values, with no section header and no record of the kind or ids. For
// doubles 7 and 9 with only 9 held, that is mask 2 and one double, 12 bytes.
void WriteParameterList(PARAMETER_LIST_KIND kind, const int* ids, PARAMETER_SOURCE& source, STREAM& stream)
{
    ValueWriter(source, &stream).group(ListGroup(kind, ids), true);
}

// The kind and the id list must be the ones the data was written with, as nothing in the stream
// can reveal a mismatch.
void ReadParameterList(PARAMETER_LIST_KIND kind, const int* ids, PARAMETER_SOURCE& source, STREAM& stream)
{
    RECORD_INPUT in(stream);
    // The section count of 0 has no effect, because it is consulted only for ranges and these
    // lists are always plain.
    ValueReader(source, in, 0).plain(ListGroup(kind, ids));
}

// ---------------------------------------------------------------------------
// A bag as the source.

bool PARAMETER_BAG_SOURCE::array(int id, int* count, const void** values)
{
    PARAMETER_ARRAY a;
    // Arrays are not requested under their own id. The id travels inside the struct while the
    // request goes to ARRAY_REDIRECT_ID, and the bag fills in the data pointer and count.
    a.id = id;
    // The bag's getValue answers 0 for success, the opposite sense of the bool returned here. On
    // failure the caller's count and pointer are left as they were.
    if (bag_.getValue(ARRAY_REDIRECT_ID, PROPERTY_POINTER, &a) != 0) {
        return false;
    }
    *count = a.count;
    *values = a.data;
    return true;
}

void PARAMETER_BAG_SOURCE::setArray(int id, const void* values, int count)
{
    if (count <= 0) {
        return;
    }
    PARAMETER_ARRAY a;
    a.id = id;
    // PARAMETER_ARRAY serves both directions and its pointer is not const, hence the cast.
    a.data = const_cast<void*>(values);
    a.count = count;
    bag_.setValue(ARRAY_REDIRECT_ID, PROPERTY_POINTER, &a);
}

// Pair arrays hold 8 bytes an element; they travel as doubles bit for bit.
bool PARAMETER_BAG_SOURCE::getDoubleArray(int id, int* count, const double** values)
{
    return array(id, count, reinterpret_cast<const void**>(values));
}

bool PARAMETER_BAG_SOURCE::getIntArray(int id, int* count, const int32_t** values)
{
    // Takes the same path as pair arrays. Only the id is passed along, so nothing here checks that
    // its elements are really 4 bytes wide; the id lists must put each id under the right kind.
    return array(id, count, reinterpret_cast<const void**>(values));
}

bool PARAMETER_BAG_SOURCE::getString(int id, const char** text)
{
    // The caller's pointer variable is passed itself, and the bag stores the text's address in it.
    // No copy is made here.
    return bag_.getValue(id, PROPERTY_TEXT, text) == 0;
}

bool PARAMETER_BAG_SOURCE::getDouble(int id, double* value) { return bag_.getDouble(id, value); }

bool PARAMETER_BAG_SOURCE::getInt(int id, int32_t* value) { return bag_.getInt(id, value); }

void PARAMETER_BAG_SOURCE::setDoubleArray(int id, const double* values, int count)
{
    // The id is added to the bag before its data is set. For a count of 0 or less neither step
    // happens, as setArray returns early too, so an empty array leaves the bag unchanged.
    if (count > 0) {
        bag_.addPairArray(id);
    }
    setArray(id, values, count);
}

void PARAMETER_BAG_SOURCE::setIntArray(int id, const int32_t* values, int count)
{
    if (count > 0) {
        bag_.addIntArray(id);
    }
    setArray(id, values, count);
}

void PARAMETER_BAG_SOURCE::setString(int id, const char* text)
{
    bag_.addString(id);
    // The address of the pointer is passed, not the text itself, matching the form in which
    // getString receives it.
    bag_.setValue(id, PROPERTY_TEXT, &text);
}

// Unlike texts and arrays, doubles and ints are set directly, with no add call first.
void PARAMETER_BAG_SOURCE::setDouble(int id, double value) { bag_.setValue(id, PROPERTY_DOUBLE, &value); }

void PARAMETER_BAG_SOURCE::setInt(int id, int32_t value) { bag_.setValue(id, PROPERTY_INT, &value); }

namespace {

// The adapter exists only for this call, so the bag needs to live no longer than that. The two
// helpers below work the same way.
int BagListSize(PARAMETER_LIST_KIND kind, const int* ids, PARAMETER_BAG& bag)
{
    PARAMETER_BAG_SOURCE source(bag);
    return ParameterListSize(kind, ids, source);
}

void WriteBagList(PARAMETER_LIST_KIND kind, const int* ids, PARAMETER_BAG& bag, STREAM& stream)
{
    PARAMETER_BAG_SOURCE source(bag);
    WriteParameterList(kind, ids, source, stream);
}

void ReadBagList(PARAMETER_LIST_KIND kind, const int* ids, PARAMETER_BAG& bag, STREAM& stream)
{
    PARAMETER_BAG_SOURCE source(bag);
    ReadParameterList(kind, ids, source, stream);
}

}  // namespace

// These wrappers just fix the kind. Pair arrays are measured as arrays of doubles, 8 bytes an
// element, so two pairs take 4 + 16 = 20 bytes on top of the list's mask.
int DoubleListSize(const int* ids, PARAMETER_BAG& bag) { return BagListSize(PARAMETER_LIST_KIND::DOUBLES, ids, bag); }
int IntListSize(const int* ids, PARAMETER_BAG& bag) { return BagListSize(PARAMETER_LIST_KIND::INTS, ids, bag); }
int PairArrayListSize(const int* ids, PARAMETER_BAG& bag)
{
    return BagListSize(PARAMETER_LIST_KIND::PAIR_ARRAYS, ids, bag);
}
int IntArrayListSize(const int* ids, PARAMETER_BAG& bag)
{
    return BagListSize(PARAMETER_LIST_KIND::INT_ARRAYS, ids, bag);
}

void WriteDoubleList(const int* ids, PARAMETER_BAG& bag, STREAM& stream)
{
    WriteBagList(PARAMETER_LIST_KIND::DOUBLES, ids, bag, stream);
}
void WriteIntList(const int* ids, PARAMETER_BAG& bag, STREAM& stream)
{
    WriteBagList(PARAMETER_LIST_KIND::INTS, ids, bag, stream);
}
void WritePairArrayList(const int* ids, PARAMETER_BAG& bag, STREAM& stream)
{
    WriteBagList(PARAMETER_LIST_KIND::PAIR_ARRAYS, ids, bag, stream);
}
void WriteIntArrayList(const int* ids, PARAMETER_BAG& bag, STREAM& stream)
{
    WriteBagList(PARAMETER_LIST_KIND::INT_ARRAYS, ids, bag, stream);
}

// Values are set into the existing bag one at a time. Ids whose bits are clear get no call, so
// whatever the bag held for them stays.
void ReadDoubleList(const int* ids, PARAMETER_BAG& bag, STREAM& stream)
{
    ReadBagList(PARAMETER_LIST_KIND::DOUBLES, ids, bag, stream);
}
void ReadPairArrayList(const int* ids, PARAMETER_BAG& bag, STREAM& stream)
{
    ReadBagList(PARAMETER_LIST_KIND::PAIR_ARRAYS, ids, bag, stream);
}
