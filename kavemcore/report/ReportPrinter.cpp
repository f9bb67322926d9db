#include "report/ReportPrinter.h"

#include "platform/Ini.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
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

// The folder part of an engine path, with its separator.
std::string FolderOf(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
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

bool ReadReportDefinition(const char* path, std::string* reportType, std::string* visibleName,
                          std::string* cuttingType)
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
        const std::string full = IsRooted(name) ? name : FolderOf(definition_) + name;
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
    parameters_.emplace_back(name, value);
    return 0;
}

int RTF_REPORT_PRINTER::createPicture(REPORT_PICTURE** out, const char*)
{
    if (out)
        *out = nullptr;
    return 1;
}

int RTF_REPORT_PRINTER::insertPicture(REPORT_PICTURE*)
{
    return 1;
}

std::string RTF_REPORT_PRINTER::documentText() const
{
    std::string body;
    for (const auto& [name, value] : parameters_)
        body += "\\pard " + RtfEscape(name) + ": " + RtfEscape(value) + "\\par\n";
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
    return new RTF_REPORT_PRINTER(saveAs ? RTF_REPORT_PRINTER::SAVE_AS : RTF_REPORT_PRINTER::SAVE, documentName,
                                  sink);
}

REPORT_PRINTER* MakeReportPrinter(int showFlag, REPORT_STATUS_SINK* sink)
{
    return CreateRtfDefinitionPrinter(showFlag != 0, sink);
}

REPORT_PRINTER* MakeReportPrinter(int saveFlags, const char* documentName, int saveAs, int, REPORT_STATUS_SINK* sink)
{
    return CreateRtfNamedOutputPrinter(documentName, saveFlags != 0 || saveAs != 0, sink);
}
