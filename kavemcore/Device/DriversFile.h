#pragma once
// The device description file as an outside host reads it: its "Engine"
// and "Photo" sections handed to callbacks through HWData_Interface, with
// the message and time services a driver uses.

#include "KavemApi.h"

#include <cstdint>
#include <cstdio>

class HashTable;

// Messages of drivers to the engine's terminal.
class KAVEM_API HWMessage_Interface {
public:
    explicit HWMessage_Interface(int level = 0) : debugLevel(level & 0xFF) {}
    virtual ~HWMessage_Interface() = default;
    // The printed character counts; debug prints only at a level other
    // than 0.
    virtual int error(const char* format, ...);
    virtual int message(const char* format, ...);
    virtual int debug(const char* format, ...);

    int debugLevel;
};

// Seconds of a monotonic high-resolution clock.
class KAVEM_API HWTimestamp_Interface {
public:
    virtual ~HWTimestamp_Interface() = default;
    virtual double getTime();
};

KAVEM_API HWMessage_Interface* CreateHWMessageInterface(int level);
// The same, as the optimiser bridges ask for their stations' message sink.
inline HWMessage_Interface* NewHWMessageInterface(int level)
{
    return CreateHWMessageInterface(level);
}
// The process-wide instances (never freed).
KAVEM_API HWMessage_Interface* GlobalHWMessageInterface();
KAVEM_API HWTimestamp_Interface* GlobalHWTimestampInterface();

// A section's data (the table is borrowed and must outlive the
// interface).
class KAVEM_API HWData_Interface {
public:
    // internalMessage: -1 none, 0 the embedded one, else that interface.
    // The debug level is the table's "Debug=" value. The addresses of the
    // internal and global interfaces are added to the table (keys
    // "__internal_HWMessage_Interface", "__global_HWMessage_Interface",
    // "__global_HWTimestamp_Interface", lower-case hexadecimal).
    HWData_Interface(HashTable* table, intptr_t internalMessage);
    virtual ~HWData_Interface() = default;
    HWData_Interface(const HWData_Interface&) = delete;
    HWData_Interface& operator=(const HWData_Interface&) = delete;

    // ScanValueText on the key's value; -1 without table or key.
    virtual int get(const char* key, const char* format, ...);
    // SetTableText on the table.
    virtual int set(const char* key, const char* format, const char* text);

    HWMessage_Interface* messages() const { return internal_; }

private:
    HashTable* table_;
    HWMessage_Interface embedded_;
    HWMessage_Interface* internal_ = nullptr;
};

// Deletes the interface a holder holds and empties the holder.
KAVEM_API void FreeHWDataHolder(HWData_Interface*& holder);

typedef bool (*HW_SECTION_CALLBACK)(HWData_Interface* data, void* context);

// Reads the data block that follows a section's "Device=" line from the
// open description file and, when it is complete and callback is given,
// calls it with an HWData_Interface over the block (internal message
// interface: the embedded one), destroyed after the call. Answers 1 when
// the callback returned true, else 0.
KAVEM_API int ReadDeviceSection(char*& buffer, int& capacity, FILE* file, HW_SECTION_CALLBACK callback,
                                void* context);
// The same for an "Engine" section, read to its "EndDevice" (left in the
// buffer): the main table's block first, or "Table: Main" and its block,
// then any of these blocks:
//   Table: <name>   a block whose keys reach the driver as "<name>.<key>"
//   State: <name>   steps "Move <motor> <position> ...", "Set <item>
//                   <value>", "Wait <seconds>", "Init <motor> ..." (the
//                   motors' reference searches) (keys "State<n>= name",
//                   "State<n>.<k>= step", motors by number)
//   Zone: <name> <kind 0-2>   ranges "<motor> <low> <high>" (keys
//                   "Zone<n>= "name" kind", "Zone<n>.<motor name>= low high")
//   Position:, Path:, SpecialPath: <name>   lines kept as text (keys
//                   "<kind><n>= name", "<kind><n>.<k>= line")
// each but a table ended by "End"; motors by name or number 1-15. A
// section that breaks these rules is reported on the terminal and reaches
// no driver. The main interface goes to callback.
KAVEM_API int ReadEngineDeviceSection(char*& buffer, int& capacity, FILE* file, HW_SECTION_CALLBACK callback,
                                      void* context);

// The drivers the "Engine" and "Line" loaders hand their sections to (the
// station's driver code installs them; null: none, a section is then read
// and dropped).
KAVEM_API void SetEngineDeviceDriver(HW_SECTION_CALLBACK callback, void* context);
KAVEM_API void SetLineDeviceDriver(HW_SECTION_CALLBACK callback, void* context);
// Register the "Engine" and "Line" loaders (engine start-up).
KAVEM_API void RegisterEngineDevice();
KAVEM_API void RegisterLineDevice();

// The default description file.
inline constexpr char DRIVERS_FILE[] = "System\\Drivers.ini";

// Walks the description file (file, or DRIVERS_FILE for null): every
// "Device=" section whose type equals device and whose variant equals
// variant (ignoring case; a null filter matches every section, a section
// without a variant never matches a given one) goes, with its data block,
// to engineCallback for type "Engine" or photoCallback for type "Photo".
// Answers the number of sections whose callback returned true; 0 when the
// file cannot be opened.
KAVEM_API int ScanDriversFile(const char* file, const char* device, const char* variant,
                              HW_SECTION_CALLBACK engineCallback, void* engineContext,
                              HW_SECTION_CALLBACK photoCallback, void* photoContext);

// `LoadDevice` [-f file] [-d dev] [-v ver] (options, in any case, only when
// two or more words follow the name): every matching section of the file
// (DRIVERS_FILE by default) goes to the loader registered for its type;
// types without a loader are passed over. A missing file answers 0 and
// prints nothing.
KAVEM_API int LoadDeviceCommand(int argc, char** argv);
