#include "Device/DriversFile.h"

#include "mainlib/DeviceData.h"
#include "Device/DeviceLoaders.h"
#include "Device/MotorSystem.h"
#include "mainlib/Lines.h"
#include "mainlib/Console.h"
#include "mainlib/TextFiles.h"
#include "mainlib/HashTable.h"
#include "mainlib/NumberText.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "glue_vc/Print.h"
#include "platform/Paths.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kErrorColour = 228;
constexpr int kMessageColour = 219;
constexpr int kDebugColour = 187;

// The first words of a line, copied.
struct LineWords {
    explicit LineWords(const char* line)
    {
        char* copy = StrDup(line);
        int count = 0;
        char** list = nullptr;
        SplitCommandLine(copy, count, list);
        for (int i = 0; i < count && i < 3; ++i)
            words[i] = list[i];
        this->count = count;
        delete[] list;
        delete[] copy;
    }
    bool firstIs(const char* name) const { return count > 0 && StrCompareNoCase(words[0].c_str(), name) == 0; }

    std::string words[3];
    int count = 0;
};

bool SameNoCase(const std::string& a, const char* b) { return StrCompareNoCase(a.c_str(), b) == 0; }

void StoreAddress(HashTable* table, const char* key, const void* address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(address)));
    SetTableText(table, key, "s", text);
}

}  // namespace

// ---- Messages and time ----------------------------------------------------------------------

int HWMessage_Interface::error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = terminal_vprintf(kErrorColour, format, args);
    va_end(args);
    return n;
}

int HWMessage_Interface::message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = terminal_vprintf(kMessageColour, format, args);
    va_end(args);
    return n;
}

int HWMessage_Interface::debug(const char* format, ...)
{
    if (debugLevel == 0)
        return 0;
    va_list args;
    va_start(args, format);
    const int n = terminal_vprintf(kDebugColour, format, args);
    va_end(args);
    return n;
}

double HWTimestamp_Interface::getTime()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

HWMessage_Interface* CreateHWMessageInterface(int level) { return new HWMessage_Interface(level); }

HWMessage_Interface* GlobalHWMessageInterface()
{
    static HWMessage_Interface* global = new HWMessage_Interface(0);
    return global;
}

HWTimestamp_Interface* GlobalHWTimestampInterface()
{
    static HWTimestamp_Interface* global = new HWTimestamp_Interface;
    return global;
}

// ---- HWData_Interface -----------------------------------------------------------------------

HWData_Interface::HWData_Interface(HashTable* table, intptr_t internalMessage) : table_(table)
{
    int level = 0;
    if (ScanTableValue(table_, "Debug=", "%i", &level) == 1)
        embedded_.debugLevel = level;
    if (internalMessage == 0)
        internal_ = &embedded_;
    else if (internalMessage != -1)
        internal_ = reinterpret_cast<HWMessage_Interface*>(internalMessage);
    if (!table_)
        return;
    if (internal_)
        StoreAddress(table_, "__internal_HWMessage_Interface", internal_);
    StoreAddress(table_, "__global_HWMessage_Interface", GlobalHWMessageInterface());
    StoreAddress(table_, "__global_HWTimestamp_Interface", GlobalHWTimestampInterface());
}

int HWData_Interface::get(const char* key, const char* format, ...)
{
    if (!table_ || !key)
        return -1;
    const char* value = reinterpret_cast<const char*>(table_->lookup(reinterpret_cast<uintptr_t>(key)));
    if (!value)
        return -1;
    va_list args;
    va_start(args, format);
    const int n = ScanValueTextV(value, format, args);
    va_end(args);
    return n;
}

int HWData_Interface::set(const char* key, const char* format, const char* text)
{
    return SetTableText(table_, key, format, text);
}

void FreeHWDataHolder(HWData_Interface*& holder)
{
    delete holder;
    holder = nullptr;
}

// ---- Device sections ------------------------------------------------------------------------

