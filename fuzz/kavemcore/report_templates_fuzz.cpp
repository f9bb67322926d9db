// Report templates read by the printers: an RTF template filled by its
// bookmarks, an RTF document opened by the document driver, and an HTML
// page filled by its anchors.
#include "FuzzSeeds.h"

#include "glue_vc/Print.h"
#include "report/ReportPrinter.h"
#include "report/RtfTemplatePrinter.h"
#include "report/WebReportPrinter.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The values double as the tag byte of the seeds. kTemplateReaders must stay last, because it is
// the count used to reduce the first input byte to a reader.
enum : uint8_t {
    kRtfTemplate,
    kRtfDocument,
    kWebPage,
    kTemplateReaders
};

// Besides names present in the templates, the list has a lower-case one, an empty one and two with
// quotes or a closing bracket, which could upset a search for name="...".
const char* const kFillNames[] = {"STONE_ID", "stone_id_copy_1", "MASS", "PICTURE1", "", "A\"B", "NAME=\"X\">"};
// The values carry characters special to RTF and HTML, and one is itself a complete MASS bookmark,
// so a fill can add a bookmark that a later fill finds. The document case below picks with a
// literal 6, which has to follow the length of this list.
const char* const kFillValues[] = {"77", "a{b}\\c \xc3\xa9", "<b>&\"", "{\\*\\bkmkstart MASS}x{\\*\\bkmkend MASS}",
                               "name=\"MASS\">", ""};

