#pragma once
// The station's parallel ports for the ink-drop printer, the
// "ParallelPort" driver class and the printer's port client. A port exists
// only as a registered port device of its row's instance name (the
// simulated station's or a test's); the class registers none itself.

#include "KavemApi.h"

struct PARALLEL_PORT_ROW {
    const char* instance;  // the device instance name
    int number;
    int ioBase;
    int interrupt;
    const char* lptName;
};

// {"pp0", 0, 0x378, 7, "LPT1"}, {"pp1", 1, 0x278, 5, "LPT2"}, then a row
// with a null instance name.
KAVEM_API extern const PARALLEL_PORT_ROW ParallelPortTable[];

// The row of a port number; null for none.
KAVEM_API const PARALLEL_PORT_ROW* FindParallelPortRow(int number);
// 1 when the device instance of the port's row is registered; else 0,
// reported through the assertion box naming "Device\PARALLEL" line 71 (no
// report for a number without a row).
KAVEM_API int CreateParallelPort(int number);

// The "ParallelPort" driver class joins the class registry when the
// library loads and leaves it when it unloads; its create is
// CreateParallelPort of the first row.
KAVEM_API void RegisterParallelPortClass();
KAVEM_API void UnregisterParallelPortClass();

class PORT_DEVICE;
class PORT_WRITER;

// Asks the "ParallelPort" class for its port and keeps the port device
// "pp0"; 1 when it is there.
KAVEM_API int FindPrinterPortDevice();
// Finds the printer port and attaches a new printer port client to it,
// kept as the global client; 1 when the port accepted it. A client held
// before is closed first.
KAVEM_API int OpenPrinterPort();
// Deletes the global client (its port is disabled, ended and released);
// a later StartDropPrinter opens the printer again.
KAVEM_API void ClosePrinterPort();
// The global printer port client; null while the printer is not open.
KAVEM_API PORT_WRITER* PrinterPortClient();
KAVEM_API PORT_DEVICE* PrinterPortDevice();
// The line device's printer start: its first call prints (code page 866)
// "Попытка проинициализировать принтер\n", opens the printer port and
// prints "прошла успешно\n" or "успехом не увенчалась\n"; later calls
// print nothing. Answers the number of calls so far.
KAVEM_API int StartDropPrinter();

// `createParallelPort` [LPTx]: the first row's port, or the row whose LPT
// name equals the word (any case); prints "Cannot create PP %i\n" when the
// port is not created.
KAVEM_API int CreateParallelPortCommand(int argc, char** argv);
// `createSerialPort` [COM2 [9600]] is accepted and does nothing.
