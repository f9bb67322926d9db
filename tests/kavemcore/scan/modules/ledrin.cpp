// A stand-in for the outside report module: it reads the values of its
// numbering's ranges, tries the table's last ids, uses both appraiser
// links and puts one parameter into the printer. LEDRIN_VERSION_* give
// its file version record.

#include "LedrinRecord.h"

#include "document/ReportData.h"
#include "report/ReportPrinter.h"

#include <stdexcept>

#define LEDRIN_WORD(v) static_cast<unsigned char>((v) & 0xFF), static_cast<unsigned char>(((v) >> 8) & 0xFF)
__attribute__((used, retain, section(".vt_version"))) static const unsigned char kVersionRecord[16] = {
    'V', 'T', 'V', 'E', 'R', 'S', 'N', '1', LEDRIN_WORD(LEDRIN_VERSION_MAJOR), LEDRIN_WORD(LEDRIN_VERSION_MINOR),
    LEDRIN_WORD(LEDRIN_VERSION_BUILD), LEDRIN_WORD(0)};

namespace {

LEDRIN_SETUP gSetup;
LEDRIN_CALL gCall;

void ReadValues(REPORT_DATA& data, const REPORT_MODULE_NUMBERING& n)
{
    for (int id = n.realFirst; id < n.realEnd; ++id) {
        double v = 0;
        if (data.getReal(id, v))
            gCall.reals[id] = v;
    }
    for (int id = n.intFirst; id < n.intEnd; ++id) {
        int v = 0;
        if (data.getInt(id, v))
            gCall.ints[id] = v;
    }
    for (int id = n.realArrayFirst; id < n.realArrayEnd; ++id) {
        const double* p = nullptr;
        int count = 0;
        if (data.getRealArray(id, p, count))
            gCall.realArrays[id].assign(p, p + count);
    }
    for (int id = n.intArrayFirst; id < n.intArrayEnd; ++id) {
        const int* p = nullptr;
        int count = 0;
        if (data.getIntArray(id, p, count))
            gCall.intArrays[id].assign(p, p + count);
    }
}

bool Kept(REPORT_DATA& data, int id)
{
    data.setInt(id, 77);
    int v = 0;
    return data.getInt(id, v) && v == 77;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) LEDRIN_SETUP* ledrinSetup()
{
    return &gSetup;
}

extern "C" __attribute__((visibility("default"))) LEDRIN_CALL* ledrinLastCall()
{
    return &gCall;
}

extern "C" __attribute__((visibility("default"))) const REPORT_MODULE_NUMBERING* getReportDLLData(int code)
{
    return code == 2 && gSetup.hasNumbering ? &gSetup.numbering : nullptr;
}

extern "C" __attribute__((visibility("default"))) int fillDiamondReport(REPORT_DATA* data, REPORT_PRINTER* printer,
                                                                         int facetClassShow, int colourReport,
                                                                         APPRAISER_LINK* a, APPRAISER_LINK* b)
{
    gCall = LEDRIN_CALL();
    gCall.calls = 1;
    gCall.data = data;
    gCall.printer = printer;
    gCall.facetClassShow = facetClassShow;
    gCall.colourReport = colourReport;
    if (gSetup.throwInFill)
        throw std::runtime_error("ledrin stand-in fails");
    if (gSetup.faultInFill) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    ReadValues(*data, gSetup.hasNumbering ? gSetup.numbering : ENGINE_REPORT_NUMBERING);
    APPRAISER_LINK* links[2] = {a, b};
    for (int k = 0; k < 2; ++k) {
        gCall.versions[k] = links[k]->version();
        gCall.hasAppraiser[k] = links[k]->hasAppraiser();
        const char* name = links[k]->appraiserName();
        gCall.appraiserNames[k] = name ? name : "";
    }
    gCall.addRefAnswer = a->addRef();
    gCall.releaseAnswer = a->release();
    a->makeDiamond(data);
    gCall.hasDiamond = a->hasDiamond();
    gCall.mass = a->diamondMass();
    gCall.firstValue = a->diamondFirstValue();
    gCall.lastTableIdKept = Kept(*data, 4706);
    gCall.pastTableIdKept = Kept(*data, 4707);
    printer->setParameter("LEDRIN", "filled");
    return 0;
}
