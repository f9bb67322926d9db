/*
 * Reads keyed text blocks into a hash table, writes them back sorted, and converts stored values
 * to numbers or strings by a scanf-like format. Both block readers feed one template that pulls
 * lines through two callables, splits a copy of each and stores key and value as heap strings held
 * in the table as integers. The lookups cast those integers back to pointers, so the table, and no
 * caller, owns the text. Changes go through one store helper that frees the replaced value, and a
 * table is released with FreeDeviceDataTable because its strings have to go before the table
 * itself.
 */
#include "mainlib/DeviceData.h"

#include "mainlib/Lines.h"
#include "mainlib/HashTable.h"
#include "glue_vc/Text.h"
#include "mainlib/TextReader.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Splits a copy of a text and frees both on leaving.
struct Words {
    // The entries of list are used as pointers into copy, so a word is valid only as long as this
    // object lives and must be duplicated to be kept.
    explicit Words(const char* text) : copy(StrDup(text)) { SplitCommandLine(copy, count, list); }
    ~Words()
    {
        delete[] list;
        delete[] copy;
    }
    // A copied object would free the same two arrays a second time.
    Words(const Words&) = delete;
    Words& operator=(const Words&) = delete;

    char* copy;
    int count = 0;
    char** list = nullptr;
};

// The count test comes first because a blank line has no list[0] to compare.
bool firstWordIs(const Words& words, const char* name)
{
    return words.count > 0 && StrCompareNoCase(words.list[0], name) == 0;
}

// Stores an owned value under key (a copy of key is made for a new entry);
// the table keeps its first key, only the value changes.
void storeValue(HashTable& table, const char* key, char* value)
{
    // Text keys travel as pointer values in an integer; the table compares the text behind them
    // once useNoCaseKeys was called.
    const uintptr_t k = reinterpret_cast<uintptr_t>(key);
    if (table.contains(k)) {
        // For an existing key insert hands back the old value, which nobody else owns, so it is
        // freed here. The caller's key is not duplicated in this case, as the copy would have no
        // owner.
        delete[] reinterpret_cast<char*>(table.insert(k, reinterpret_cast<uintptr_t>(value)));
    } else {
        table.insert(reinterpret_cast<uintptr_t>(StrDup(key)), reinterpret_cast<uintptr_t>(value));
    }
}

// Stores one data line; the value is taken from the unsplit line.
void storeDataLine(HashTable& table, const char* line, const Words& words)
{
    if (words.count == 0) {
        return;
    }
    const char* key = words.list[0];
    // Stays null for a key alone on its line; readers of the table then answer -1, the same as for
    // an absent key.
    char* value = nullptr;
    if (words.count > 1) {
        // The word's offset in the split copy is also its offset in the untouched line, so both
        // must come from the same text. For Name= "My Dev" the second word starts at M, offset 7;
        // line[6] is a quote, so the value starts at 6 and keeps it.
        std::ptrdiff_t at = words.list[1] - words.copy;
        while (at > 0 && line[at - 1] == '"') {
            --at;
        }
        value = StrDup(line + at);
    }
    storeValue(table, key, value);
}

void freeEntry(uintptr_t key, uintptr_t value, void*)
{
    delete[] reinterpret_cast<char*>(key);
    delete[] reinterpret_cast<char*>(value);
}

// Returns before writing when no digit follows the sign, so a default that the caller put into out
// survives.
void scanInt(const char* word, int* out)
{
    const char* p = word;
    while (*p == ' ') {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    while (*p == ' ') {
        ++p;
    }
    if (*p < '0' || *p > '9') {
        return;
    }
    // Wraps as 32-bit arithmetic does.
    uint32_t v = 0;
    // Unsigned arithmetic keeps overflow defined: 4294967295 ends up as -1. Anything after the
    // digits is ignored, so "12ab" gives 12.
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10u + static_cast<uint32_t>(*p - '0');
    }
    if (negative) {
        v = 0u - v;
    }
    *out = static_cast<int32_t>(v);
}

// Collects the plain digits into a string of its own, since from_chars takes no plus sign. "-.5x"
// becomes "0.5" and returns -0.5; "1e3" stops at the e and returns 1.
double scanDouble(const char* word)
{
    const char* p = word;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const char* whole = p;
    while (*p >= '0' && *p <= '9') {
        ++p;
    }
    std::string digits(whole, p);
    bool any = !digits.empty();
    if (*p == '.') {
        const char* fraction = ++p;
        while (*p >= '0' && *p <= '9') {
            ++p;
        }
        if (p > fraction) {
            any = true;
            if (digits.empty()) {
                digits = "0";
            }
            digits += '.';
            digits.append(fraction, p);
        }
    }
    if (!any) {
        return 0.0;
    }
    double v = 0.0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::fixed);
    // from_chars leaves v unchanged on a range error, so the size is judged from the text: a
    // nonzero digit before the point means too large, otherwise too small. Without a point find
    // gives npos, which any digit position is below.
    if (r.ec == std::errc::result_out_of_range) {
        // Too many digits before the point for a double, or a fraction
        // too small for one.
        v = digits.find_first_not_of("0.") < digits.find('.') ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -v : v;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 0;
}