int ReadDeviceSection(char*& buffer, int& capacity, FILE* file, HW_SECTION_CALLBACK callback, void* context)
{
    HashTable* table = nullptr;
    const int complete = ReadDeviceDataBlock(table, buffer, capacity, file);
    int accepted = 0;
    if (complete && callback) {
        HWData_Interface data(table, 0);
        accepted = callback(&data, context) ? 1 : 0;
    }
    FreeDeviceDataTable(table);
    return accepted;
}

namespace {

// Limits far above any station's section.
constexpr int kEngineSectionMostBlocks = 64;
constexpr int kEngineSectionMostLines = 256;

// A motor by name (any case) or number 1-15; 0 for neither.
int EngineSectionMotor(const std::string& word)
{
    for (int m = 1; m < MOTOR_INDEX_COUNT; ++m)
        if (SameNoCase(word, MotorName(m)))
            return m;
    int motor = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), motor);
    return error == std::errc() && end == word.data() + word.size() && motor >= 1 && motor < MOTOR_INDEX_COUNT ? motor
                                                                                                               : 0;
}

// A finite number, the whole word.
bool EngineSectionNumber(const std::string& word, double* value)
{
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), *value);
    return error == std::errc() && end == word.data() + word.size() && std::isfinite(*value);
}

// The words of a line, all of them.
std::vector<std::string> EngineSectionWords(const char* line)
{
    char* copy = StrDup(line);
    int count = 0;
    char** list = nullptr;
    SplitCommandLine(copy, count, list);
    std::vector<std::string> words(list, list + count);
    delete[] list;
    delete[] copy;
    return words;
}

