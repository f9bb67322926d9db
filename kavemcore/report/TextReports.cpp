/*
 * Turns report parameters into plain text on disk and hands the file to an outside program, in two
 * ways. The label printer writes as it goes: load starts a fresh command file, setParameter
 * appends one line at once, and run adds the closing commands and starts the program. The
 * formatted text printer works in memory: load cuts the template into literal and field segments,
 * setParameter changes field texts, and run joins them, writes the file and starts the program if
 * one is named. Both need load first, and both call finish at the end of run, also when saving or
 * starting failed.
 */
#include "report/TextReports.h"

#include "mainlib/EngineServices.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TextReader.h"
#include "platform/Ini.h"
#include "platform/Paths.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// A text that stays inside one quoted command: double quotes and line
// breaks become blanks.
std::string LabelQuoted(const char* text)
{
    std::string out = text ? text : "";
    // A quote inside would end the quoted value early, and a line break would begin a new command.
    // The exchange is one for one, so the length stays.
    for (char& c : out)
        if (c == '"' || c == '\n' || c == '\r')
            c = ' ';
    return out;
}

std::string LabelLine(const char* name, const char* value)
{
    return LabelQuoted(name) + " = \"" + LabelQuoted(value) + "\"\n";
}

// compare stops at the end of the line, so a line shorter than head is simply unequal and needs no
// length check.
bool StartsWith(const std::string& line, const char* head) { return line.compare(0, std::strlen(head), head) == 0; }

bool StartsWithAnyCase(const std::string& line, const char* head)
{
    const size_t n = std::strlen(head);
    return line.size() >= n && ::strncasecmp(line.c_str(), head, n) == 0;
}

// The value of a field setting: the text after key up to the next ";" or
// the end; none when the key is not in the field.
bool FieldSetting(const std::string& field, const char* key, std::string* value)
{
    // For "NAME;size:8;alignment:right" and the key "size:" the value starts behind the colon and
    // is "8"; the last setting has no ";" behind it and runs to the end.
    const size_t at = field.find(key);
    if (at == std::string::npos)
        return false;
    const size_t from = at + std::strlen(key);
    const size_t end = field.find(';', from);
    *value = field.substr(from, end == std::string::npos ? std::string::npos : end - from);
    return true;
}

std::shared_ptr<TEXT_SEGMENT> Literal(std::string text)
{
    auto segment = std::make_shared<TEXT_SEGMENT>();
    segment->text = std::move(text);
    return segment;
}

}  // namespace

// ---- LABEL_PRINTER ----------------------------------------------------------------------------

bool LABEL_PRINTER::append(const std::string& text) const
{
    if (commandFile_.empty())
        return false;
    std::ofstream out(ReportNativeFile(commandFile_), std::ios::binary | std::ios::app);
    out << text;
    // Closing flushes the text, so a write error shows in fail() here and is not lost in the
    // destructor.
    out.close();
    return !out.fail();
}

int LABEL_PRINTER::load(const char* definition)
{
    if (REPORT_PRINTER_BASE::load(definition) != 0)
        return 1;
    const platform::IniFile ini = definitionIni();
    std::string executable = ini.getString("FileNames", "Executable", "");
    std::string file = ini.getString("FileNames", "ParameterValues", "");
    const std::string label = ini.getString("FileNames", "Label", "Label.lbl");
    if (executable.empty() || file.empty() || label.empty())
        return 1;
    MakeProgramRelative(executable);
    ResolveReportPath(file, definition_.c_str());
    const std::string first = "LABELNAME = \"" + LabelQuoted(label.c_str()) + "\"\n";
    // trunc drops the commands of an earlier report; append only adds, so this is the one place
    // where the file starts afresh.
    std::ofstream out(ReportNativeFile(file), std::ios::binary | std::ios::trunc);
    out << first;
    out.close();
    if (out.fail())
        return 1;
    executable_ = std::move(executable);
    commandFile_ = std::move(file);
    label_ = label;
    return 0;
}

int LABEL_PRINTER::setParameter(const char* name, const char* value)
{
    if (!name || !value)
        return 1;
    return append(LabelLine(name, value)) ? 0 : 1;
}

void LABEL_PRINTER::readPathKey(std::string* out, const char* section, const char* key, bool* found)
{
    readPlacedPathKey(out, section, key, found);
}

void LABEL_PRINTER::run()
{
    status("Launching zebra program...");
    // The closing commands must be in the file before the program gets it, so a failed append ends
    // the run without a start.
    if (!append("LABELQUANTITY = \"1\"\nQUITAPP\n")) {
        status("Failed to save report");
        finish();
        return;
    }
    const bool started = StartProgram(executable_.c_str(), {"/cmd", ReportNativeFile(commandFile_)});
    status(started ? "Report done" : "Failed to launch external program");
    finish();
}

// ---- FORMATTED_TEXT_PRINTER -------------------------------------------------------------------

