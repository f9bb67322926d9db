#include "report/ReportPrinter.h"

#include "mainlib/EngineServices.h"
#include "report/ReportPicture.h"

#include "platform/Ini.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

namespace {

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// An engine path as a file of this system, when it exists.
std::optional<std::string> ExistingFile(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    return platform::findExisting(platform::toNativePath(path));
}

bool IsRooted(const std::string& name)
{
    return !name.empty() && (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'));
}

// RTF text of plain text: the control characters escaped, bytes above 127
// as \'hh.
std::string RtfEscape(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\line ";
        } else if (c >= 128) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", c);
            out += hex;
        } else if (c >= 32) {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

bool ReadReportDefinition(const char* path, std::string* reportType, std::string* visibleName, std::string* cuttingType)
{
    platform::IniFile ini;
    const std::optional<std::string> file = path ? ExistingFile(path) : std::nullopt;
    const bool loaded = file && ini.load(*file);
    if (reportType)
        *reportType = Upper(ini.getString("General", "ReportType", ""));
    if (visibleName)
        *visibleName = ini.getString("General", "VisibleName", "");
    if (cuttingType)
        *cuttingType = Upper(ini.getString("General", "CuttingType", ""));
    return loaded;
}

// ---- RTF_REPORT_PRINTER ---------------------------------------------------------------------

RTF_REPORT_PRINTER::RTF_REPORT_PRINTER(Mode mode, const char* documentName, REPORT_STATUS_SINK* sink)
        : mode_(mode), document_(documentName ? documentName : ""), sink_(sink)
{
}

void RTF_REPORT_PRINTER::status(const char* text) const
{
    if (sink_)
        sink_->text(text);
}

int RTF_REPORT_PRINTER::load(const char* definition)
{
    platform::IniFile ini;
    const std::optional<std::string> file = definition ? ExistingFile(definition) : std::nullopt;
    if (!file || !ini.load(*file))
        return 1;
    definition_ = definition;
    template_.clear();
    const std::string name = ini.getString("FileNames", "TemplateRTF", "");
    if (!name.empty()) {
        std::string full = name;
        ResolveReportPath(full, definition_.c_str());
        // A report template is a document of a few pages.
        constexpr std::uintmax_t kMostTemplateBytes = std::uintmax_t(64) << 20;
        const std::optional<std::string> found = ExistingFile(full);
        std::optional<std::string> text = found ? platform::readFile(*found, kMostTemplateBytes) : std::nullopt;
        if (!text)
            return 6;
        template_ = std::move(*text);
    }
    return 0;
}

int RTF_REPORT_PRINTER::setParameter(const char* name, const char* value)
{
    if (!name || !value || ran_)
        return 1;
    body_.push_back("\\pard " + RtfEscape(name) + ": " + RtfEscape(value) + "\\par\n");
    return 0;
}

int RTF_REPORT_PRINTER::createPicture(REPORT_PICTURE** out, const char* section)
{
    if (!out)
        return 1;
    *out = nullptr;
    if (!section || !*section || definition_.empty() || ran_)
        return 1;
    *out = CreateSectionPicture(kPictureUnits, kPictureUnits, section, definition_.c_str(), section);
    return *out ? 0 : 1;
}

int RTF_REPORT_PRINTER::insertPicture(REPORT_PICTURE* picture)
{
    auto* drawing = dynamic_cast<METAFILE_PICTURE*>(picture);
    if (!drawing || ran_)
        return 1;
    // The drawing's own proportions inside the picture's pixel box.
    std::unique_ptr<PICTURE_METAFILE, void (*)(PICTURE_METAFILE*)> metafile(drawing->closeDrawing(),
                                                                            &DeletePictureMetafile);
    const double aspect = PictureMetafileAspect(metafile.get());
    int w = kPicturePixels, h = kPicturePixels;
    if (aspect > 1)
        h = std::max(1, static_cast<int>(w / aspect));
    else if (aspect > 0)
        w = std::max(1, static_cast<int>(h * aspect));
    std::string png;
    if (!RenderPictureMetafilePng(metafile.get(), w, h, &png)) {
        status("The picture could not be drawn\n");
        return 1;
    }
    // One pixel is 15 twips at 96 dots an inch.
    std::string group = "{\\pict\\pngblip\\picw" + std::to_string(w) + "\\pich" + std::to_string(h) + "\\picwgoal" +
        std::to_string(w * 15) + "\\pichgoal" + std::to_string(h * 15) + "\n";
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < png.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(png[i]);
        group += kHex[c >> 4];
        group += kHex[c & 15];
        if (i % 64 == 63)
            group += '\n';
    }
    body_.push_back("\\pard " + group + "}\\par\n");
    return 0;
}

std::string RTF_REPORT_PRINTER::documentText() const
{
    std::string body;
    for (const std::string& piece : body_)
        body += piece;
    // The template's closing brace ends the document: the parameters go
    // before it.
    const size_t close = template_.find_last_of('}');
    if (close != std::string::npos)
        return template_.substr(0, close) + body + template_.substr(close);
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n" + body + "}\n";
}

void RTF_REPORT_PRINTER::run()
{
    ran_ = true;
    std::string target;
    if (mode_ == SAVE || mode_ == SAVE_AS) {
        const std::string name = document_.empty() ? std::string("Report.doc") : document_;
        target = IsRooted(name) ? platform::toNativePath(name) : platform::dataFilePath(platform::toNativePath(name));
    } else {
        target = platform::joinPath(platform::tempDir(), "Report.rtf");
    }
    if (platform::writeFileAtomic(target, documentText())) {
        written_ = target;
        const std::string text = "Report written to " + target + "\n";
        status(text.c_str());
    } else {
        const std::string text = "Could not write the report to " + target + "\n";
        status(text.c_str());
    }
    if (sink_)
        sink_->done();
}

REPORT_PRINTER* CreateRtfDefinitionPrinter(bool print, REPORT_STATUS_SINK* sink)
{
    return new RTF_REPORT_PRINTER(print ? RTF_REPORT_PRINTER::PRINT : RTF_REPORT_PRINTER::SHOW, nullptr, sink);
}

REPORT_PRINTER* CreateRtfNamedOutputPrinter(const char* documentName, bool saveAs, REPORT_STATUS_SINK* sink)
{
    return new RTF_REPORT_PRINTER(saveAs ? RTF_REPORT_PRINTER::SAVE_AS : RTF_REPORT_PRINTER::SAVE, documentName, sink);
}

REPORT_PRINTER* MakeReportPrinter(int showFlag, REPORT_STATUS_SINK* sink)
{
    return CreateRtfDefinitionPrinter(showFlag != 0, sink);
}

REPORT_PRINTER* MakeReportPrinter(int saveFlags, const char* documentName, int saveAs, int, REPORT_STATUS_SINK* sink)
{
    return CreateRtfNamedOutputPrinter(documentName, saveFlags != 0 || saveAs != 0, sink);
}
