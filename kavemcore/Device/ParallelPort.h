#pragma once
// The station's parallel ports for the ink-drop printer. No parallel-port
// device is ever registered in this program, so creating a port always
// fails with an assertion report naming "Device\PARALLEL" line 71.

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
// Reports the missing device instance of the port's row through the
// assertion box and answers 0: no port is created.
KAVEM_API int CreateParallelPort(int number);

// `createParallelPort` [LPTx]: the first row's port, or the row whose LPT
// name equals the word (any case); prints "Cannot create PP %i\n" when the
// port is not created.
KAVEM_API int CreateParallelPortCommand(int argc, char** argv);
// `createSerialPort` [COM2 [9600]] is accepted and does nothing.