std::string EngineSectionText(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// The section read so far: the main table and the keys the other blocks
// give it.
struct EngineSection {
    HashTable* main = nullptr;
    std::vector<std::pair<std::string, std::string>> keys;
    int tables = 0, states = 0, zones = 0, others = 0;
    std::string error;

    ~EngineSection() { FreeDeviceDataTable(main); }
    bool fail(const std::string& why)
    {
        if (error.empty())
            error = why;
        return false;
    }
};

void EngineSectionCollect(uintptr_t key, uintptr_t value, void* list)
{
    static_cast<std::vector<std::pair<const char*, const char*>>*>(list)->emplace_back(
        reinterpret_cast<const char*>(key), reinterpret_cast<const char*>(value));
}

// "Table: <name>" and its block: "Main" is the main table, another's keys
// become "<name>.<key>".
bool EngineSectionTable(EngineSection& section, const std::string& name, char*& buffer, int& capacity, FILE* file)
{
    HashTable* table = nullptr;
    const int complete = ReadDeviceDataBlock(table, buffer, capacity, file);
    struct Free {
        HashTable*& t;
        ~Free() { FreeDeviceDataTable(t); }
    } free{table};
    if (!complete)
        return section.fail("the table " + name + " is not a complete BeginData ... EndData block");
    if (SameNoCase(name, "Main")) {
        if (section.main)
            return section.fail("a second main table");
        section.main = table;
        table = nullptr;
        return true;
    }
    std::vector<std::pair<const char*, const char*>> entries;
    table->forEach(&EngineSectionCollect, &entries);
    for (const auto& [key, value] : entries) {
        std::string text = value ? value : "";
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        section.keys.emplace_back(name + "." + key, text);
    }
    return true;
}

// One step of a state table: "Move <motor> <position> ...", "Set <item>
// <value>", "Wait <seconds>", "Init <motor> ..." (their reference
// searches); its text with motors by number.
bool EngineSectionStep(const std::vector<std::string>& words, std::string* step)
{
    double value = 0;
    if (SameNoCase(words[0], "Move") && words.size() >= 3 && words.size() % 2 == 1) {
        *step = "Move";
        for (size_t i = 1; i < words.size(); i += 2) {
            const int motor = EngineSectionMotor(words[i]);
            if (!motor || !EngineSectionNumber(words[i + 1], &value))
                return false;
            *step += " " + std::to_string(motor) + " " + EngineSectionText(value);
        }
        return true;
    }
    if (SameNoCase(words[0], "Set") && words.size() == 3) {
        double item = 0;
        if (!EngineSectionNumber(words[1], &item) || item != std::floor(item) || item < 1 || item > 0x7FFFFFFF ||
            !EngineSectionNumber(words[2], &value) || value != std::floor(value) || std::fabs(value) > 0x7FFFFFFF)
            return false;
        *step = "Set " + EngineSectionText(item) + " " + EngineSectionText(value);
        return true;
    }
    if (SameNoCase(words[0], "Init") && words.size() >= 2) {
        *step = "Init";
        for (size_t i = 1; i < words.size(); ++i) {
            const int motor = EngineSectionMotor(words[i]);
            if (!motor)
                return false;
            *step += " " + std::to_string(motor);
        }
        return true;
    }
    if (SameNoCase(words[0], "Wait") && words.size() == 2) {
        if (!EngineSectionNumber(words[1], &value) || value < 0 || value > 3600)
            return false;
        *step = "Wait " + EngineSectionText(value);
        return true;
    }
    return false;
}

// The lines of a "State:", "Zone:", "Position:", "Path:" or "SpecialPath:"
// block up to its "End".
bool EngineSectionLines(EngineSection& section, const std::string& what, char*& buffer, int& capacity, FILE* file,
                        std::vector<std::vector<std::string>>& lines)
{
    while (ReadLogicalLine(buffer, capacity, file)) {
        std::vector<std::string> words = EngineSectionWords(buffer);
        if (words.empty())
            continue;
        if (SameNoCase(words[0], "End"))
            return true;
        if (SameNoCase(words[0], "EndDevice"))
            return section.fail(what + " ends without End");
        if (lines.size() >= static_cast<size_t>(kEngineSectionMostLines))
            return section.fail(what + " has more than " + std::to_string(kEngineSectionMostLines) + " lines");
        lines.push_back(std::move(words));
    }
    return section.fail(what + " ends without End");
}

bool EngineSectionBlock(EngineSection& section, const std::vector<std::string>& head, char*& buffer, int& capacity,
                        FILE* file)
{
    const std::string& kind = head[0];
    const std::string name = head.size() > 1 ? head[1] : "";
    if (name.empty())
        return section.fail(kind + " without a name");
    if (SameNoCase(kind, "Table:")) {
        if (++section.tables > kEngineSectionMostBlocks)
            return section.fail("more than " + std::to_string(kEngineSectionMostBlocks) + " tables");
        return EngineSectionTable(section, name, buffer, capacity, file);
    }
    const bool state = SameNoCase(kind, "State:"), zone = SameNoCase(kind, "Zone:");
    int& count = state ? section.states : zone ? section.zones : section.others;
    if (!state && !zone && !SameNoCase(kind, "Position:") && !SameNoCase(kind, "Path:") &&
        !SameNoCase(kind, "SpecialPath:"))
        return section.fail("an unknown line " + kind);
    if (++count > kEngineSectionMostBlocks)
        return section.fail("more than " + std::to_string(kEngineSectionMostBlocks) + " blocks " + kind);
    const std::string what = kind + " " + name;
    std::vector<std::vector<std::string>> lines;
    if (!EngineSectionLines(section, what, buffer, capacity, file, lines))
        return false;
    const std::string prefix = state ? "State" + std::to_string(count)
        : zone                       ? "Zone" + std::to_string(count)
                                     : kind.substr(0, kind.size() - 1) + std::to_string(count);
    if (zone) {
        double kindValue = 0;
        if (name.size() >= sizeof(ENGINE_ZONE::name) || head.size() != 3 || !EngineSectionNumber(head[2], &kindValue) ||
            (kindValue != 0 && kindValue != 1 && kindValue != 2))
            return section.fail(what + ": a zone needs a name below 32 bytes and a kind 0, 1 or 2");
        if (name.find('"') != std::string::npos)
            return section.fail(what + ": a zone's name holds no double quote");
        section.keys.emplace_back(prefix + "=", "\"" + name + "\" " + head[2]);
        int seen = 0;
        for (const std::vector<std::string>& words : lines) {
            const int motor = words.size() == 3 ? EngineSectionMotor(words[0]) : 0;
            double low = 0, high = 0;
            if (!motor || !EngineSectionNumber(words[1], &low) || !EngineSectionNumber(words[2], &high) || low > high)
                return section.fail(what + ": a range is a motor, its lowest and its highest position");
            if (seen & (1 << motor))
                return section.fail(what + ": " + MotorName(motor) + " twice");
            seen |= 1 << motor;
            section.keys.emplace_back(prefix + "." + MotorName(motor) + "=",
                                      EngineSectionText(low) + " " + EngineSectionText(high));
        }
        return true;
    }
    section.keys.emplace_back(prefix + "=", name);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string text;
        if (state && !EngineSectionStep(lines[i], &text))
            return section.fail(what +
                                ": a step is Move <motor> <position> ..., Set <item> <value>, Wait "
                                "<seconds> or Init <motor> ..., not " +
                                lines[i][0]);
        if (!state)
            for (const std::string& word : lines[i])
                text += (text.empty() ? "" : " ") + word;
        section.keys.emplace_back(prefix + "." + std::to_string(i + 1) + "=", text);
    }
    return true;
}

}  // namespace

