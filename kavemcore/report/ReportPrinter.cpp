/*
 * Builds reports from an ini definition: an RTF document, a values file passed to an external
 * program, or a table that gains a column per run. A caller loads a definition, sets parameters
 * and inserts pictures, then calls run, which writes the result and tells the status sink that it
 * is done. Parameters gather in memory until run, while the base printer's picture files are
 * written on insertion. The base class offers the picture steps to the two file-based printers,
 * which supply their own path lookup. Free helpers at the top find files, folders and definitions
 * for all of them.
 */
#include "report/ReportPrinter.h"

#include "mainlib/EngineServices.h"
#include "mainlib/FileLists.h"
#include "mainlib/FolderObjects.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/SystemServices.h"
#include "report/ReportFolders.h"
#include "report/ReportPicture.h"
#include "report/RtfTemplatePrinter.h"

#include "platform/Ini.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <sstream>

#include <stdlib.h>

namespace {

// Accepts both slash styles and a drive letter: "C:x" counts as rooted because its second
// character is a colon, while "a/b" does not.
bool IsRooted(const std::string& name)
{
    return !name.empty() && (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'));
}

}  // namespace

std::string ReportUpperCase(std::string text)
{
    // The lambda takes unsigned char because toupper is undefined for negative values, which bytes
    // above 127 would be as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::optional<std::string> ExistingReportFile(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    return platform::findExisting(platform::toNativePath(path));
}

// Gives a path to write to, whether or not the file exists: the file as findExisting spells it,
// else the existing folder's spelling with the new file name added, else the plain native path.
std::string ReportNativeFile(const std::string& path)
{
    const std::string native = platform::toNativePath(path);
    if (const std::optional<std::string> found = platform::findExisting(native))
        return *found;
    // Without a slash, or with the first character as the sole slash, there is no folder part to
    // look up; substr(0, 0) would ask for an empty name.
    const size_t slash = native.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return native;
    if (const std::optional<std::string> folder = platform::findExisting(native.substr(0, slash)))
        return *folder + native.substr(slash);
    return native;
}

// Makes a text usable as one path component. "../a" first becomes ".._a", then its leading dots go
// too and "___a" is left, so it can neither climb a folder nor start with a dot. An empty name
// stays empty.
std::string ReportFileComponent(std::string name)
{
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    for (size_t i = 0; i < name.size() && name[i] == '.'; ++i)
        name[i] = '_';
    return name;
}

std::string ReportDefinitionFolder()
{
    if (const std::optional<std::string> found = platform::findDataFile("Report"))
        return *found;
    // Falls back to a folder relative to the module, and to the bare relative name when that path
    // cannot be made.
    char full[1024];
    return MakeModuleRelativePath(full, nullptr, "Report", sizeof full) ? std::string(full) : std::string("Report");
}

std::vector<std::string> ListReportDefinitions(const char* folder)
{
    Directory place;
    place.setPath(folder ? folder : "");
    const std::string pattern = std::string(place.getPath()) + "\\*.ini";
    PtrArray found;
    // The filter answers 1 to take a record and 0 to drop it, so a folder whose name ends in .ini
    // is left out.
    CollectFiles(
        &found, [](FIND_RECORD* record) { return (record->attributes & FILE_ATTR_DIRECTORY) ? 0 : 1; },
        pattern.c_str(), &place);
    std::vector<std::string> files;
    for (int i = 0; i < found.getCount(); ++i) {
        // The array holds untyped pointers to Directory objects which this loop owns: each is
        // deleted at the end of its pass, after its path was copied into the list.
        std::unique_ptr<Directory> file(static_cast<Directory*>(found.get(i)));
        files.push_back(file->getPath());
    }
    return files;
}

// The outputs are written even when the file is missing or cannot be loaded; the return value
// tells an unreadable definition from one with empty entries. Any output pointer may be null. The
// two types come back in upper case, the visible name as written.
bool ReadReportDefinition(const char* path, std::string* reportType, std::string* visibleName, std::string* cuttingType)
{
    platform::IniFile ini;
    const std::optional<std::string> file = path ? ExistingReportFile(path) : std::nullopt;
    const bool loaded = file && ini.load(*file);
    if (reportType)
        *reportType = ReportUpperCase(ini.getString("General", "ReportType", ""));
    if (visibleName)
        *visibleName = ini.getString("General", "VisibleName", "");
    if (cuttingType)
        *cuttingType = ReportUpperCase(ini.getString("General", "CuttingType", ""));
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

// Answers 0 on success, 1 when the definition cannot be loaded and 6 when it names a template that
// cannot be read. By the time 6 is returned the new definition is already in place and the old
// template gone. Pieces already in the body stay.
int RTF_REPORT_PRINTER::load(const char* definition)
{
    platform::IniFile ini;
    const std::optional<std::string> file = definition ? ExistingReportFile(definition) : std::nullopt;
    if (!file || !ini.load(*file))
        return 1;
    definition_ = definition;
    template_.clear();
    const std::string name = ini.getString("FileNames", "TemplateRTF", "");
    // A definition without a template is valid: template_ stays empty and documentText uses its
    // built-in frame.
    if (!name.empty()) {
        std::string full = name;
        ResolveReportPath(full, definition_.c_str());
        // A report template is a document of a few pages.
        constexpr std::uintmax_t kMostTemplateBytes = std::uintmax_t(64) << 20;
        const std::optional<std::string> found = ExistingReportFile(full);
        std::optional<std::string> text = found ? platform::readFile(*found, kMostTemplateBytes) : std::nullopt;
        if (!text)
            return 6;
        template_ = std::move(*text);
    }
    return 0;
}

int RTF_REPORT_PRINTER::setParameter(const char* name, const char* value)
{
    // After run the document has been written, so later parameters are refused instead of being
    // lost silently.
    if (!name || !value || ran_)
        return 1;
    // Parameters and pictures share one list of paragraphs, so they appear in the document in the
    // order of the calls.
    body_.push_back("\\pard " + RtfPlainText(name) + ": " + RtfPlainText(value) + "\\par\n");
    return 0;
}

int RTF_REPORT_PRINTER::createPicture(REPORT_PICTURE** out, const char* section)
{
    if (!out)
        return 1;
    *out = nullptr;
    // A loaded definition is needed because the picture reads its settings from it; the section
    // name doubles as the picture's name.
    if (!section || !*section || definition_.empty() || ran_)
        return 1;
    *out = CreateSectionPicture(kPictureUnits, kPictureUnits, section, definition_.c_str(), section);
    return *out ? 0 : 1;
}

int RTF_REPORT_PRINTER::insertPicture(REPORT_PICTURE* picture)
{
    // The cast gives null for a null picture and for one that is no METAFILE_PICTURE, so one test
    // refuses both.
    auto* drawing = dynamic_cast<METAFILE_PICTURE*>(picture);
    if (!drawing || ran_)
        return 1;
    std::string group;
    if (!RtfPictureGroup(drawing, kPicturePixels, &group)) {
        status("The picture could not be drawn\n");
        return 1;
    }
    body_.push_back("\\pard " + group + "\\par\n");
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
    // The built-in frame: its opening brace is closed after the body, and font f0 is the default
    // that deff0 refers to.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n" + body + "}\n";
}

void RTF_REPORT_PRINTER::run()
{
    // Set before anything is written, this shuts setParameter, createPicture and insertPicture
    // from here on.
    ran_ = true;
    std::string target, folder;
    if (mode_ == SAVE || mode_ == SAVE_AS) {
        const std::string name = document_.empty() ? std::string("Report.doc") : document_;
        // A relative name is placed under the data folder instead of the process's current folder.
        target = IsRooted(name) ? platform::toNativePath(name) : platform::dataFilePath(platform::toNativePath(name));
    } else {
        // Written in a folder of the run's own, then kept among the saved
        // reports, where it stays after the engine ends.
        folder = MakeReportFolder();
        // When no folder could be made, target stays empty and the write below is skipped, which
        // leads to the failure message.
        if (!folder.empty())
            target = platform::joinPath(folder, "Report.rtf");
    }
    bool written = !target.empty() && platform::writeFileAtomic(target, documentText());
    if (written && !folder.empty()) {
        // The report must be kept before its folder is removed, since the folder still holds it;
        // from here target is the kept file's path, the one reported to the user.
        target = KeepReportFile(target);
        written = !target.empty();
    }
    RemoveReportFolder(folder);
    if (written) {
        written_ = target;
        const std::string text = "Report written to " + target + "\n";
        status(text.c_str());
    } else {
        const std::string text = "Could not write the report to " + target + "\n";
        status(text.c_str());
    }
    // Sent after success and failure alike, so the receiver can rely on it as the end of the run.
    if (sink_)
        sink_->done();
}

REPORT_PRINTER* CreateRtfNamedOutputPrinter(const char* documentName, bool saveAs, REPORT_STATUS_SINK* sink)
{
    return new RTF_REPORT_PRINTER(saveAs ? RTF_REPORT_PRINTER::SAVE_AS : RTF_REPORT_PRINTER::SAVE, documentName, sink);
}

REPORT_PRINTER* MakeReportPrinter(int showFlag, REPORT_STATUS_SINK* sink)
{
    return new RTF_REPORT_PRINTER(showFlag ? RTF_REPORT_PRINTER::PRINT : RTF_REPORT_PRINTER::SHOW, nullptr, sink);
}

// Either flag being nonzero selects the save-as mode; run handles both save modes in the same way.
REPORT_PRINTER* MakeReportPrinter(int saveFlags, const char* documentName, int saveAs, int, REPORT_STATUS_SINK* sink)
{
    return CreateRtfNamedOutputPrinter(documentName, saveFlags != 0 || saveAs != 0, sink);
}

// ---- The interface and the file-based printers -------------------------------------------------

namespace {

// The definition's ini text; empty when it cannot be read.
platform::IniFile ReportDefinitionIni(const std::string& definition)
{
    // The file is read again at each call, so changes made to it between load and a later picture
    // are seen.
    platform::IniFile ini;
    if (const std::optional<std::string> file = ExistingReportFile(definition))
        ini.load(*file);
    return ini;
}

// A text that cannot start a line or, with a delimiter, a field of its own:
// line breaks, and the delimiter's characters where it occurs, become blanks.
std::string ReportOneField(std::string text, const std::string& delimiter = std::string())
{
    // Each line break character becomes one blank, so the length stays the same: a CR LF pair
    // leaves two blanks.
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    if (!delimiter.empty())
        for (size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, at))
            text.replace(at, delimiter.size(), delimiter.size(), ' ');
    return text;
}

// Counts matches that do not overlap, "##" in "####" being 2. The part must not be empty, as the
// search would then stop advancing; the table's load ensures this by replacing an empty delimiter.
size_t ReportCount(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

}  // namespace

// The default is plain deletion; printers derived from REPORT_PRINTER_BASE also forget the last
// picture.
void REPORT_PRINTER::releasePicture(REPORT_PICTURE* picture) { DestroyReportPicture(picture); }

// Answers failure by default, so a printer that takes models has to override it.
int REPORT_PRINTER::exportModel(POLYHEDRON*, const BASIS&) { return 1; }

void DestroyReportPrinter(REPORT_PRINTER* printer) { delete printer; }

void REPORT_PRINTER_BASE::status(const std::string& text) const
{
    // The line end is added here, so callers pass bare text, unlike the RTF printer's status,
    // whose callers supply their own.
    if (sink_)
        sink_->text((text + "\n").c_str());
}

void REPORT_PRINTER_BASE::finish() const
{
    if (sink_)
        sink_->done();
}

platform::IniFile REPORT_PRINTER_BASE::definitionIni() const { return ReportDefinitionIni(definition_); }

// Either output may be null. Presence is judged on the raw value before resolving, and an empty
// value stays empty, as resolving it could yield a path that nobody entered.
void REPORT_PRINTER_BASE::readPlacedPathKey(std::string* out, const char* section, const char* key,
                                            bool* found) const
{
    std::string value = ReportDefinitionIni(definition_).getString(section, key, "");
    if (found)
        *found = !value.empty();
    if (!value.empty())
        ResolveReportPath(value, definition_.c_str());
    if (out)
        *out = std::move(value);
}

// Stores the path without opening the file, so 0 does not mean the definition is readable; the
// derived load methods find that out through the keys they need.
int REPORT_PRINTER_BASE::load(const char* definition)
{
    if (!definition)
        return 1;
    definition_ = definition;
    MakeProgramRelative(definition_);
    return 0;
}

int REPORT_PRINTER_BASE::createPicture(REPORT_PICTURE** out, const char* section)
{
    if (!out)
        return 1;
    *out = nullptr;
    if (!section)
        return 1;
    std::string bmp, emf, png, gif;
    bool hasBmp = false, hasEmf = false, hasPng = false, hasGif = false;
    // readPathKey is the derived printer's own, so the parameter table's pictures get time-stamped
    // names here. FileName is consulted as a second key for the bitmap when FileNameBMP is absent.
    readPathKey(&bmp, section, "FileNameBMP", &hasBmp);
    if (!hasBmp)
        readPathKey(&bmp, section, "FileName", &hasBmp);
    readPathKey(&emf, section, "FileNameEMF", &hasEmf);
    readPathKey(&png, section, "FileNamePNG", &hasPng);
    readPathKey(&gif, section, "FileNameGIF", &hasGif);
    if (!hasBmp && !hasEmf && !hasPng && !hasGif)
        return 1;
    // Plain numbers: a value given must be a size, one left out is 0.
    const platform::IniFile ini = ReportDefinitionIni(definition_);
    int pixels[2] = {0, 0};
    const char* keys[2] = {"Width", "Height"};
    for (int i = 0; i < 2; ++i) {
        // This separates a key left out, which leaves the side at 0, from one given as 0, which is
        // refused below.
        if (!ini.get(section, keys[i]))
            continue;
        const long value = ini.getInt(section, keys[i], 0);
        if (value < 1)
            return 1;
        // Capping one above the limit keeps an oversized side recognisable as out of range while
        // fitting an int: 100000 becomes 16385, not an accepted 16384.
        pixels[i] = static_cast<int>(std::min<long>(value, FILE_PICTURE::kMaxPixelSide + 1));
    }
    *out = new FILE_PICTURE(kPictureUnits, kPictureUnits, hasEmf ? emf.c_str() : "", hasBmp ? bmp.c_str() : "",
                            hasPng ? png.c_str() : "", hasGif ? gif.c_str() : "", pixels[0], pixels[1],
                            definition_.c_str(), section);
    return 0;
}

// Closes the drawing and writes the EMF and BMP files that have names. One failing does not stop
// the other, but the answer is then 1. With both written, lastPicture_ ends up as the bitmap, the
// later of the two.
int REPORT_PRINTER_BASE::insertPicture(REPORT_PICTURE* picture)
{
    lastPicture_.clear();
    auto* file = dynamic_cast<FILE_PICTURE*>(picture);
    if (!file || !file->closeToMetafile())
        return 1;
    bool written = true;
    if (!file->emfName().empty()) {
        status(file->emfName());
        if (file->writeEmf(ReportNativeFile(file->emfName()).c_str()))
            lastPicture_ = file->emfName();
        else
            written = false, status("Could not write the picture " + file->emfName());
    }
    if (!file->bmpName().empty()) {
        if (file->writeBmp(ReportNativeFile(file->bmpName()).c_str()))
            lastPicture_ = file->bmpName();
        else
            written = false, status("Could not write the picture " + file->bmpName());
    }
    // deleteMetafile stands first so that it runs even after a failed write; swapped, the && would
    // skip it and the drawing would stay kept.
    return file->deleteMetafile() && written ? 0 : 1;
}

void REPORT_PRINTER_BASE::releasePicture(REPORT_PICTURE* picture)
{
    if (picture)
        DestroyReportPicture(picture);
    lastPicture_.clear();
}

// ---- NUMERICAL_PARAMETERS_PRINTER -------------------------------------------------------------

int NUMERICAL_PARAMETERS_PRINTER::load(const char* definition)
{
    // The base load has to come first: it sets definition_, from which the ini is read and against
    // which paths are resolved.
    if (REPORT_PRINTER_BASE::load(definition) != 0)
        return 1;
    const platform::IniFile ini = ReportDefinitionIni(definition_);
    executable_ = ini.getString("FileNames", "Executable", "");
    if (!executable_.empty())
        MakeProgramRelative(executable_);
    std::string file = ini.getString("FileNames", "ParameterValues", "");
    // The values file is required, while the executable may be missing without load failing.
    if (file.empty())
        return 1;
    ResolveReportPath(file, definition_.c_str());
    parameterFile_ = std::move(file);
    // Starts the text afresh with its section header, so parameters set before load are dropped.
    text_ = "[NumericalParameters]\n";
    return 0;
}

int NUMERICAL_PARAMETERS_PRINTER::setParameter(const char* name, const char* value)
{
    if (!name || !value)
        return 1;
    // A break inside a name or value would start another ini line; "A\nB" with the value 1 is
    // written as "A B=1".
    text_ += ReportOneField(name) + "=" + ReportOneField(value) + "\n";
    return 0;
}

void NUMERICAL_PARAMETERS_PRINTER::readPathKey(std::string* out, const char* section, const char* key, bool* found)
{
    readPlacedPathKey(out, section, key, found);
}

void NUMERICAL_PARAMETERS_PRINTER::run()
{
    // The values file is written before the program starts, and a failed write ends the run
    // without launching it.
    if (parameterFile_.empty() || !platform::writeFileAtomic(ReportNativeFile(parameterFile_), text_)) {
        status("Failed to save report");
        finish();
        return;
    }
    status("Launching external program...");
    // The program receives the definition's path as its one argument. "Report done" rests on
    // StartProgram's answer alone.
    const bool started = StartProgram(executable_.c_str(), {platform::toNativePath(definition_)});
    status(started ? "Report done" : "Failed to launch external program");
    finish();
}

// ---- PARAMETER_TABLE_PRINTER ------------------------------------------------------------------

PARAMETER_TABLE_PRINTER::PARAMETER_TABLE_PRINTER(REPORT_STATUS_SINK* sink) : REPORT_PRINTER_BASE(sink)
{
    // The stamp is taken once per printer, so the TIME_STAMP row and the names of the picture
    // files agree however long the report takes. It has eight digits, an underscore and six
    // digits; if local time is unavailable it is empty.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = "";
    if (localtime_r(&now, &local))
        std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
    stamp_ = text;
    values_["TIME_STAMP"] = stamp_;
}

// Reads the column names and the existing table into locals and assigns the table's members at the
// end, so a refused definition leaves the earlier table data as it was, though definition_ has
// already changed.
int PARAMETER_TABLE_PRINTER::load(const char* definition)
{
    if (REPORT_PRINTER_BASE::load(definition) != 0)
        return 1;
    const platform::IniFile ini = ReportDefinitionIni(definition_);
    std::string file = ini.getString("FileNames", "ParameterValues", "");
    std::string delimiter = ini.getString("Parameters", "Delimiter", "#");
    if (delimiter.empty())
        delimiter = "#";
    // A line break as delimiter is refused because the table is read back line by line.
    if (file.empty() || delimiter.find_first_of("\r\n") != std::string::npos)
        return 1;
    ResolveReportPath(file, definition_.c_str());

    // Param0 to Param<ParamMaxCount>, in key order: only the keys present
    // are looked at, however large the count.
    const long most = ini.getInt("Parameters", "ParamMaxCount", 0);
    std::vector<long> numbers;
    for (const std::string& key : ini.keys("Parameters")) {
        if (key.size() < 6 || ReportUpperCase(key.substr(0, 5)) != "PARAM")
            continue;
        long n = -1;
        const auto [end, error] = std::from_chars(key.data() + 5, key.data() + key.size(), n);
        // The whole rest of the key must be a number: "Param12" passes, while "Param12x" and
        // "ParamMaxCount" itself fall out.
        if (error == std::errc() && end == key.data() + key.size() && n >= 0 && n <= most)
            numbers.push_back(n);
    }
    // Sorting by number puts Param2 before Param10; duplicates go so that a parameter number gives
    // one row.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::vector<std::string> names{"TIME_STAMP"};
    std::map<std::string, std::string> display;
    for (long n : numbers) {
        const std::string name = ReportUpperCase(ini.getString("Parameters", "Param" + std::to_string(n), ""));
        if (!name.empty())
            names.push_back(name);
    }
    for (const std::string& name : names) {
        const std::string shown = ini.getString("ParameterNames", name, "");
        if (!shown.empty())
            display[name] = shown;
    }

    // The table as it stands: its column count and each row's columns.
    long columns = 0;
    bool damaged = false;
    std::map<std::string, std::string> previous;
    const std::string native = ReportNativeFile(file);
    std::error_code missing;
    // A table that does not exist yet is no error: it starts with zero columns. One that exists
    // but cannot be read is marked damaged, which keeps run from overwriting it.
    if (std::filesystem::exists(native, missing)) {
        constexpr std::uintmax_t kMostTableBytes = std::uintmax_t(256) << 20;
        const std::optional<std::string> table = platform::readFile(native, kMostTableBytes);
        if (!table) {
            damaged = true;
        } else {
            std::istringstream lines(*table);
            std::string line;
            std::getline(lines, line);
            size_t at = line.find_first_not_of(" \t");
            at = at == std::string::npos ? line.size() : at;
            // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over
            // by hand; the size test keeps a blank line from being read past its end.
            const char* first = line.data() + at + (at < line.size() && line[at] == '+');
            long long n = 0;
            const auto [end, error] = std::from_chars(first, line.data() + line.size(), n);
            if (error == std::errc::result_out_of_range || (error == std::errc() && n < 0)) {
                damaged = true;
            } else if (error == std::errc()) {
                columns = static_cast<long>(n);
                size_t widest = 0;
                while (std::getline(lines, line)) {
                    if (!line.empty() && line.back() == '\r')
                        line.pop_back();
                    const size_t one = line.find(delimiter);
                    if (one == std::string::npos)
                        continue;
                    const size_t two = line.find(delimiter, one + 1);
                    if (two == std::string::npos)
                        continue;
                    // With "#" as delimiter, "A#Alpha#1#2" is stored under "A" as "#1#2". The
                    // leading delimiter is kept, so tableText can append the row as it is, and the
                    // number of delimiters equals the number of values: here 2.
                    std::string& row = previous[ReportUpperCase(line.substr(0, one))];
                    row = line.substr(two);
                    widest = std::max(widest, ReportCount(row, delimiter));
                }
                // Each row holds its earlier values: a count above that is
                // no table of ours.
                damaged = static_cast<size_t>(columns) > widest;
            }
        }
    }

    tableFile_ = std::move(file);
    delimiter_ = std::move(delimiter);
    names_ = std::move(names);
    display_ = std::move(display);
    previous_ = std::move(previous);
    columns_ = columns;
    damaged_ = damaged;
    // Values from before the load are dropped, but the stamp is put back, since it belongs to the
    // printer and not to the definition.
    values_.clear();
    values_["TIME_STAMP"] = stamp_;
    return 0;
}

int PARAMETER_TABLE_PRINTER::setParameter(const char* name, const char* value)
{
    if (!name || !value)
        return 1;
    // Names are compared in upper case and the last value wins. A name the definition does not
    // list is accepted here, but tableText looks up the listed names and so leaves it out.
    values_[ReportUpperCase(name)] = value;
    return 0;
}

void PARAMETER_TABLE_PRINTER::readPathKey(std::string* out, const char* section, const char* key, bool* found)
{
    std::string value = ReportDefinitionIni(definition_).getString(section, key, "");
    if (found)
        *found = !value.empty();
    if (!value.empty()) {
        ResolveReportPath(value, definition_.c_str());
        // The path is resolved first so that the stamp lands before the file name and not before a
        // folder: "out/Pic.bmp" becomes "out/", the stamp, "Pic.bmp". Without a separator it goes
        // to the front.
        const size_t name = value.find_last_of("\\/");
        value.insert(name == std::string::npos ? 0 : name + 1, stamp_);
    }
    if (out)
        *out = std::move(value);
}

// Builds the table with one more column, the first line being the new count. Two columns, a row
// "#1#2" for A shown as Alpha, and a new value 3 give "3" and then "A#Alpha#1#2#3". It fails
// without a loaded table or with a damaged one, leaving the output unchanged.
bool PARAMETER_TABLE_PRINTER::tableText(std::string* out) const
{
    if (tableFile_.empty() || damaged_)
        return false;
    const std::string& d = delimiter_;
    auto field = [&](const std::string& text) {
        const std::string one = ReportOneField(text, d);
        // An empty field is written as one blank, so two delimiters do not end up side by side.
        return one.empty() ? std::string(" ") : one;
    };
    // Works on a copy from which used rows are struck out, so what remains are the rows the
    // definition no longer lists, and a repeated call gives the same text.
    std::map<std::string, std::string> earlier = previous_;
    std::string text = std::to_string(columns_ + 1) + "\n";
    for (const std::string& name : names_) {
        const auto shown = display_.find(name);
        std::string line = field(name) + d + (shown != display_.end() ? field(shown->second) : " ");
        if (const auto row = earlier.find(name); row != earlier.end()) {
            line += row->second;
            earlier.erase(row);
        } else {
            // A parameter new to the table gets a blank for each earlier column, so its value
            // lines up with the others: with two columns, "B# # # #5".
            for (long i = 0; i < columns_; ++i)
                line += d + " ";
        }
        const auto value = values_.find(name);
        line += d + (value != values_.end() ? field(value->second) : " ");
        text += line + "\n";
    }
    // Rows no longer listed keep their values and get a blank in the new column; their shown name
    // turns into a blank: "C#Old#1#2" becomes "C# #1#2# ".
    for (const auto& [name, row] : earlier)
        text += name + d + " " + row + d + " \n";
    *out = std::move(text);
    return true;
}

void PARAMETER_TABLE_PRINTER::run()
{
    std::string text;
    // Nothing is written when tableText refuses. The members are not updated afterwards, so a
    // second run without a new load writes the same column again instead of adding one.
    if (!tableText(&text) || !platform::writeFileAtomic(ReportNativeFile(tableFile_), text))
        status("Failed to save report");
    else
        status("Report done");
    finish();
}

REPORT_PRINTER* CreateNumericalParametersPrinter(REPORT_STATUS_SINK* sink)
{
    // Gives null when the printer's own storage cannot be allocated, so the caller has to test the
    // result; the RTF factories use the throwing new.
    return new (std::nothrow) NUMERICAL_PARAMETERS_PRINTER(sink);
}

REPORT_PRINTER* CreateParameterTablePrinter(REPORT_STATUS_SINK* sink)
{
    return new (std::nothrow) PARAMETER_TABLE_PRINTER(sink);
}
