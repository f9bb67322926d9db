/*
 * Fills an HTML page in memory and writes it out in one go at the end. load reads the definition
 * and the page template, setParameter and insertPicture replace the content of named anchors in
 * that text, and run saves the page with its static files and opens it. Pictures go through
 * createPicture, insertPicture and releasePicture in that order, joined by the bookmark kept
 * between the calls. The page, the model and the path keys share the folder that resultFolder
 * works out anew at each call, so the parameter that names the folder has to come before anything
 * is placed there.
 */
#include "report/WebReportPrinter.h"

#include "mainlib/EngineServices.h"
#include "mainlib/SystemServices.h"
#include "platform/Ini.h"
#include "platform/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>

namespace {

// Null until a hook is set, and exportModel then fails. Being atomic, it can be exchanged on one
// thread while another reads it.
std::atomic<STATION_MODEL_EXPORT> gModelExport{nullptr};

// A page template or its section text is a few pages.
constexpr std::uintmax_t kMostPageBytes = std::uintmax_t(64) << 20;
constexpr size_t kMostStaticSectionText = 32768;

// A relative path of the text inside its folder: its names without ".",
// ".." and empty ones, joined by "/".
std::string InsidePath(const std::string& path)
{
    // Both slashes part names, so "..\web//out/." becomes "web/out"; a path made of dots and
    // slashes alone becomes empty.
    std::string out, part;
    auto take = [&] {
        if (!part.empty() && part != "." && part != "..")
            out += (out.empty() ? "" : "/") + part;
        part.clear();
    };
    for (char c : path) {
        if (c == '/' || c == '\\')
            take();
        else if (c != '\0')
            part += c;
    }
    // The last name has no slash behind it and is taken here.
    take();
    return out;
}

bool MakeFolderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    // create_directories answers false for a folder that is already there, so the test below
    // decides.
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

// The non-empty lines of a section of the definition text (at most the
// first kMostStaticSectionText characters of it).
std::vector<std::string> SectionLines(const std::string& text, const std::string& section)
{
    std::vector<std::string> lines;
    bool inside = false;
    size_t taken = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        line = first == std::string::npos ? std::string() : line.substr(first);
        if (!line.empty() && line[0] == '[') {
            // Lines are trimmed before this test and case does not matter. Any other header ends
            // the section, and a second one of the same name adds to it.
            inside = ReportUpperCase(line) == "[" + ReportUpperCase(section) + "]";
            continue;
        }
        if (!inside || line.empty() || line[0] == ';')
            continue;
        taken += line.size() + 1;
        if (taken > kMostStaticSectionText)
            break;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

STATION_MODEL_EXPORT SetStationModelExport(STATION_MODEL_EXPORT hook) { return gModelExport.exchange(hook); }

std::string HtmlPlainText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // Each character is looked at once, so the "&" of a new entity is not changed again. With
        // its quotes replaced, a value can neither end an attribute nor look like an anchor key.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

bool FillHtmlAnchors(std::string& text, const std::string& name, const std::string& value)
{
    if (text.empty() || name.empty())
        return false;
    // The closing quote belongs to the key, so "NAME" does not match "NAME_COPY_1". The key stays
    // in the text, and a later value can replace an earlier one.
    const std::string key = "name=\"" + name + "\">";
    bool filled = false;
    for (size_t at = text.find(key); at != std::string::npos && at != 0; at = text.find(key, at + 1)) {
        size_t before = at;
        while (before > 0 && static_cast<unsigned char>(text[before - 1]) <= 32)
            --before;
        // Between "<a" and the key there must be at least one blank or line break and nothing
        // else; before == at means there was none.
        if (before < 2 || before == at || text.compare(before - 2, 2, "<a") != 0)
            break;
        const size_t close = text.find("</a>", at + key.size());
        if (close == std::string::npos)
            break;
        text.replace(at + key.size(), close - at - key.size(), value);
        filled = true;
    }
    return filled;
}

int WEB_REPORT_PRINTER::load(const char* definition)
{
    if (REPORT_PRINTER_BASE::load(definition) != 0)
        return 1;
    platform::IniFile ini;
    std::string definitionText;
    // One reading serves both uses: the keys go through the ini parser, while StaticFiles holds
    // bare lines that SectionLines takes from the raw text.
    if (const std::optional<std::string> file = ExistingReportFile(definition_)) {
        definitionText = platform::readFile(*file, kMostPageBytes).value_or(std::string());
        ini.parse(definitionText);
    }
    executable_ = ini.getString("FileNames", "Executable", "");
    std::string page = ini.getString("FileNames", "TemplateHtml", "");
    resultPath_ = ini.getString("FileNames", "ResultPath", "");
    autoParam_ = ini.getString("FileNames", "AutoResultPathParam", "");
    autoPrefix_ = ini.getString("FileNames", "AutoResultPathPrefix", "");
    autoSuffix_ = ini.getString("FileNames", "AutoResultPathSuffix", "");
    autoValue_.clear();
    static_ = SectionLines(definitionText, "StaticFiles");
    text_.clear();
    if (page.empty())
        return 1;
    ResolvePathBeside(page, definition_.c_str());
    // A failure from here on leaves the template path empty, and run then saves nothing. 6 tells a
    // missing or unreadable template from the other failures, which give 1.
    template_.clear();
    const std::optional<std::string> found = ExistingReportFile(page);
    if (!found || ::access(found->c_str(), R_OK) != 0)
        return 6;
    std::optional<std::string> text = platform::readFile(*found, kMostPageBytes);
    if (!text)
        return 1;
    text_ = std::move(*text);
    template_ = page;
    return 0;
}

std::string WEB_REPORT_PRINTER::resultFolder() const
{
    std::string folder = std::filesystem::path(platform::toNativePath(definition_)).parent_path().string();
    // The value of the auto parameter wins over ResultPath. It is made one name together with
    // prefix and suffix, while ResultPath may go several folders deep.
    const std::string inside =
        autoValue_.empty() ? InsidePath(resultPath_) : ReportFileComponent(autoPrefix_ + autoValue_ + autoSuffix_);
    if (!inside.empty())
        folder += "/" + inside;
    return folder + "/";
}

std::string WEB_REPORT_PRINTER::pagePath() const
{
    return resultFolder() + ReportFileComponent(std::filesystem::path(platform::toNativePath(template_)).filename().string());
}

int WEB_REPORT_PRINTER::fill(const char* name, const std::string& value)
{
    const std::string upper = ReportUpperCase(name);
    FillHtmlAnchors(text_, upper, value);
    // Copies are numbered from 1, and gaps of up to three are bridged: with copies 1, 2 and 5,
    // numbers 3 and 4 miss, 5 sets the count back, and 6 to 9 end the loop.
    for (int k = 1, misses = 0; misses <= 3; ++k) {
        if (FillHtmlAnchors(text_, upper + "_COPY_" + std::to_string(k), value))
            misses = 0;
        else
            ++misses;
    }
    return 0;
}

int WEB_REPORT_PRINTER::setParameter(const char* name, const char* value)
{
    if (!name || !value)
        return 1;
    status(name);
    // The name is compared in exact case here, although fill raises it to upper case for the
    // anchors. The folder gets the raw value, the page the escaped one.
    if (!autoParam_.empty() && autoParam_ == name)
        autoValue_ = value;
    return fill(name, HtmlPlainText(value));
}

int WEB_REPORT_PRINTER::createPicture(REPORT_PICTURE** out, const char* section)
{
    bookmark_.clear();
    const int result = REPORT_PRINTER_BASE::createPicture(out, section);
    if (result == 0) {
        platform::IniFile ini;
        if (const std::optional<std::string> file = ExistingReportFile(definition_))
            ini.load(*file);
        // Without a Bookmark key the section's own name is the anchor. insertPicture needs it
        // later, when the section is no longer at hand.
        bookmark_ = ReportUpperCase(ini.getString(section, "Bookmark", section));
    }
    return result;
}

int WEB_REPORT_PRINTER::insertPicture(REPORT_PICTURE* picture)
{
    if (REPORT_PRINTER_BASE::insertPicture(picture) != 0)
        return 1;
    const std::string file = std::filesystem::path(lastPictureFile()).filename().string();
    // Calls fill directly because setParameter would turn the tag into visible text; only the file
    // name is escaped. The bare name makes a browser look in the page's own folder.
    return fill(bookmark_.c_str(), "<img src=\"" + HtmlPlainText(file) + "\" border=\"0\">");
}

void WEB_REPORT_PRINTER::releasePicture(REPORT_PICTURE* picture)
{
    bookmark_.clear();
    REPORT_PRINTER_BASE::releasePicture(picture);
}

int WEB_REPORT_PRINTER::exportModel(POLYHEDRON* model, const BASIS& placement)
{
    if (!model)
        return 1;
    const std::string path = resultFolder() + "model.gvn";
    // Read once, so the pointer tested is also the one called.
    const STATION_MODEL_EXPORT write = gModelExport.load();
    if (!write || !MakeFolderOf(path))
        return 1;
    return write(model, placement, path.c_str()) ? 0 : 1;
}

void WEB_REPORT_PRINTER::readPathKey(std::string* out, const char* section, const char* key, bool* found)
{
    platform::IniFile ini;
    if (const std::optional<std::string> file = ExistingReportFile(definition_))
        ini.load(*file);
    const std::string inside = InsidePath(ini.getString(section ? section : "", key ? key : "", ""));
    // A key that is missing or holds nothing but dots and slashes counts as not found, and out is
    // then set to an empty path.
    if (found)
        *found = !inside.empty();
    std::string path;
    if (!inside.empty()) {
        path = resultFolder() + inside;
        MakeFolderOf(path);
    }
    if (out)
        *out = std::move(path);
}

bool WEB_REPORT_PRINTER::savePage()
{
    const std::string page = pagePath();
    if (!MakeFolderOf(page))
        return false;
    // Static files are extras: one that is missing or cannot be copied is passed over, and the
    // page alone decides the result. Subfolders are not kept, so "css/site.css" lands as
    // "site.css" beside the page.
    for (const std::string& name : static_) {
        std::string source = name;
        ResolvePathBeside(source, template_.c_str());
        const std::optional<std::string> found = ExistingReportFile(source);
        if (!found)
            continue;
        const std::string target =
            resultFolder() + ReportFileComponent(std::filesystem::path(*found).filename().string());
        std::error_code ignored;
        std::filesystem::copy_file(*found, target, std::filesystem::copy_options::overwrite_existing, ignored);
    }
    return platform::writeFileAtomic(page, text_);
}

void WEB_REPORT_PRINTER::run()
{
    const std::string page = pagePath();
    // The page must be written before anything opens it, so a failed save ends the run here.
    if (template_.empty() || !savePage()) {
        status("Failed to save report: " + page);
        finish();
        return;
    }
    status("Launching external program...");
    // ShellOpen answers with a number, and up to 32 means failure; StartProgram answers with a
    // bool.
    const bool started = executable_.empty() ? ShellOpen(page.c_str()) > 32
                                             : StartProgram(executable_.c_str(), {page});
    status(started ? "Report is done." : "Failed to launch external program.");
    finish();
}

REPORT_PRINTER* CreateWebReportPrinter(REPORT_STATUS_SINK* sink)
{
    return new (std::nothrow) WEB_REPORT_PRINTER(sink);
}