// The bookmarks are spelled in different ways: a line break after \*, spaces inside the group,
// copies numbered 1 and 4 with a gap between, and a PICTURE1 bookmark with nothing in it.
const char kFillTemplate[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
    "\\pard Id {\\*\n\\bkmkstart STONE_ID}old{\\*\\bkmkend STONE_ID}\\par\n"
    "\\pard {\\*\\bkmkstart STONE_ID_COPY_1}x{\\*\\bkmkend STONE_ID_COPY_1}"
    "{\\*\\bkmkstart STONE_ID_COPY_4}x{\\*\\bkmkend STONE_ID_COPY_4}\\par\n"
    "\\pard Mass { \\* \\bkmkstart MASS }m{\\*\\bkmkend MASS}\\par\n"
    "\\pard {\\*\\bkmkstart PICTURE1}{\\*\\bkmkend PICTURE1}\\par\n}\n";

// The anchors vary likewise: a tab instead of a space, an upper-case tag, MASS twice, and an empty
// FRONT that is not among the fill names.
const char kFillPage[] =
    "<html><head><title>Stone</title></head><body>\n<p><a name=\"STONE_ID\">?</a> <a name=\"STONE_ID_COPY_1\">?</a>"
    "</p>\n<p><a\tname=\"MASS\">m</a><A name=\"MASS\">k</A></p>\n<p><a name=\"FRONT\"></a></p>\n</body></html>\n";

// The temporary stream is destroyed at the end of its statement, so the text is flushed and the
// file closed before the path is returned to a caller that opens it.
std::string WriteTemplateSeed(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    const auto seed = [&dir](const char* name, uint8_t tag, const std::string& text) {
        VtFuzzWriteSeed(dir, name, VtFuzzTagged(tag, text.data(), text.size()));
    };
    seed("template", kRtfTemplate, kFillTemplate);
    seed("document", kRtfDocument, kFillTemplate);
    seed("page", kWebPage, kFillPage);
    {
        // A template filled and saved by our printer (it neither shows nor
        // prints), then read as a document.
        const std::string path = WriteTemplateSeed(VtFuzzScratchFile("templates-seed", ".rtf"), kFillTemplate);
        RTF_TEMPLATE_PRINTER printer(false, false, nullptr);
        // Zero is treated as success by load; the remove after the block runs either way.
        if (printer.load(path.c_str()) == 0) {
            printer.setParameter("STONE_ID", "a{b}\\c \xc3\xa9");
            printer.setParameter("MASS", "1.25");
            printer.run();
            seed("filled", kRtfDocument, VtFuzzReadFile(printer.filledFile()));
            std::remove(printer.filledFile().c_str());
        }
        std::remove(path.c_str());
    }
    {
        // A page of our web printer.
        const std::string page = WriteTemplateSeed(VtFuzzScratchFile("templates-seed", ".html"), kFillPage);
        // The definition names the page without its folder, for example x.html for /tmp/x.html,
        // whereas the web case of LLVMFuzzerTestOneInput gives the full path.
        const std::string name = page.substr(page.find_last_of('/') + 1);
        // /bin/true stands in as the program to start: it exits at once and does nothing with the
        // page.
        const std::string definition = WriteTemplateSeed(VtFuzzScratchFile("templates-seed", ".ini"),
                                             "[FileNames]\nTemplateHtml=" + name +
                                                 "\nExecutable=/bin/true\nResultPath=templates-seed-result\n");
        WEB_REPORT_PRINTER printer(nullptr);
        if (printer.load(definition.c_str()) == 0) {
            printer.setParameter("STONE_ID", "<b>&");
            printer.setParameter("MASS", "1.25");
            const std::string written = printer.pagePath();
            printer.run();
            seed("written", kWebPage, VtFuzzReadFile(written));
            std::remove(written.c_str());
            // Removes the folder that held the page. std::remove takes away a directory only when
            // it is empty, so the page has to go first.
            std::remove(written.substr(0, written.find_last_of('/')).c_str());
        }
        std::remove(definition.c_str());
        std::remove(page.c_str());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    // Any first byte picks a reader: 0, 3 and 6 all mean the RTF template. The extension of the
    // scratch file follows from the choice.
    const uint8_t reader = data[0] % kTemplateReaders;
    const std::string path = VtFuzzScratchFile("templates", reader == kWebPage ? ".html" : ".rtf");
    if (!VtFuzzWriteScratch(path, data + 1, size - 1))
        return 0;
    // The silent print function is in force for the whole switch and the earlier one is put back
    // after it, so a new case should leave with break, not return.
    const PRINT_FUNCTION previous = GetPrintFunction();
    SetPrintFunction(&PrintNothing);
    switch (reader) {
    case kRtfTemplate: {
        RTF_TEMPLATE_PRINTER printer(false, false, nullptr);
        // Sets every name to each value in turn, 7 x 6 = 42 calls, so later calls work on text
        // that earlier ones have already changed. run is not called here.
        if (printer.load(path.c_str()) == 0)
            for (const char* name : kFillNames)
                for (const char* value : kFillValues)
                    printer.setParameter(name, value);
        break;
    }
    case kRtfDocument: {
        // Uses one value per input for all names, taken from what is left of the first byte: 10 %
        // 3 is 1, this reader, and 10 / 3 % 6 is 3, the value that holds a bookmark.
        WORD_AUTOMATION word;
        if (word.open(path.c_str(), nullptr) == 0)
            for (const char* name : kFillNames)
                word.setBookmarkText(name, kFillValues[data[0] / kTemplateReaders % 6], nullptr);
        break;
    }
    case kWebPage: {
        const std::string definition = VtFuzzScratchFile("templates-definition", ".ini");
        // There is no ResultPath here; AutoResultPathParam names STONE_ID instead, one of the
        // parameters filled below. pagePath is asked for after the fills, or straight away if load
        // failed.
        const std::string text = "[FileNames]\nTemplateHtml=" + path + "\nAutoResultPathParam=STONE_ID\n";
        if (VtFuzzWriteScratch(definition, reinterpret_cast<const uint8_t*>(text.data()), text.size())) {
            WEB_REPORT_PRINTER printer(nullptr);
            if (printer.load(definition.c_str()) == 0)
                for (const char* name : kFillNames)
                    for (const char* value : kFillValues)
                        printer.setParameter(name, value);
            (void)printer.pagePath();
        }
        std::remove(definition.c_str());
        break;
    }
    default:
        break;
    }
    SetPrintFunction(previous);
    std::remove(path.c_str());
    return 0;
}
