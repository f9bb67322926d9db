#include "Device/ParallelPort.h"

#include "glue_vc/Assert.h"
#include "mainlib/Console.h"
#include "mainlib/DiagnosticCommands.h"
#include "mainlib/Text.h"
#include "glue_vc/Print.h"

const PARALLEL_PORT_ROW ParallelPortTable[] = {
    {"pp0", 0, 0x378, 7, "LPT1"},
    {"pp1", 1, 0x278, 5, "LPT2"},
    {nullptr, 0, 0, 0, nullptr},
};

const PARALLEL_PORT_ROW* FindParallelPortRow(int number)
{
    for (const PARALLEL_PORT_ROW* row = ParallelPortTable; row->instance; ++row)
        if (row->number == number)
            return row;
    return nullptr;
}

int CreateParallelPort(int number)
{
    // No device instance of any row's name exists here.
    if (FindParallelPortRow(number))
        AssertFail("Device\\PARALLEL", 71);
    return 0;
}

int CreateParallelPortCommand(int argc, char** argv)
{
    int number = ParallelPortTable[0].number;
    if (argc > 1)
        for (const PARALLEL_PORT_ROW* row = ParallelPortTable; row->instance; ++row)
            if (EqualsNoCase(row->lptName, argv[1]))
                number = row->number;
    if (!CreateParallelPort(number))
        GetPrintFunction()("Cannot create PP %i\n", number);
    return 0;
}

namespace {

CommandBinding gPortBindings[] = {
    {"createParallelPort", &CreateParallelPortCommand},
    {"createSerialPort", &IgnoredCommand},
};

}  // namespace
