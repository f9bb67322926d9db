#include "Device/ParallelPort.h"

#include "Device/DeviceRegistry.h"
#include "Device/PortWriter.h"

#include "glue_vc/Assert.h"
#include "mainlib/Console.h"
#include "mainlib/DiagnosticCommands.h"
#include "glue_vc/Text.h"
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
    const PARALLEL_PORT_ROW* row = FindParallelPortRow(number);
    if (!row)
        return 0;
    if (FindDevice(row->instance))
        return 1;
    AssertFail("Device\\PARALLEL", 71);
    return 0;
}

namespace {

class PARALLEL_PORT_CLASS : public DEVICE_CLASS {
public:
    PARALLEL_PORT_CLASS() : DEVICE_CLASS("ParallelPort") {}
    int create() override { return CreateParallelPort(ParallelPortTable[0].number); }
};

PARALLEL_PORT_CLASS* gParallelPortClass = nullptr;

// The class lives while the library is loaded.
struct ParallelPortClassLife {
    ParallelPortClassLife() { RegisterParallelPortClass(); }
    ~ParallelPortClassLife() { UnregisterParallelPortClass(); }
} gParallelPortClassLife;

PORT_DEVICE* gPrinterPort = nullptr;
PORT_WRITER* gPrinterClient = nullptr;
int gPrinterStarts = 0;

}  // namespace

void RegisterParallelPortClass()
{
    if (gParallelPortClass)
        return;
    gParallelPortClass = new PARALLEL_PORT_CLASS;
    gParallelPortClass->add();
}

void UnregisterParallelPortClass()
{
    if (!gParallelPortClass)
        return;
    gParallelPortClass->remove();
    delete gParallelPortClass;
    gParallelPortClass = nullptr;
}

int FindPrinterPortDevice()
{
    DEVICE_CLASS* portClass = FindDeviceClass("ParallelPort");
    if (!portClass || !portClass->create())
        return 0;
    gPrinterPort = dynamic_cast<PORT_DEVICE*>(FindDevice("pp0"));
    return gPrinterPort ? 1 : 0;
}

int OpenPrinterPort()
{
    delete gPrinterClient;
    gPrinterClient = nullptr;
    if (!FindPrinterPortDevice())
        return 0;
    auto* client = new PORT_WRITER;
    client->attach(gPrinterPort);
    if (!client->port()) {  // the port refused the client
        delete client;
        return 0;
    }
    gPrinterClient = client;
    return 1;
}

void ClosePrinterPort()
{
    delete gPrinterClient;
    gPrinterClient = nullptr;
    gPrinterPort = nullptr;
    gPrinterStarts = 0;
}

PORT_WRITER* PrinterPortClient()
{
    return gPrinterClient;
}

PORT_DEVICE* PrinterPortDevice()
{
    return gPrinterPort;
}

int StartDropPrinter()
{
    if (gPrinterStarts++)
        return gPrinterStarts;
    // "Попытка проинициализировать принтер", "прошла успешно" and
    // "успехом не увенчалась" in code page 866.
    PRINT_FUNCTION print = GetPrintFunction();
    print("%s", "\x8f\xae\xaf\xeb\xe2\xaa\xa0 \xaf\xe0\xae\xa8\xad\xa8\xe6\xa8\xa0\xab\xa8\xa7\xa8\xe0\xae\xa2\xa0\xe2\xec "
                "\xaf\xe0\xa8\xad\xe2\xa5\xe0\n");
    if (OpenPrinterPort())
        print("%s\n", "\xaf\xe0\xae\xe8\xab\xa0 \xe3\xe1\xaf\xa5\xe8\xad\xae");
    else
        print("%s\n", "\xe3\xe1\xaf\xa5\xe5\xae\xac \xad\xa5 \xe3\xa2\xa5\xad\xe7\xa0\xab\xa0\xe1\xec");
    return gPrinterStarts;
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
