#include "Device/DriversFile.h"

#include "mainlib/DeviceData.h"
#include "Device/DeviceLoaders.h"
#include "mainlib/Lines.h"
#include "mainlib/Console.h"
#include "mainlib/TextFiles.h"
#include "mainlib/HashTable.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/Text.h"
#include "glue_vc/Print.h"
#include "platform/Paths.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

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

bool SameNoCase(const std::string& a, const char* b)
{
    return StrCompareNoCase(a.c_str(), b) == 0;
}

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

HWMessage_Interface* CreateHWMessageInterface(int level)
{
    return new HWMessage_Interface(level);
}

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

int ReadEngineDeviceSection(char*& buffer, int& capacity, FILE* file, HW_SECTION_CALLBACK callback, void* context)
{
    return ReadDeviceSection(buffer, capacity, file, callback, context);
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

void SetEngineDeviceDriver(HW_SECTION_CALLBACK callback, void* context)
{
    gDriversFileEngine = {callback, context};
}

void SetLineDeviceDriver(HW_SECTION_CALLBACK callback, void* context)
{
    gDriversFileLine = {callback, context};
}

void RegisterEngineDevice()
{
    RegisterDeviceLoader("Engine", LoadEngineSection);
}

void RegisterLineDevice()
{
    RegisterDeviceLoader("Line", LoadLineSection);
}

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
                              : EqualsNoCase(argv[i], "-d") ? &device
                              : EqualsNoCase(argv[i], "-v") ? &variant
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

CommandBinding gDriversFileBindings[] = {
    {"LoadDevice", &LoadDeviceCommand},
};

}  // namespace