int ReadEngineDeviceSection(char*& buffer, int& capacity, FILE* file, HW_SECTION_CALLBACK callback, void* context)
{
    EngineSection section;
    // The plain form: the main table's block first.
    bool line = false;
    if (ReadDeviceDataBlock(section.main, buffer, capacity, file))
        line = false;
    else if (section.main || !buffer || LineWords(buffer).firstIs("BeginData"))
        section.fail("the main table is not a complete BeginData ... EndData block");
    else
        line = true;
    // The blocks up to the section's end, whose line stays for the walk.
    while (section.error.empty() && (line || ReadLogicalLine(buffer, capacity, file))) {
        line = false;
        const std::vector<std::string> words = EngineSectionWords(buffer);
        if (words.empty())
            continue;
        if (SameNoCase(words[0], "EndDevice"))
            break;
        EngineSectionBlock(section, words, buffer, capacity, file);
    }
    if (section.error.empty() && !section.main)
        section.fail("no main table");
    if (!section.error.empty()) {
        GetPrintFunction()("Engine device: %s; the section is not taken\n", section.error.c_str());
        return 0;
    }
    for (const auto& [key, value] : section.keys)
        SetTableText(section.main, key.c_str(), "s", value.c_str());
    if (!callback)
        return 0;
    HWData_Interface data(section.main, 0);
    return callback(&data, context) ? 1 : 0;
}

namespace {

struct DriversFileHandler {
    HW_SECTION_CALLBACK callback = nullptr;
    void* context = nullptr;
};

DriversFileHandler gDriversFileEngine;
DriversFileHandler gDriversFileLine;

int LoadEngineSection(char*& buffer, int& capacity, FILE* file)
{
    return ReadEngineDeviceSection(buffer, capacity, file, gDriversFileEngine.callback, gDriversFileEngine.context);
}

int LoadLineSection(char*& buffer, int& capacity, FILE* file)
{
    return ReadDeviceSection(buffer, capacity, file, gDriversFileLine.callback, gDriversFileLine.context);
}

}  // namespace

void SetEngineDeviceDriver(HW_SECTION_CALLBACK callback, void* context) { gDriversFileEngine = {callback, context}; }

void SetLineDeviceDriver(HW_SECTION_CALLBACK callback, void* context) { gDriversFileLine = {callback, context}; }

void RegisterEngineDevice() { RegisterDeviceLoader("Engine", LoadEngineSection); }

void RegisterLineDevice() { RegisterDeviceLoader("Line", LoadLineSection); }

// ---- The description file -------------------------------------------------------------------