std::string FormatTextField(const std::string* text, int width, int alignment)
{
    const std::string t = text ? *text : std::string();
    if (width < 1)
        return t;
    // The text is laid over the blanks, so each case below gives exactly width bytes.
    std::string out(static_cast<size_t>(width), ' ');
    const long w = width;
    const long n = static_cast<long>(t.size());
    // The flags also hold HAS_VALUE and HAS_DEFAULT: 6 is HAS_VALUE with ALIGN_RIGHT, and 6 & 3
    // leaves 2.
    switch (alignment & TEXT_SEGMENT::ALIGN_MASK) {
    case TEXT_SEGMENT::ALIGN_RIGHT:
        // In width 8 the text "12.50" goes to position 3; a text of 10 characters loses its first
        // 2.
        if (n <= w)
            out.replace(static_cast<size_t>(w - n), static_cast<size_t>(n), t);
        else
            out = t.substr(static_cast<size_t>(n - w));
        break;
    case TEXT_SEGMENT::ALIGN_CENTER: {
        // Width 8 and 5 characters give 3 / 2 = 1: one blank in front, two behind. With 11
        // characters -3 / 2 gives -1: one character is cut in front, two behind.
        const long at = (w - n) / 2;
        if (at > 0) {
            out.replace(static_cast<size_t>(at), static_cast<size_t>(n), t);
        } else {
            // The middle part; the division rounds toward zero.
            const std::string middle = t.substr(static_cast<size_t>(-at), static_cast<size_t>(w));
            out.replace(0, middle.size(), middle);
        }
        break;
    }
    default:
        out.replace(0, static_cast<size_t>(std::min(n, w)), t, 0, static_cast<size_t>(std::min(n, w)));
        break;
    }
    return out;
}

int FORMATTED_TEXT_PRINTER::load(const char* definition)
{
    if (REPORT_PRINTER_BASE::load(definition) != 0)
        return 1;
    const platform::IniFile ini = definitionIni();
    std::string executable = ini.getString("FileNames", "Executable", "");
    if (!executable.empty())
        MakeProgramRelative(executable);
    std::string fixed = ini.getString("FileNames", "ParameterValues", "");
    if (!fixed.empty())
        ResolveReportPath(fixed, definition_.c_str());

    // The template, read whole before anything changes.
    std::vector<std::vector<std::shared_ptr<TEXT_SEGMENT>>> lines;
    // Each field is one shared object held here and in its line: setParameter writes through this
    // list, and compose reads the same text through the lines.
    std::vector<std::shared_ptr<TEXT_SEGMENT>> fields;
    if (std::unique_ptr<FileReader> reader{OpenFileReader(definition_.c_str())}) {
        bool inside = false, numbered = false;
        int counter = 0;
        size_t taken = 0;
        try {
            while (reader->readLine()) {
                std::string line = reader->currentLine();
                if (!line.empty() && line.back() == '\n')
                    line.pop_back();
                if (!inside) {
                    inside = StartsWithAnyCase(line, "[TemplateBegin]");
                    continue;
                }
                if (StartsWithAnyCase(line, "[TemplateEnd]"))
                    break;
                // The added one stands for the line feed, so a template of empty lines reaches the
                // limit too.
                taken += line.size() + 1;
                if (taken > kMostTemplateBytes)
                    return 1;
                // Unlike the template marks, these two match in exact case only; their own lines
                // are not put out.
                if (StartsWith(line, "[linestart:")) {
                    numbered = true;
                    continue;
                }
                if (StartsWith(line, "[linestop]")) {
                    numbered = false;
                    continue;
                }
                std::vector<std::shared_ptr<TEXT_SEGMENT>> segments;
                if (numbered) {
                    char number[32];
                    // The counter is not reset, so a second numbered block goes on where the first
                    // stopped. Four digits are the least width: 10000 takes five and shifts its
                    // line.
                    std::snprintf(number, sizeof number, "%04i: ", ++counter);
                    segments.push_back(Literal(number));
                }
                static const std::string kOpen = "[bookmark:";
                size_t at = 0;
                for (;;) {
                    const size_t open = line.find(kOpen, at);
                    // "Weight [bookmark:WEIGHT;size:8] ct" becomes the literal "Weight ", the
                    // field and the literal " ct". Between two adjoining fields the literal is
                    // empty.
                    if (open == std::string::npos) {
                        segments.push_back(Literal(line.substr(at)));
                        break;
                    }
                    segments.push_back(Literal(line.substr(at, open - at)));
                    const size_t close = line.find(']', open + kOpen.size());
                    if (close == std::string::npos)
                        break;
                    const std::string body = line.substr(open + kOpen.size(), close - open - kOpen.size());
                    auto field = std::make_shared<TEXT_SEGMENT>();
                    field->field = true;
                    field->name = body.substr(0, body.find(';'));
                    std::string value;
                    if (FieldSetting(body, "size:", &value)) {
                        // Text that is no number gives 0 and, like a negative size, leaves the
                        // width free. A number too big for long comes back as the largest long and
                        // fails the limit.
                        const long width = std::strtol(value.c_str(), nullptr, 10);
                        if (width > kMostFieldWidth)
                            return 1;
                        if (width > 0)
                            field->width = static_cast<int>(width);
                    }
                    if (FieldSetting(body, "alignment:", &value))
                        field->flags |= value == "center" ? TEXT_SEGMENT::ALIGN_CENTER
                            : value == "right"            ? TEXT_SEGMENT::ALIGN_RIGHT
                                                          : TEXT_SEGMENT::ALIGN_LEFT;
                    // Comes after size and alignment because the default is formatted here and
                    // needs both; in the field the settings may stand in any order.
                    if (FieldSetting(body, "default:", &value)) {
                        field->text = FormatTextField(&value, field->width, field->flags);
                        field->flags |= TEXT_SEGMENT::HAS_DEFAULT;
                    }
                    segments.push_back(field);
                    fields.push_back(field);
                    at = close + 1;
                }
                lines.push_back(std::move(segments));
            }
        } catch (const std::length_error&) {
            // The new template is still in locals, so the lines and fields of an earlier load are
            // untouched here.
            return 1;
        }
    }

    executable_ = std::move(executable);
    fixedOutput_ = std::move(fixed);
    autoParameter_ = ini.getString("FileNames", "AutomaticOutput", "");
    autoExtension_ = ini.getString("FileNames", "AutomaticOutputExtension", "");
    autoValue_.clear();
    lines_ = std::move(lines);
    fields_ = std::move(fields);
    return 0;
}

