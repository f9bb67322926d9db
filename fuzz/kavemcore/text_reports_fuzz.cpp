// Report definitions with a text template: the formatted text printer's
// template reader and fields, and the text preview's Preview keys.
#include "FuzzSeeds.h"

#include "glue_vc/Print.h"
#include "mainlib/ScreenBitmap.h"
#include "report/PreviewPrinters.h"
#include "report/TextReports.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The first input byte picks the formatted text printer or the text preview, and the rest is
// written to a scratch definition file that the printer loads. The template path sets many field
// values before composing; the preview path loads and then releases the bitmap. Printing is
// silenced around both and the former print function is put back.
enum : uint8_t {
    kTextReportTemplate,
    kTextReportPreview,
    kTextReportReaders
};

const char* const kTextReportFieldNames[] = {"WEIGHT", "weight", "ID", "", "STONE_ID", "A;size:3"};
const char* const kTextReportFieldValues[] = {"1.23", "", "abcdefghijklmnopqrstuvwxyz", "\"\n;]", nullptr};

// The template covers aligned and sized fields, defaults, an empty field name and a repeated-line
// block. Its last bookmark has no closing bracket.
const char kTextReportDefinition[] =
    "[General]\nReportType=Text\n[FileNames]\nAutomaticOutput=STONE_ID\nAutomaticOutputExtension=.txt\n"
    "[Preview]\nImageWidth=40\nImageHeight=30\nFont=Lucida Console\nFontSize=10\nPreviewFontSize=0\n"
    "[TemplateBegin]\n"
    "Weight: [bookmark:WEIGHT;size:8;alignment:right] ct\n"
    "[linestart: a]\n"
    "Id [bookmark:ID;size:5;alignment:center;default:none]\n"
    "[bookmark:;default:fixed] [bookmark:STONE_ID]\n"
    "[linestop]\n"
    "open [bookmark:ID;size:3\n"
    "[TemplateEnd]\n";

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    const std::string text = kTextReportDefinition;
    // Both seeds share one definition and differ only in the leading byte.
    VtFuzzWriteSeed(dir, "template", VtFuzzTagged(kTextReportTemplate, text.data(), text.size()));
    VtFuzzWriteSeed(dir, "preview", VtFuzzTagged(kTextReportPreview, text.data(), text.size()));
    // A definition whose template is a text our printer composed.
    const std::string path = VtFuzzScratchFile("text-reports-seed", ".ini");
    if (VtFuzzWriteScratch(path, reinterpret_cast<const uint8_t*>(text.data()), text.size())) {
        FORMATTED_TEXT_PRINTER printer(nullptr);
        if (printer.load(path.c_str()) == 0) {
            printer.setParameter("WEIGHT", "1.23");
            // The composed text is put between template marks again, so that it is read as a
            // template and not as settings.
            const std::string composed = "[FileNames]\n[TemplateBegin]\n" + printer.compose() + "[TemplateEnd]\n";
            VtFuzzWriteSeed(dir, "composed", VtFuzzTagged(kTextReportTemplate, composed.data(), composed.size()));
        }
    }
    std::remove(path.c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const std::string path = VtFuzzScratchFile("text-reports", ".ini");
    if (!VtFuzzWriteScratch(path, data + 1, size - 1))
        return 0;
    const PRINT_FUNCTION previous = GetPrintFunction();
    SetPrintFunction(&PrintNothing);
    switch (data[0] % kTextReportReaders) {
    case kTextReportTemplate: {
        FORMATTED_TEXT_PRINTER printer(nullptr);
        if (printer.load(path.c_str()) == 0) {
            // Six names with five values make 30 calls. Null comes last for each name, so
            // composing starts after every name was last given null.
            for (const char* name : kTextReportFieldNames)
                for (const char* value : kTextReportFieldValues)
                    printer.setParameter(name, value);
            (void)printer.compose();
            (void)printer.outputFile();
        }
        break;
    }
    case kTextReportPreview: {
        ScreenBitmap* bitmap = nullptr;
        {
            // The printer holds the address of the bitmap pointer, so the inner block ends its
            // life before the bitmap is released.
            TEXT_PREVIEW_PRINTER printer(&bitmap, false, false, nullptr);
            (void)printer.load(path.c_str());
        }
        ReleaseScreenBitmap(bitmap);
        break;
    }
    default:
        break;
    }
    // The printers are already destroyed here, so anything their destructors print is silenced
    // too.
    SetPrintFunction(previous);
    std::remove(path.c_str());
    return 0;
}