namespace {

// Walks the "Device=" sections of the open description file whose type and
// variant match the filters (null: any; a section without a variant never
// matches a given one): each goes to the routine with its type, the line
// buffer and the file, which reads what it needs of the section; the rest
// of the section, to its "EndDevice", is passed over (unless the routine
// stopped on that line).
template <class ROUTINE>
void WalkDeviceSections(FILE* stream, const char* device, const char* variant, ROUTINE routine)
{
    char* buffer = nullptr;
    int capacity = 0;
    try {
        while (ReadLogicalLine(buffer, capacity, stream)) {
            const LineWords line(buffer);
            if (line.count < 2 || !line.firstIs("Device="))
                continue;
            const std::string type = line.words[1];
            const bool typeMatches = !device || SameNoCase(type, device);
            const bool variantMatches = !variant || (line.count > 2 && SameNoCase(line.words[2], variant));
            if (typeMatches && variantMatches) {
                routine(type, buffer, capacity, stream);
                // A block cut short by the section's end leaves that line
                // behind: the section is over.
                if (buffer && LineWords(buffer).firstIs("EndDevice"))
                    continue;
            }
            while (ReadLogicalLine(buffer, capacity, stream))
                if (LineWords(buffer).firstIs("EndDevice"))
                    break;
        }
    } catch (const std::length_error&) {
        // A line beyond the longest logical line ends the walk.
    }
    delete[] buffer;
}

}  // namespace

int ScanDriversFile(const char* file, const char* device, const char* variant, HW_SECTION_CALLBACK engineCallback,
                    void* engineContext, HW_SECTION_CALLBACK photoCallback, void* photoContext)
{
    FILE* stream = OpenTextFile(file ? file : DRIVERS_FILE);
    if (!stream)
        return 0;
    int accepted = 0;
    WalkDeviceSections(stream, device, variant, [&](const std::string& type, char*& buffer, int& capacity, FILE* in) {
        if (SameNoCase(type, "Engine"))
            accepted += ReadEngineDeviceSection(buffer, capacity, in, engineCallback, engineContext);
        else if (SameNoCase(type, "Photo"))
            accepted += ReadDeviceSection(buffer, capacity, in, photoCallback, photoContext);
    });
    std::fclose(stream);
    return accepted;
}

int LoadDeviceCommand(int argc, char** argv)
{
    const char* file = DRIVERS_FILE;
    const char* device = nullptr;
    const char* variant = nullptr;
    // Options only when at least two words follow the name.
    for (int i = 1; argc >= 3 && i + 1 < argc; ++i) {
        const char** target = EqualsNoCase(argv[i], "-f") ? &file
            : EqualsNoCase(argv[i], "-d")                 ? &device
            : EqualsNoCase(argv[i], "-v")                 ? &variant
                                                          : nullptr;
        if (target)
            *target = argv[++i];
    }
    // Far above any drivers file.
    constexpr uintmax_t kMostDriversFileBytes = uintmax_t(16) << 20;
    FILE* stream = OpenCommandTextFile("LoadDevice", file, kMostDriversFileBytes, false);
    if (!stream)
        return 0;
    int sections = 0;
    WalkDeviceSections(stream, device, variant,
                       [&sections](const std::string& type, char*& buffer, int& capacity, FILE* in) {
                           ++sections;
                           if (DEVICE_LOADER loader = FindDeviceLoader(type.c_str()))
                               loader(buffer, capacity, in);
                       });
    std::fclose(stream);
    if (!sections)
        GetPrintFunction()("LoadDevice: %s holds no device section%s%s\n", file, device ? " of " : "",
                           device ? device : "");
    return 0;
}

namespace {

// No ink-drop driver is built into this system: the load always fails, in
// one line.
int LoadDropDriverCommand(int argc, char** argv)
{
    int version = 0;
    if (argc > 2)
        ParseInteger(&version, argv[2]);
    GetPrintFunction()("Cannot load drop driver from file '%s' with version %i: no ink-drop driver is installed\n",
                       argc > 1 && argv[1] ? platform::toNativePath(argv[1]).c_str() : "Motors.ini", version);
    return 0;
}

CommandBinding gDriversFileBindings[] = {
    {"LoadDevice", &LoadDeviceCommand},
    {"LoadDropDriver", &LoadDropDriverCommand},
};

}  // namespace
