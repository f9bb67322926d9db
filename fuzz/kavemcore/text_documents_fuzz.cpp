// The console's readers of text shown as it is, the first byte picking
// one: `read` (plain text), `readdoc` (text with bitmap, paragraph, colour
// and font tags) and `readhex` into a text panel, `type` onto the
// terminal. Every panel opened is destroyed again.
#include "FuzzSeeds.h"

#include "mainlib/EngineFonts.h"
#include "mainlib/Terminal.h"
#include "ui/desktop/Terminal.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Print.h"
#include "ui/desktop/FileCommands.h"
#include "ui/toolkit/Panel.h"
#include "ui/desktop/TextPanel.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

namespace {

// The first input byte selects a reader and the remaining bytes go to a scratch file, because the
// readers take a path. Seeds carry the same leading byte. The panel list is copied before the
// reader runs, and panels new since then are destroyed, apart from the open terminal. The terminal
// queue is emptied at the end so that lines do not pile up from input to input.
enum : uint8_t { kPlainDocument, kMarkupDocument, kHexDocument, kTypedText, kTextReaders };

// Returns a copy, so a caller can destroy panels while looping over the result.
std::set<PANEL*> ListedPanels()
{
    std::set<PANEL*> panels;
    LINK_LOCK hold;
    for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next())
        panels.insert(static_cast<PANEL*>(link->target()));
    return panels;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetPrintFunction(&PrintNothing);
    CreateEngineFonts();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    const auto seed = [&dir](const char* name, uint8_t tag, const std::string& text) {
        VtFuzzWriteSeed(dir, name, VtFuzzTagged(tag, text.data(), text.size()));
    };
    seed("plain", kPlainDocument, "first line\r\n\tindented\x01control\nlast line without end");
    seed("markup", kMarkupDocument,
         "[font]:font=font_fixed\nA fixed line.\n[color]:color=200\n[paragraph]\n"
         "A long paragraph of words that wraps at the panel's edge, and goes on for a while.\n"
         "[bitmap]:file=missing.bmp\n[font]:font=font_symbol\nsymbols\n");
    // The length is given because the first byte is zero and would otherwise end the text at once;
    // the seed's text is 5 + 17 = 22 bytes.
    seed("hex", kHexDocument, std::string("\x00\x01\x7F\x80\xFF", 5) + "seventeen bytes!!");
    seed("typed", kTypedText, std::string(100, 'a') + "\n\r\nshort\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The selector byte must exist, and it counts towards the limit, leaving at most 65535 bytes
    // for the file.
    if (size < 1 || size > (1u << 16))
        return 0;
    // Any byte value picks a reader: 6 % 4 = 2 is the hex one.
    const uint8_t reader = data[0] % kTextReaders;
    static const std::string path = VtFuzzScratchFile("text-documents", ".txt");
    if (!VtFuzzWriteScratch(path, data + 1, size - 1))
        return 0;
    const std::set<PANEL*> before = ListedPanels();
    if (reader == kTypedText)
        TypeFile(path.c_str());
    else
        ShowFileInPanel(path.c_str(), reader == kPlainDocument    ? TEXT_KIND_PLAIN
                                      : reader == kMarkupDocument ? TEXT_KIND_MARKUP
                                                                  : TEXT_KIND_HEX);
    // The open terminal is spared even if it first appeared during this input, and stays for later
    // ones.
    for (PANEL* panel : ListedPanels())
        if (!before.count(panel) && panel != GetOpenTerminal())
            PANEL::destroy(panel);
    int colour = 0;
    std::string line;
    while (GetTerminalQueue().pop(&colour, &line)) {
    }
    return 0;
}
