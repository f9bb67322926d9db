/*
 * Reads, holds and writes appraisers in a line-based text format, and builds one appraiser from
 * tables in the code. Lines drops comments and blank lines and splits the rest into words; Reader
 * takes them in a fixed record order and creates a TextAppraiser only after its whole record has
 * been read. A malformed line throws ReadError, which ends the run but keeps the appraisers
 * already made. Grade, price and discount queries then go by the diamond's rounded mass, cutting
 * name and grade record. text() writes the records in the order in which Reader expects them.
 */
#include "appraise/TextAppraiser.h"

#include "mainlib/Lines.h"
#include "appraise/QualityBoundsTable.h"
#include "document/DiamondPrice.h"
#include "GeometryModels/GradeTables.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GradeRecords.h"
#include "mainlib/CodePage866.h"
#include "mainlib/Console.h"
#include "mainlib/TextFiles.h"
#include "glue_vc/Text.h"
#include "mainlib/Events.h"
#include "glue_vc/Print.h"
#include "platform/Paths.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

namespace {

constexpr int kTextAppraiserLoaded = 7946;
// Added outwards to both ends of mass group and discount ranges on reading, and taken off again by
// text(). A group written as 0.300000 is held from 0.299999, so rounding in the last digit does
// not push a mass out of its range.
constexpr double kWiden = 1e-6;
// 4194304 cells. The rows of a price table are bounded by the lines left, but its columns are not,
// so the product needs a limit of its own.
constexpr size_t kMaxCells = size_t{1} << 22;
constexpr double kTextDegree = M_PI / 180.0;
// Far above any appraiser's text.
constexpr uintmax_t kMostTextAppraiserBytes = uintmax_t(64) << 20;

// --- Numbers in the C locale ------------------------------------------------------------

std::string Fixed(double value, int decimals)
{
    char buffer[64];
    // to_chars ignores the locale, so the decimal sign is a dot, as from_chars in ParseDouble
    // expects. Fixed(0.3, 6) gives "0.300000".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

// The word as a number: all of it, a trailing comma allowed; a word with
// anything else after its number is none.
bool ParseDouble(const std::string& word, double& value)
{
    const char* begin = word.c_str();
    const char* end = begin + word.size();
    // from_chars accepts a minus sign but no plus, so a plus is stepped over first.
    if (*begin == '+')
        ++begin;
    if (end > begin && end[-1] == ',')
        --end;
    // Comparing ptr with end refuses words such as "12abc", and isfinite refuses "inf" and "nan",
    // which from_chars itself accepts. An empty word fails with an error code.
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// The word as a whole number in any notation ("1250", "12.5e2"); a
// fraction or a number past an int is none.
bool ParseInt(const std::string& word, int& value)
{
    double number = 0;
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined.
    if (!ParseDouble(word, number) || number != std::floor(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(number);
    return true;
}

// --- Parameter names and units of the format ----------------------------------------------

struct NamedParameter {
    const char* name;
    int id;
    const char* unit;
};

// Serves both directions: names to ids when reading, ids to names when writing. Names must match
// exactly, including case. The first character of the unit selects the factor in UnitFactorOfId,
// so a new row needs '%', '.' or the degree sign there.
const NamedParameter kParameters[] = {
    {"UpAngle", 3, "°"},   {"DownAngle", 4, "°"}, {"GirdleHeight", 2, "%"}, {"GirdleRatio", 10, "."},
    {"Table", 7, "%"},     {"UpHeight", 5, "%"},  {"DownHeight", 6, "%"},   {"Pavilion", 18, "%"},
};

const NamedParameter* ParameterById(int id)
{
    for (const NamedParameter& p : kParameters) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

// The factor that turns a number in the format's unit into the stored value: 53 % becomes 0.53,
// and 40.6 degrees about 0.7086 radians. Ids outside kParameters count as plain numbers with
// factor 1.
double UnitFactorOfId(int id)
{
    const NamedParameter* p = ParameterById(id);
    if (!p)
        return 1.0;
    return p->unit[0] == '%' ? 0.01 : p->unit[0] == '.' ? 1.0 : kTextDegree;
}

// The parameter id of a name, 0 when unknown.
int ParameterId(const std::string& name)
{
    for (const NamedParameter& p : kParameters) {
        if (name == p.name)
            return p.id;
    }
    // Reads back what ParameterName writes for ids without a name: "Unknown_21" gives 21. The
    // prefix is eight characters long. "Unknown_0" gives 0 and is therefore treated as an unknown
    // name by the caller.
    int id = 0;
    if (name.rfind("Unknown_", 0) == 0 && ParseInt(name.substr(8), id))
        return id;
    return 0;
}

// The unit factor of a unit word "(u)": its second character. A degree
// sign may come as UTF-8 or as the single byte of code page 866 or 1251.
bool UnitFactor(const std::string& word, double& factor)
{
    if (word.size() < 2)
        return false;
    const unsigned char c = static_cast<unsigned char>(word[1]);
    if (c == '.') {
        factor = 1.0;
    } else if (c == '%') {
        factor = 0.01;
    } else if (word.compare(1, 2, "°") == 0 || c == 0xF8 || c == 0xB0) {
        factor = kTextDegree;
    } else {
        return false;
    }
    return true;
}

std::string UnitText(double unit)
{
    // Exact comparison works because the units come from UnitFactor and UnitFactorOfId, which
    // return these same constants and not computed values. Everything else is taken as degrees.
    return unit == 0.01 ? "%" : unit == 1.0 ? "." : "°";
}

std::string ParameterName(int id)
{
    const NamedParameter* p = ParameterById(id);
    return p ? p->name : "Unknown_" + std::to_string(id);
}

// The column ids of a table in column order.
std::vector<int> ColumnIds(const QUALITY_BOUNDS_TABLE& table)
{
    // The index maps a parameter id to a column counted from 1, and its iteration order says
    // nothing about the columns, so each id is put at its own place: key 7 with value 2 goes to
    // ids[1]. A column without a key keeps 0, and a value outside the table is passed over.
    std::vector<int> ids(static_cast<size_t>(table.parameterCount), 0);
    HashTable::Iterator it;
    table.parameterIndex.beginIteration(it);
    uintptr_t key = 0;
    uintptr_t value = 0;
    while (table.parameterIndex.next(it, &key, &value)) {
        const auto column = static_cast<size_t>(value);
        if (column >= 1 && column <= ids.size())
            ids[column - 1] = static_cast<int>(static_cast<intptr_t>(key));
    }
    return ids;
}

// --- Text to UTF-8 -------------------------------------------------------------------------

bool IsValidUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        // The lead byte tells how many bytes must follow. C0 and C1 could only begin overlong
        // forms, and lead bytes above F4 lie past the last code point, so they are refused.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int follow = 0;
        if (c < 0x80)
            follow = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            follow = 1;
        else if ((c & 0xF0) == 0xE0)
            follow = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        // A sequence cut off by the end of the text is invalid. Judging line by line loses
        // nothing, because a newline byte cannot occur inside a multi-byte sequence.
        if (i + static_cast<size_t>(follow) >= text.size())
            return false;
        for (int k = 1; k <= follow; ++k) {
            if ((static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0xC0) != 0x80)
                return false;
        }
        i += static_cast<size_t>(follow) + 1;
    }
    return true;
}

// --- The line reader ---------------------------------------------------------------------

class Lines {
public:
    // The lines of the stream that are neither comments nor blank, read as
    // they are asked for: only the line in use is held, whatever the
    // stream's size. A first pass counts them (the counts of the records
    // are judged against the lines left) and, with judgeText, finds
    // whether the stream is UTF-8; when it is not, each line is taken as
    // code page 866.
    Lines(std::unique_ptr<std::istream> in, bool judgeText) : in_(std::move(in))
    {
        bool utf8 = true;
        std::string line;
        while (std::getline(*in_, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // One bad line settles the question for the whole stream, so later lines are not
            // tested, but they are still counted.
            if (judgeText && utf8)
                utf8 = IsValidUtf8(line);
            // Must use the same filter as read(), or left_ would not agree with the lines handed
            // out later.
            if (!IsCommentOrBlankLine(line.c_str()))
                ++left_;
        }
        convert_ = judgeText && !utf8;
        // The counting pass ends with the end and fail bits set, and seekg does nothing on a
        // failed stream, so the bits are cleared first. The stream has to be seekable.
        in_->clear();
        in_->seekg(0);
    }

    bool atEnd() const { return left_ == 0; }
    size_t left() const { return left_; }
    // The next line's words; false at the end.
    bool read(std::vector<std::string>& words)
    {
        words.clear();
        std::string line;
        while (left_ > 0 && std::getline(*in_, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (IsCommentOrBlankLine(line.c_str()))
                continue;
            --left_;
            // Converted before the split, so that the words and the line quoted in an error
            // message are both UTF-8. The whole line is kept in current_ for that message.
            current_ = convert_ ? Cp866ToUtf8Text(line) : std::move(line);
            std::istringstream split(current_);
            std::string word;
            while (split >> word)
                words.push_back(word);
            return true;
        }
        // Reached when the second pass finds fewer lines than were counted; zeroing left_ makes
        // atEnd() agree with the failed read.
        left_ = 0;
        return false;
    }
    const std::string& current() const { return current_; }

private:
    std::unique_ptr<std::istream> in_;
    size_t left_ = 0;
    bool convert_ = false;
    std::string current_;
};

// A reading error: printed where it is caught.
struct ReadError {};

// Holds the words of one line at a time, so values must be taken from words_ before the next
// line() or keyLine(). On a line with a key the key is word 0 and the values start at 1; on a bare
// data line they start at 0.
class Reader {
public:
    // The appraisers of a text, or of a stream read line by line (taken
    // as code page 866 when it is not UTF-8).
    explicit Reader(const std::string& text) : lines_(std::make_unique<std::istringstream>(text), false) {}
    Reader(std::unique_ptr<std::istream> in, bool judgeText) : lines_(std::move(in), judgeText) {}

    int run();
    bool failed() const { return failed_; }

private:
    // Does not return, so the code after a failed check may index words_ without testing again.
    void fail() { throw ReadError{}; }
    // The next line, which must begin with key.
    void keyLine(const char* key)
    {
        if (!lines_.read(words_))
            fail();
        if (words_.empty() || words_[0] != key) {
            // Set only when a line is there but begins with another word. At the end of the text
            // it stays null, and run() prints the general message instead.
            missing_ = key;
            fail();
        }
    }
    void line()
    {
        if (!lines_.read(words_))
            fail();
    }
    double number(size_t i)
    {
        double v = 0;
        if (i >= words_.size() || !ParseDouble(words_[i], v))
            fail();
        return v;
    }
    int integer(size_t i)
    {
        int v = 0;
        if (i >= words_.size() || !ParseInt(words_[i], v))
            fail();
        return v;
    }
    // A count that at most `perLine` times the lines left can satisfy.
    int count(size_t i, size_t linesEach)
    {
        // Refuses a count that the remaining text cannot hold before anything is built for it.
        // With 12 lines left and 5 lines for each item, 2 is accepted and 3 is not. A linesEach of
        // 0 turns this test off, for names that share one line.
        const int n = integer(i);
        if (n < 0 || (linesEach > 0 && static_cast<size_t>(n) > lines_.left() / linesEach))
            fail();
        return n;
    }
    void readGroups(std::vector<TextMassGroup>& groups);
    GRADE_TABLE_SET* readPrice();
    std::vector<TextAppraiser::Level> readLevels();
    std::unique_ptr<TextCutEntry> readCutEntry();

    Lines lines_;
    std::vector<std::string> words_;
    const char* missing_ = nullptr;  // the key a line lacked
    bool failed_ = false;
};

void Reader::readGroups(std::vector<TextMassGroup>& groups)
{
    keyLine("GroupMass:");
    // A group takes five lines: its mass range, the colour key and names, and the clarity key and
    // names.
    const int g = count(1, 5);
    for (int i = 0; i < g; ++i) {
        TextMassGroup group;
        line();
        group.from = number(1) - kWiden;
        group.to = number(2) + kWiden;
        keyLine("Color:");
        const int c = count(1, 0);
        line();
        // Too few names are an error; words beyond the count are ignored.
        if (words_.size() < static_cast<size_t>(c))
            fail();
        group.colours.assign(words_.begin(), words_.begin() + c);
        keyLine("Clarity:");
        const int k = count(1, 0);
        line();
        if (words_.size() < static_cast<size_t>(k))
            fail();
        group.defects.assign(words_.begin(), words_.begin() + k);
        groups.push_back(std::move(group));
    }
}

GRADE_TABLE_SET* Reader::readPrice()
{
    keyLine("Price:");
    const int b = count(1, 2);
    // The set and each table are held by unique_ptr because any read below can throw. They are
    // released only when handed on.
    auto set = std::make_unique<GRADE_TABLE_SET>();
    for (int i = 0; i < b; ++i) {
        auto table = std::make_unique<GRADE_TABLE>();
        keyLine("Mass:");
        int columns = 0;
        int rows = 0;
        double from = 0;
        double to = 0;
        // A mass line with fewer than five words stands for an empty table: range 0 to 0, no
        // columns and no rows. Its "Magnify:" line must still follow.
        if (words_.size() >= 5) {
            from = number(1);
            to = number(2);
            columns = integer(3);
            rows = integer(4);
            // Each row is a line of its own; a table of more cells than
            // kMaxCells is refused rather than allocated.
            if (columns < 0 || rows < 0 || static_cast<size_t>(rows) > lines_.left() ||
                static_cast<size_t>(columns) * static_cast<size_t>(rows) > kMaxCells)
                fail();
        }
        keyLine("Magnify:");
        const double magnify = number(1);
        std::vector<int> values(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
        for (int r = 0; r < rows; ++r) {
            line();
            // A short line leaves the rest of its row 0.
            for (int c = 0; c < columns && static_cast<size_t>(c) < words_.size(); ++c)
                values[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] =
                    integer(static_cast<size_t>(c));
        }
        table->setRange(from, to);
        table->setScale(magnify);
        table->setValues(columns, rows, values.data());
        set->add(table.release());
    }
    return set.release();
}

std::vector<TextAppraiser::Level> Reader::readLevels()
{
    keyLine("Quality:");
    const int n = count(1, 1);
    std::vector<TextAppraiser::Level> levels;
    for (int i = 0; i < n; ++i) {
        line();
        // An incomplete line still takes a place in the list, because levels are addressed by
        // position and skipping one would shift all that follow.
        if (words_.size() < 2)
            levels.push_back({"-", 0});
        else
            levels.push_back({words_[0], integer(1)});
    }
    return levels;
}

std::unique_ptr<TextCutEntry> Reader::readCutEntry()
{
    auto entry = std::make_unique<TextCutEntry>();
    keyLine("Cut:");
    if (words_.size() < 2)
        fail();
    entry->cutting = words_[1];
    keyLine("Quality:");
    const int q = count(1, 1);
    std::vector<int> qualities;
    for (int i = 0; i < q; ++i) {
        line();
        // Only the code is read; the word "name" that text() writes after it is ignored.
        qualities.push_back(integer(0));
    }
    keyLine("Parameters:");
    const int p = count(1, 1);
    std::vector<int> ids;
    std::vector<double> factors;
    for (int i = 0; i < p; ++i) {
        line();
        double unit = 0;
        const int id = words_.empty() ? 0 : ParameterId(words_[0]);
        // Id 0 means an unknown name. UnitFactor sets 0.01, 1 or the degree factor when it
        // succeeds, so the division below cannot be by zero.
        if (id == 0 || words_.size() < 2 || !UnitFactor(words_[1], unit))
            fail();
        ids.push_back(id);
        entry->units.push_back(unit);
        factors.push_back(1.0 / unit);
    }
    keyLine("Mass:");
    // Each range has one line of its own and then a line for each quality, hence q + 1. With two
    // qualities and 9 lines left, at most 3 ranges are accepted.
    const int r = count(1, static_cast<size_t>(q) + 1);
    std::vector<MASS_RANGE> ranges;
    std::vector<double> bounds;
    for (int i = 0; i < r; ++i) {
        // The key "Mass:" is used twice: first with the number of ranges, then in front of each
        // range. These ranges are kept as written, without kWiden.
        keyLine("Mass:");
        ranges.push_back(MASS_RANGE{number(1), number(2)});
        for (int row = 0; row < q; ++row) {
            line();
            if (words_.size() < 2 * static_cast<size_t>(p))
                fail();
            // The bounds form one flat list ordered by range, quality and parameter, low before
            // high. With 2 qualities and 3 parameters, the third parameter of the first row in the
            // second range starts at ((1 * 2 + 0) * 3 + 2) * 2 = 16. MakeShapeEntry builds the
            // same order.
            for (int k = 0; k < 2 * p; ++k)
                bounds.push_back(number(static_cast<size_t>(k)));
        }
    }
    SetBoundsTable(*entry->table, p, ids.data(), r, ranges.data(), q, qualities.data(), bounds.data(),
                   factors.data());
    keyLine("Discount:");
    const int n = count(1, 1);
    for (int i = 0; i < n; ++i) {
        line();
        entry->discountRanges.push_back(MASS_RANGE{number(0) - kWiden, number(1) + kWiden});
        entry->discounts.push_back(integer(2));
    }
    return entry;
}

int Reader::run()
{
    int done = 0;
    try {
        // A text without any data lines makes no appraiser and returns 0 without counting as
        // failed.
        while (!lines_.atEnd()) {
            keyLine("Title:");
            const std::string title = words_.size() > 1 ? words_[1] : "";
            keyLine("SerialNumber:");
            const int number = integer(1);
            std::vector<TextMassGroup> groups;
            readGroups(groups);
            // Owned here until setPriceTable takes it, since the levels or cut entries read next
            // may throw.
            std::unique_ptr<GRADE_TABLE_SET> prices(readPrice());
            std::vector<TextAppraiser::Level> levels = readLevels();
            keyLine("Diamond:");
            const int e = count(1, 5);
            std::vector<std::unique_ptr<TextCutEntry>> entries;
            for (int i = 0; i < e; ++i)
                entries.push_back(readCutEntry());
            // Made, and so registered and current, only once read whole.
            auto* appraiser = new TextAppraiser(number, 0);
            appraiser->groups() = std::move(groups);
            appraiser->setTitle(title.c_str());
            appraiser->setPriceTable(prices.release());
            appraiser->levels() = std::move(levels);
            for (auto& entry : entries)
                appraiser->addCutEntry(std::move(entry));
            // Raised last, so that listeners get the appraiser with its groups, prices, levels and
            // entries in place.
            RaiseEvent(kTextAppraiserLoaded, appraiser);
            ++done;
        }
    } catch (const ReadError&) {
        // Earlier appraisers stay: damage in the third record returns 2 with failed_ set. Reading
        // does not go on to a later record.
        failed_ = true;
        // The line shown as far as it is text: at most 80 bytes, controls as '?'.
        std::string shown = lines_.current().substr(0, 80);
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 32 && c != '\t')
                c = '?';
        if (missing_)
            GetPrintFunction()("Error: not found %s in '%s'\n", missing_, shown.c_str());
        else
            GetPrintFunction()("Error in line %s\n", shown.c_str());
    }
    return done;
}

// --- The built-in appraiser -----------------------------------------------------------

struct NominalBounds {
    int id;
    double low;   // in the format's units
    double high;
    double widen;  // per row
};

const NominalBounds kNominal[] = {
    {3, 33.0, 35.5, 1.5},  {4, 40.6, 41.2, 0.5},  {2, 1.5, 3.5, 1.0},   {7, 53.0, 58.0, 2.0},
    {10, 0.98, 1.02, 0.2}, {18, 42.0, 44.0, 1.0}, {5, 13.0, 16.0, 1.0}, {6, 42.0, 44.0, 1.0},
};

NominalBounds NominalOf(int id)
{
    for (const NominalBounds& n : kNominal) {
        if (n.id == id)
            return n;
    }
    // Ids without nominal values get bounds of 0 to 100 that are the same in every quality row.
    return NominalBounds{id, 0.0, 100.0, 0.0};
}

struct BuiltInShape {
    const char* name;
    std::vector<int> ids;
    std::vector<int> qualities;
    std::vector<MASS_RANGE> ranges;
};

std::unique_ptr<TextCutEntry> MakeShapeEntry(const BuiltInShape& shape)
{
    auto entry = std::make_unique<TextCutEntry>();
    entry->cutting = shape.name;
    std::vector<double> factors;
    std::vector<double> bounds;
    for (const int id : shape.ids) {
        entry->units.push_back(UnitFactorOfId(id));
        // The reciprocal of the unit, as in readCutEntry: 100 for percent. The bounds below stay
        // in the format's units and go to SetBoundsTable together with these factors.
        factors.push_back(1.0 / UnitFactorOfId(id));
    }
    for (size_t r = 0; r < shape.ranges.size(); ++r) {
        for (size_t q = 0; q < shape.qualities.size(); ++q) {
            for (const int id : shape.ids) {
                const NominalBounds n = NominalOf(id);
                // Each further row is wider by the step on both sides. Parameter 3 has 33 to 35.5
                // in row 0 and 30 to 38.5 in row 2. The row's position counts, not its quality
                // code, so a shape with qualities 2 and 3 also starts at the nominal bounds.
                bounds.push_back(n.low - n.widen * static_cast<double>(q));
                bounds.push_back(n.high + n.widen * static_cast<double>(q));
            }
        }
    }
    SetBoundsTable(*entry->table, static_cast<int>(shape.ids.size()), shape.ids.data(),
                   static_cast<int>(shape.ranges.size()), shape.ranges.data(), static_cast<int>(shape.qualities.size()),
                   shape.qualities.data(), bounds.data(), factors.data());
    return entry;
}

std::vector<std::string> Names(std::initializer_list<const char*> names)
{
    return std::vector<std::string>(names.begin(), names.end());
}

CommandBinding gTextBindings[] = {
    {"saveApp", &SaveAppCommand},
    {"loadAppraiser", &LoadAppraiserCommand},
};

}  // namespace

// --- TextCutEntry ------------------------------------------------------------------

TextCutEntry::TextCutEntry() : table(new QUALITY_BOUNDS_TABLE) {}

TextCutEntry::~TextCutEntry() = default;

// --- TextAppraiser -------------------------------------------------------------------

TextAppraiser::TextAppraiser(int number, int placeholder)
    : number_(number), placeholder_(placeholder), defaultEntry_(new TextCutEntry)
{
}

TextAppraiser::~TextAppraiser() = default;

void TextAppraiser::setPriceTable(GRADE_TABLE_SET* table)
{
    // Takes ownership and deletes the table held before. With null the appraiser has no prices,
    // and pricePerCarat returns 0.
    priceTable_.reset(table);
}

void TextAppraiser::addCutEntry(std::unique_ptr<TextCutEntry> entry)
{
    // A null entry is ignored, and a second entry for the same cutting replaces the first.
    if (entry) {
        const std::string name = entry->cutting;
        entries_[name] = std::move(entry);
    }
}

TextCutEntry* TextAppraiser::cutEntry(const char* cutting) const
{
    const auto it = entries_.find(cutting ? cutting : "");
    return it == entries_.end() ? nullptr : it->second.get();
}

const TextMassGroup* TextAppraiser::groupAt(double mass) const
{
    // Searched from the end, so the later group wins where widened ranges overlap. If one group
    // ends at 0.300000 and the next begins there, they are held up to 0.300001 and from 0.299999,
    // and a mass of 0.3 gets the second. The upper end itself is outside the range.
    for (size_t i = groups_.size(); i-- > 0;) {
        if (groups_[i].from <= mass && mass < groups_[i].to)
            return &groups_[i];
    }
    return nullptr;
}

// Values: colour, defect, appraiser number, cut quality.
QUALITY_CODES* TextAppraiser::record(DIAMOND_PRICE* diamond)
{
    return TextGradeRecordOf(diamond, number_);
}

namespace {

// Position in the type-1 record of a grade kind, -1 for none.
int TextPosition(int kind)
{
    // Position 2 holds the appraiser's number, so no grade kind maps to it and setGradeValue
    // cannot overwrite it.
    return kind == GRADE_COLOUR ? 0 : kind == GRADE_CLARITY ? 1 : kind == GRADE_CUT_QUALITY ? 3 : -1;
}

}  // namespace

int TextAppraiser::gradeValue(int& out, int kind, DIAMOND_PRICE* diamond)
{
    // Returns 0 when the kind or the diamond gives no answer. Otherwise it is 1, except that the
    // cut quality can also give 3 and the table evaluation passes on its own result.
    switch (kind) {
    case GRADE_PLACEHOLDER:
        out = placeholder_;
        return 1;
    case GRADE_COLOUR:
    case GRADE_CLARITY:
        if (!diamond)
            return 0;
        out = record(diamond)->values()[TextPosition(kind)];
        return 1;
    case GRADE_CUT_QUALITY: {
        if (!diamond)
            return 0;
        const int value = record(diamond)->values()[TextPosition(kind)];
        out = value;
        if (value == 0)
            return 3;
        const TextCutEntry* entry = cutEntry(CuttingNameOf(diamond));
        if (!entry)
            return 1;
        const QUALITY_BOUNDS_TABLE& table = *entry->table;
        // A stored 1 is the automatic choice and gives 3 as soon as the table has any quality.
        // Larger values name a quality one lower, so 3 is looked up as quality 2.
        if (value == 1)
            return table.qualityCount > 0 ? 3 : 1;
        return HasBoundQuality(value - 1, table) ? 3 : 1;
    }
    case GRADE_QUALITY_COLOUR:
        // out is also the input here: the caller puts in the quality whose colour is wanted, and a
        // negative one is refused.
        if (out < 0)
            return 0;
        out = QualityColour(out);
        return 1;
    case GRADE_CUT_FROM_TABLE:
    case GRADE_CUT_FROM_TABLE_FIRST_MODE:
        // gradeTable falls back to a default table, so no test for null is needed before the
        // dereference.
        return EvaluateGradeTable(out, 1, diamond, gradeTable(diamond),
                                  kind == GRADE_CUT_FROM_TABLE_FIRST_MODE ? BOUND_FLAG_EXCLUDED : 0, nullptr);
    case GRADE_SECONDARY_PARAMETER:
    case GRADE_PRIMARY_PARAMETER:
        // out is left as the caller set it, so a parameter id maps to itself.
        return 1;
    default:
        return 0;
    }
}

int TextAppraiser::gradeText(const char*& out, int kind, DIAMOND_PRICE* diamond)
{
    int value = 0;
    if (kind == GRADE_COLOUR || kind == GRADE_CLARITY) {
        // gradeValue refuses a null diamond for these kinds, which is what allows diamond to be
        // used in the next step.
        if (!gradeValue(value, kind, diamond))
            return 0;
        return optionText(out, kind, diamond->roundedMass(), value);
    }
    if (kind == GRADE_CUT_QUALITY) {
        if (!gradeValue(value, kind, diamond))
            return 0;
        // Stored values are offset by two special choices: 0 is "None", 1 is "Auto", and 2 is the
        // level at index 1.
        out = value == 0 ? "None" : value == 1 ? "Auto" : qualityName(value - 1);
        return 1;
    }
    return 0;
}

int TextAppraiser::setGradeValue(int value, int kind, DIAMOND_PRICE* diamond)
{
    const int at = TextPosition(kind);
    if (!diamond || at < 0)
        return 0;
    QUALITY_CODES* r = record(diamond);
    int32_t values[4];
    // setValues takes all four numbers at once, so the current ones are copied first and only the
    // chosen one is changed.
    for (int i = 0; i < 4; ++i)
        values[i] = r->values()[i];
    values[at] = value;
    r->setValues(values);
    return 1;
}

int TextAppraiser::optionCount(int& count, int kind, DIAMOND_PRICE* diamond)
{
    // Without a diamond the options are those for a mass of 1.0. When no group covers the mass,
    // the colour and clarity counts are 0, and the call still succeeds.
    const TextMassGroup* group = groupAt(diamond ? diamond->roundedMass() : 1.0);
    switch (kind) {
    case GRADE_COLOUR:
        count = group ? static_cast<int>(group->colours.size()) : 0;
        return 1;
    case GRADE_CLARITY:
    case GRADE_CLARITY_BOUND:
        count = group ? static_cast<int>(group->defects.size()) : 0;
        return 1;
    case GRADE_CUT_QUALITY:
        // The two extra choices are "None" and "Auto", so five levels give seven options.
        count = static_cast<int>(levels_.size()) + 2;
        return 1;
    default:
        return 0;
    }
}

int TextAppraiser::optionText(const char*& out, int kind, double mass, int index)
{
    if (kind != GRADE_COLOUR && kind != GRADE_CLARITY)
        return 0;
    const TextMassGroup* group = groupAt(mass);
    const std::vector<std::string>* names = nullptr;
    if (group)
        names = kind == GRADE_COLOUR ? &group->colours : &group->defects;
    out = nullptr;
    // Options count from 1: index 1 is the first name. For 0, an index past the end or a mass
    // without a group, out is null although the result is 1, so callers must test out as well. The
    // pointer refers to the string held in the group and is valid only while that string is
    // unchanged.
    if (names && index >= 1 && index <= static_cast<int>(names->size()))
        out = (*names)[static_cast<size_t>(index - 1)].c_str();
    return 1;
}

double TextAppraiser::pricePerCarat(DIAMOND_PRICE* diamond)
{
    if (!priceTable_ || !diamond)
        return 0;
    QUALITY_CODES* r = record(diamond);
    const int colour = r->values()[0];
    const int defect = r->values()[1];
    // The table's value rounds magnify x cell; rows are defects, columns
    // colours.
    const int v = priceTable_->value(diamond->roundedMass(), defect - 1, colour - 1);
    // The discount is taken from 100 and the result is not divided by 100. A table value of 50,
    // price group 20 and discount 10 give 0.8 * 50 * 90 = 3600. A negative discount raises the
    // price.
    return (1 - diamond->priceGroup() * 0.01) * v * (100 - cutDiscount(diamond));
}

double TextAppraiser::qualityValue(int index)
{
    if (levels_.empty())
        return 0;
    // Index 0 and anything out of range mean the first level, which therefore acts as the
    // fallback. qualityName applies the same rule, so a name and its value belong together.
    if (index < 1 || index >= static_cast<int>(levels_.size()))
        index = 0;
    return levels_[static_cast<size_t>(index)].value;
}

const char* TextAppraiser::qualityName(int index)
{
    if (levels_.empty())
        return "";
    if (index < 1 || index >= static_cast<int>(levels_.size()))
        index = 0;
    return levels_[static_cast<size_t>(index)].name.c_str();
}

int TextAppraiser::cutDiscount(DIAMOND_PRICE* diamond)
{
    const TextCutEntry* entry = diamond ? cutEntry(CuttingNameOf(diamond)) : nullptr;
    if (!entry)
        return 0;
    const double m = diamond->roundedMass();
    // The first matching range wins and both ends are included, unlike groupAt. A cutting without
    // an entry or a mass outside every range has no discount.
    for (size_t i = 0; i < entry->discountRanges.size(); ++i) {
        if (entry->discountRanges[i].lo <= m && m <= entry->discountRanges[i].hi)
            return entry->discounts[i];
    }
    return 0;
}

QUALITY_BOUNDS_TABLE* TextAppraiser::gradeTable(DIAMOND_PRICE* diamond)
{
    const TextCutEntry* entry = diamond ? cutEntry(CuttingNameOf(diamond)) : nullptr;
    // An unknown cutting or a null diamond gets the default entry's table instead of null.
    return entry ? entry->table.get() : defaultEntry_->table.get();
}

// --- The text format ----------------------------------------------------------------

std::string TextAppraiser::text()
{
    std::string out = "; Оценщик " + title_ + " в текстовом формате.\n";
    out += "Title:\t" + title_ + "\n";
    out += "SerialNumber:\t" + std::to_string(number_) + "\n";
    out += "GroupMass:\t" + std::to_string(groups_.size()) + "\n";
    for (const TextMassGroup& g : groups_) {
        // The widening is taken off before printing, otherwise each cycle of writing and reading
        // would make the range larger.
        out += "Mass:\t" + Fixed(g.from + kWiden, 6) + ",\t" + Fixed(g.to - kWiden, 6) + "\n";
        out += "Color:\t" + std::to_string(g.colours.size()) + "\n";
        for (const std::string& name : g.colours)
            out += name + "\t";
        out += "\nClarity:\t" + std::to_string(g.defects.size()) + "\n";
        for (const std::string& name : g.defects)
            out += name + "\t";
        out += "\n";
    }
    const int blocks = priceTable_ ? priceTable_->getCount() : 0;
    out += "Price:\t" + std::to_string(blocks) + "\n";
    for (int b = 0; b < blocks; ++b) {
        const GRADE_TABLE& t = *priceTable_->table(b);
        // Price ranges are printed as stored, because readPrice does not widen them.
        out += "Mass:\t" + Fixed(t.massFrom, 6) + ",\t" + Fixed(t.massTo, 6) + "\t" + std::to_string(t.columns) +
               "\t" + std::to_string(t.rows) + "\n";
        out += "Magnify:\t" + Fixed(t.scale, 6) + "\n";
        for (int r = 0; r < t.rows; ++r) {
            for (int c = 0; c < t.columns; ++c)
                out += "\t" + std::to_string(t.values[static_cast<size_t>(c) + static_cast<size_t>(r) * t.columns]);
            out += "\n";
        }
    }
    out += "Quality:\t" + std::to_string(levels_.size()) + "\n";
    for (const Level& level : levels_)
        out += "\t" + level.name + "\t" + std::to_string(level.value) + "\n";
    out += "Diamond:\t" + std::to_string(entries_.size()) + "\n";
    for (const auto& [name, entry] : entries_) {
        const QUALITY_BOUNDS_TABLE& table = *entry->table;
        out += "Cut:\t" + entry->cutting + "\n";
        out += "Quality:\t" + std::to_string(table.qualityCount) + "\n";
        for (int q = 0; q < table.qualityCount; ++q)
            out += "\t" + std::to_string(table.qualityCodes[q]) + "\tname\n";
        const std::vector<int> ids = ColumnIds(table);
        out += "Parameters:\t" + std::to_string(ids.size()) + "\n";
        for (size_t k = 0; k < ids.size(); ++k) {
            // Entries built by Reader or MakeShapeEntry have a unit for each parameter; the
            // fallback covers an entry whose list is shorter than its table.
            const double unit = k < entry->units.size() ? entry->units[k] : UnitFactorOfId(ids[k]);
            out += "\t" + ParameterName(ids[k]) + "\t(" + UnitText(unit) + ")\n";
        }
        out += "Mass:\t" + std::to_string(table.massGroupCount) + "\n";
        for (int r = 0; r < table.massGroupCount; ++r) {
            out += "Mass:\t" + Fixed(table.massGroups[r].lo, 6) + ",\t" + Fixed(table.massGroups[r].hi, 6) + "\n";
            for (int q = 0; q < table.qualityCount; ++q) {
                for (size_t k = 0; k < ids.size(); ++k) {
                    const double unit = k < entry->units.size() ? entry->units[k] : 1.0;
                    const BOUND_PAIR& b = table.cell(r, q, static_cast<int>(k));
                    // Undoes the unit factor, so a stored 0.53 with unit 0.01 prints as 53.000000.
                    out += "\t" + Fixed(b.min / unit, 6) + " " + Fixed(b.max / unit, 6);
                }
                out += "\n";
            }
        }
        out += "Discount:\t" + std::to_string(entry->discounts.size()) + "\n";
        for (size_t i = 0; i < entry->discounts.size(); ++i) {
            out += "\t" + Fixed(entry->discountRanges[i].lo + kWiden, 3) + " " +
                   Fixed(entry->discountRanges[i].hi - kWiden, 3) + "\t" + std::to_string(entry->discounts[i]) + "\n";
        }
    }
    return out;
}

int ReadTextAppraisers(const std::string& text)
{
    // The string is used as it stands, with no test for UTF-8 and no conversion. The count
    // includes appraisers read before an error, which is only printed.
    Reader reader(text);
    return reader.run();
}

namespace {

// Reads the appraisers of the file; -1 when it cannot be read, and with
// failed set when a record was damaged.
int LoadTextAppraiserFile(const char* path, bool& failed)
{
    failed = false;
    std::string found;
    // An empty answer means that the file can be read. The path to open then comes back in found,
    // which is why the stream below does not use path.
    if (!FileReadProblem(path, kMostTextAppraiserBytes, true, &found).empty())
        return -1;
    auto in = std::make_unique<std::ifstream>(found, std::ios::binary);
    if (!*in)
        return -1;
    // The reader takes over the stream and closes the file when it goes out of scope. Passing true
    // makes Lines judge the encoding.
    Reader reader(std::move(in), true);
    const int done = reader.run();
    failed = reader.failed();
    return done;
}

}  // namespace

int LoadTextAppraisers(const char* path)
{
    bool failed = false;
    // The flag for a damaged record is dropped here, so callers see only the count, or -1 for an
    // unreadable file.
    return LoadTextAppraiserFile(path, failed);
}

TextAppraiser* MakeBuiltInAppraiser()
{
    auto* appraiser = new TextAppraiser(1, 1);
    appraiser->setTitle("Russian");
    TextMassGroup small;
    small.from = 0;
    // Ranges exclude their upper end, so a mass of exactly 0.299999 belongs to the large group and
    // the two meet without a gap.
    small.to = 0.299999;
    small.colours = Names({"1", "2", "3", "4", "5", "6", "7"});
    small.defects = Names({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    TextMassGroup large;
    large.from = 0.299999;
    large.to = 10000;
    large.colours = Names({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    large.defects = Names({"1", "2", "3", "4", "5", "6", "7", "7a", "8", "9", "10", "11", "12"});
    appraiser->groups() = {small, large};
    // The first level doubles as the fallback for an index out of range in qualityName and
    // qualityValue.
    appraiser->levels() = {{"Un", 60}, {"К", -5}, {"А", 0}, {"Б", 10}, {"В", 15}};
    GRADE_TABLE_SET* prices = MakeUnitGradeTables();
    appraiser->setPriceTable(prices);

    const std::vector<int> round = {3, 4, 2, 7, 10, 18};
    // Each shape lists its parameter ids, quality codes and mass ranges. Ids missing from
    // kNominal, such as 21 or 24, get bounds of 0 to 100 with factor 1, and text() prints them as
    // "Unknown_21". For "Brilliant" the fourth quality row allows a table of 47 to 64 percent.
    const std::vector<BuiltInShape> shapes = {
        {"Baguette", {10, 7, 2, 3, 21, 4, 24, 25}, {2, 3}, {{0.05, 100000}}},
        {"Emerald", {10, 7, 2, 34, 3, 21, 22, 4, 24, 25, 33}, {2, 3}, {{0.1, 100000}}},
        {"Happy8", {7, 2, 4, 3}, {2, 3}, {{0.1, 100000}}},
        {"Prince", {3}, {2}, {{0, 0.999999}, {1, 100000}}},
        {"Brilliant", round, {1, 2, 3, 4}, {{0, 0.999999}, {1, 100000}}},
        {"Oval", round, {2}, {{0, 100000}}},
        {"Pear", round, {2, 3}, {{0, 0.999999}, {1, 100000}}},
        {"Marquise", round, {2, 3}, {{0, 0.499999}, {0.5, 100000}}},
    };
    for (const BuiltInShape& shape : shapes)
        appraiser->addCutEntry(MakeShapeEntry(shape));
    return appraiser;
}

// --- Console commands ---------------------------------------------------------------

int SaveAppCommand(int argc, char** argv)
{
    if (argc < 2)
        return 0;
    DiamondAppraiser* found = FindDiamondAppraiser(argv[1]);
    if (!found) {
        GetPrintFunction()("App %s not found\n", argv[1]);
        return 0;
    }
    // Only text appraisers have this format; for another kind that was found, nothing is printed.
    if (auto* text = dynamic_cast<TextAppraiser*>(found)) {
        const std::string all = text->text();
        size_t start = 0;
        while (start < all.size()) {
            const size_t end = all.find('\n', start);
            const std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
            // Printed line by line through "%s", because the text holds percent signs, as in
            // "(%)", that would be misread in a format string. Each piece keeps its newline, and a
            // last line without one is still printed.
            GetPrintFunction()("%s", line.c_str());
            start = end == std::string::npos ? all.size() : end + 1;
        }
    }
    return 0;
}

int LoadAppraiserCommand(int argc, char** argv)
{
    std::string path;
    if (argc < 2 || !CheckCommandFile("loadAppraiser", argv[1], kMostTextAppraiserBytes, false, &path))
        return 0;
    bool failed = false;
    const int loaded = LoadTextAppraiserFile(path.c_str(), failed);
    // A negative count means that the file could not be read. If a damaged record left nothing
    // loaded, run() has already printed the error, so the "holds no appraiser" message is kept for
    // texts without records.
    if (loaded < 0)
        GetPrintFunction()("loadAppraiser: cannot read %s\n", argv[1]);
    else if (loaded == 0 && !failed)
        GetPrintFunction()("loadAppraiser: %s holds no appraiser\n", argv[1]);
    return 0;
}