// A "0x" prefix is not skipped: both characters count as zero digits and use up two of the eight
// places. "0x1F" gives 31, but "0x12345678" gives 0x123456.
void scanHex(const char* word, int* out)
{
    uint32_t v = 0;
    for (int i = 0; i < 8 && word[i]; ++i) {
        v = v * 16u + static_cast<uint32_t>(hexDigit(word[i]));
    }
    *out = static_cast<int32_t>(v);
}

}  // namespace

namespace {

// The block body over any line source: next() reads a logical line into
// the text line() answers.
template <class NEXT, class LINE>
int deviceDataReadBlock(HashTable*& table, NEXT next, LINE line)
{
    // The old pointer is dropped without being freed, so a caller that reuses the holder frees its
    // table beforehand.
    table = nullptr;
    if (!next()) {
        return 0;
    }
    {
        Words first(line());
        if (!firstWordIs(first, "BeginData")) {
            return 0;
        }
    }
    // Created only after "BeginData" was seen. A result of 0 with a non-null table therefore means
    // a block cut short, and the caller still has to free it.
    table = new HashTable;
    table->useNoCaseKeys();
    while (next()) {
        // Splits a copy, which leaves line() whole for storeDataLine to take the raw value from.
        Words words(line());
        if (firstWordIs(words, "EndData")) {
            return 1;
        }
        // A section's end stops a block that lacks its "EndData"; the
        // line stays for the section walk.
        if (firstWordIs(words, "EndDevice")) {
            return 0;
        }
        storeDataLine(*table, line(), words);
    }
    return 0;
}

bool deviceDataInterfaceKey(const char* key)
{
    static const char* const kInterfaceKeys[] = {"__internal_HWMessage_Interface", "__global_HWMessage_Interface",
                                                 "__global_HWTimestamp_Interface"};
    for (const char* k : kInterfaceKeys) {
        if (StrCompareNoCase(key, k) == 0) {
            return true;
        }
    }
    return false;
}

void deviceDataCollectEntry(uintptr_t key, uintptr_t value, void* list)
{
    static_cast<std::vector<std::pair<const char*, const char*>>*>(list)->emplace_back(
        reinterpret_cast<const char*>(key), reinterpret_cast<const char*>(value));
}

int deviceDataWriteStream(void* target, const char* text)
{
    return std::fputs(text, static_cast<FILE*>(target));
}

}  // namespace

int ReadDeviceDataBlock(HashTable*& table, char*& buffer, int& capacity, FILE* file, int* lines)
{
    // The second callable fetches buffer anew at each call, so a buffer exchanged while a line is
    // read is picked up.
    return deviceDataReadBlock(
        table,
        [&] {
            const bool read = ReadLogicalLine(buffer, capacity, file);
            if (read && lines)
                ++*lines;
            return read;
        },
        [&] { return buffer; });
}

int ReadDeviceDataBlockFromReader(HashTable*& table, TextReader& reader)
{
    return deviceDataReadBlock(
        table, [&] { return reader.readLine() != 0; }, [&] { return reader.currentLine(); });
}

void WriteDeviceDataBlock(const HashTable* table, const char* indent, DEVICE_DATA_WRITER writeText, void* target)
{
    if (!table || !writeText) {
        return;
    }
    const std::string in = indent ? indent : "";
    std::vector<std::pair<const char*, const char*>> entries;
    // The pairs only borrow the table's strings, so the table must stay unchanged until the last
    // line is written.
    table->forEach(deviceDataCollectEntry, &entries);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const int c = StrCompareNoCase(a.first, b.first);
        // Keys equal but for case fall back to an exact comparison, which keeps the output order
        // independent of the table's walk order.
        return c != 0 ? c < 0 : std::strcmp(a.first, b.first) < 0;
    });
    writeText(target, (in + "BeginData\n").c_str());
    for (const auto& [key, value] : entries) {
        // Skipped before the value is touched, as it is not text that could be appended.
        if (deviceDataInterfaceKey(key)) {
            continue;  // addresses of this process
        }
        std::string line = in + "  " + key;
        if (value) {
            line += ' ';
            line += value;
        }
        // Values read from a file usually carry their line end already; adding one regardless
        // would put blank lines into the block.
        if (line.back() != '\n') {
            line += '\n';
        }
        writeText(target, line.c_str());
    }
    writeText(target, (in + "EndData\n").c_str());
}