int FORMATTED_TEXT_PRINTER::setParameter(const char* name, const char* value)
{
    if (!name)
        return 1;
    const std::string given = value ? value : "";
    bool placed = false;
    for (const std::shared_ptr<TEXT_SEGMENT>& field : fields_) {
        if (field->name.empty() || ::strcasecmp(field->name.c_str(), name) != 0)
            continue;
        field->text = FormatTextField(&given, field->width, field->flags);
        // An empty or null value counts as a value too: the field then shows the blanks of its
        // column instead of "n/a" or its default.
        field->flags = (field->flags & ~TEXT_SEGMENT::HAS_DEFAULT) | TEXT_SEGMENT::HAS_VALUE;
        placed = true;
    }
    // Checked apart from the fields: the parameter can name the output file without being shown in
    // the template, and the result still speaks for fields only.
    if (!autoParameter_.empty() && ::strcasecmp(autoParameter_.c_str(), name) == 0)
        autoValue_ = given;
    return placed ? 0 : 1;
}

void FORMATTED_TEXT_PRINTER::readPathKey(std::string* out, const char* section, const char* key, bool* found)
{
    readPlacedPathKey(out, section, key, found);
}

std::string FORMATTED_TEXT_PRINTER::compose() const
{
    static const std::string kNone = "n/a";
    std::string text;
    for (const auto& line : lines_) {
        for (const std::shared_ptr<TEXT_SEGMENT>& segment : line) {
            // Segment text is already formatted. A named field with neither flag gets "n/a" in its
            // own column, five blanks and "n/a" for width 8 at the right; a nameless one adds
            // nothing, not even blanks.
            const bool shown = segment->flags & (TEXT_SEGMENT::HAS_VALUE | TEXT_SEGMENT::HAS_DEFAULT);
            if (!segment->field || shown)
                text += segment->text;
            else if (!segment->name.empty())
                text += FormatTextField(&kNone, segment->width, segment->flags);
        }
        text += '\n';
    }
    return text;
}

std::string FORMATTED_TEXT_PRINTER::outputFile() const
{
    std::string file;
    if (!autoParameter_.empty() && !autoValue_.empty()) {
        // A report value names one file beside the definition, no path.
        file = ReportFileComponent(autoValue_ + autoExtension_);
    } else if (!fixedOutput_.empty()) {
        // load has already resolved this path, so it skips the step below.
        return fixedOutput_;
    } else {
        file = "FormattedText.txt";
    }
    ResolveReportPath(file, definition_.c_str());
    return file;
}

bool FORMATTED_TEXT_PRINTER::writeAndLaunch(const std::string& text)
{
    status("Launching text formatted report...");
    const std::string file = ReportNativeFile(outputFile());
    // Without a definition there is no folder to write to. The program starts only after the write
    // has succeeded.
    if (definition_.empty() || !platform::writeFileAtomic(file, text)) {
        status("Failed to save report");
        return false;
    }
    if (!executable_.empty() && !StartProgram(executable_.c_str(), {file}))
        status("Failed to launch external program");
    status("Report done");
    return true;
}

void FORMATTED_TEXT_PRINTER::run()
{
    writeAndLaunch(compose());
    finish();
}

REPORT_PRINTER* CreateLabelPrinter(REPORT_STATUS_SINK* sink) { return new (std::nothrow) LABEL_PRINTER(sink); }

REPORT_PRINTER* CreateFormattedTextPrinter(REPORT_STATUS_SINK* sink)
{
    return new (std::nothrow) FORMATTED_TEXT_PRINTER(sink);
}