void WriteDeviceDataBlock(const HashTable* table, const char* indent, FILE* file)
{
    if (file) {
        WriteDeviceDataBlock(table, indent, deviceDataWriteStream, file);
    }
}

void FreeDeviceDataTable(HashTable*& table)
{
    if (!table) {
        return;
    }
    // After this walk the table holds dangling pointers, so nothing may look anything up before
    // the delete.
    table->forEach(freeEntry, nullptr);
    delete table;
    table = nullptr;
}

int ScanTableValue(const HashTable* table, const char* key, const char* format, ...)
{
    if (!table || !key) {
        return -1;
    }
    const char* value = reinterpret_cast<const char*>(table->lookup(reinterpret_cast<uintptr_t>(key)));
    if (!value) {
        return -1;
    }
    va_list args;
    va_start(args, format);
    // A result of 0 means the value exists but no word was used, as distinct from -1 above.
    int n = ScanValueTextV(value, format, args);
    va_end(args);
    return n;
}

int ScanValueText(const char* text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = ScanValueTextV(text, format, args);
    va_end(args);
    return n;
}

int ScanValueTextV(const char* text, const char* format, va_list args)
{
    if (!text || !format) {
        return 0;
    }
    Words words(text);
    int used = 0;
    // Conversions left when the words run out are not processed and their arguments stay
    // unwritten: "%d %d %d" on "10 20" returns 2 and leaves the third int alone. This holds for %t
    // too, although it uses no word.
    for (const char* f = format; *f && used < words.count; ++f) {
        if (*f != '%') {
            continue;
        }
        char c = *++f;
        if (!c) {
            break;
        }
        switch (c) {
        case 'd':
        case 'D':
        case 'i':
        case 'I':
            scanInt(words.list[used++], va_arg(args, int*));
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
            *va_arg(args, double*) = scanDouble(words.list[used++]);
            break;
        case 'x':
        case 'X':
            scanHex(words.list[used++], va_arg(args, int*));
            break;
        case 's': {
            int capacity = va_arg(args, int);
            char* out = va_arg(args, char*);
            const char* word = words.list[used];
            size_t length = std::strlen(word);
            if (capacity <= 0 || length >= static_cast<size_t>(capacity)) {
                // The refused word is not counted, so the result tells the caller which word
                // stopped the scan.
                return used;
            }
            std::memcpy(out, word, length + 1);
            ++used;
            break;
        }
        case 't': {
            int capacity = va_arg(args, int);
            char* out = va_arg(args, char*);
            StrCopyN(out, capacity, text);
            break;
        }
        case 'a':
        case 'A':
            // f[1] is at worst the format's terminator. Without the f nothing is taken from args,
            // which keeps later arguments aligned.
            if (f[1] == 'f' || f[1] == 'F') {
                ++f;
                double* values = va_arg(args, double*);
                int* count = va_arg(args, int*);
                int max = va_arg(args, int);
                int n = 0;
                while (n < max && used < words.count) {
                    values[n++] = scanDouble(words.list[used++]);
                }
                if (count) {
                    *count = n;
                }
            }
            break;
        default:
            break;
        }
    }
    return used;
}

int GetTableText(char* buffer, int capacity, const HashTable* table, const char* key)
{
    if (!table || !key) {
        return -1;
    }
    const char* value = reinterpret_cast<const char*>(table->lookup(reinterpret_cast<uintptr_t>(key)));
    if (!value) {
        return -1;
    }
    // The length includes the stored line end: "abc\n" gives 4 and needs a capacity of 5. A null
    // buffer just asks for the length.
    const size_t length = std::strlen(value);
    if (buffer) {
        if (capacity <= 0 || length >= static_cast<size_t>(capacity)) {
            return -2;
        }
        std::memcpy(buffer, value, length + 1);
    }
    return static_cast<int>(length);
}

int SetTableText(HashTable* table, const char* key, const char* format, const char* text)
{
    if (!table || !key || !format || StrCompareNoCase(format, "s") != 0) {
        return -1;
    }
    // Built before storeValue frees the old value, so text may point into the value being
    // replaced. A null text stores just the line end.
    const std::string line = std::string(text ? text : "") + "\n";
    storeValue(*table, key, StrDup(line.c_str()));
    return 1;
}
