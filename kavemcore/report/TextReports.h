#pragma once
// Plain-text reports: a command file for an outside label program, and a
// fixed-column text filled from a template kept in the definition itself.

#include "KavemApi.h"
#include "report/ReportPrinter.h"

#include <memory>
#include <string>
#include <vector>

// Writes FileNames/ParameterValues (beside the definition) for the program
// FileNames/Executable: the line LABELNAME = "<FileNames/Label>" at load,
// one NAME = "VALUE" line per parameter, then LABELQUANTITY = "1" and
// QUITAPP at run, which starts the program with "/cmd" and the file. A
// double quote or line break of a name or value becomes a blank.
class KAVEM_API LABEL_PRINTER final : public REPORT_PRINTER_BASE {
public:
    using REPORT_PRINTER_BASE::REPORT_PRINTER_BASE;

    // 1 without a program or command file, for an empty Label key, or when
    // the command file cannot be made.
    int load(const char* definition) override;
    void run() override;
    int setParameter(const char* name, const char* value) override;
    void readPathKey(std::string* out, const char* section, const char* key, bool* found) override;

    const std::string& executable() const { return executable_; }
    const std::string& commandFile() const { return commandFile_; }
    const std::string& labelName() const { return label_; }

private:
    bool append(const std::string& text) const;

    std::string executable_;
    std::string commandFile_;
    std::string label_;
};

// A piece of a template line: literal text (a line number too) or a field.
struct KAVEM_API TEXT_SEGMENT {
    enum : int {
        ALIGN_LEFT = 0,
        ALIGN_CENTER = 1,
        ALIGN_RIGHT = 2,
        ALIGN_MASK = 3,
        HAS_VALUE = 4,
        HAS_DEFAULT = 8,
    };
    bool field = false;
    // The parameter a field shows; empty for literal text and nameless
    // fields.
    std::string name;
    // The column width; -1 for free width.
    int width = -1;
    int flags = 0;
    // The formatted text.
    std::string text;
};

// The text for a field: free width the text as it is (empty for none);
// width w the text placed into w blanks by the alignment, cut to its first
// (left), last (right) or middle (center) w characters.
KAVEM_API std::string FormatTextField(const std::string* text, int width, int alignment);

// Fills the template between the definition's lines [TemplateBegin] and
// [TemplateEnd] (any case). Literal text stands; a field
// [bookmark:NAME;size:8;alignment:right;default:text] shows its value in
// its column ("n/a" until one comes; its default, when given, till then).
// Lines between [linestart:...] and [linestop] carry a running number
// ("0007: "). An unclosed field drops the rest of its line.
//
// The text goes to the file named by the value of the parameter
// FileNames/AutomaticOutput with FileNames/AutomaticOutputExtension (one
// name, beside the definition), else to FileNames/ParameterValues, else to
// FormattedText.txt beside the definition; FileNames/Executable, when
// given, is started on it.
class KAVEM_API FORMATTED_TEXT_PRINTER final : public REPORT_PRINTER_BASE {
public:
    using REPORT_PRINTER_BASE::REPORT_PRINTER_BASE;

    // 1 for a null name or a template that is too large or holds a field
    // wider than kMostFieldWidth; a definition without a template is one.
    int load(const char* definition) override;
    void run() override;
    // 0 when a field took the value.
    int setParameter(const char* name, const char* value) override;
    void readPathKey(std::string* out, const char* section, const char* key, bool* found) override;

    // The filled text, a line feed after each line.
    std::string compose() const;
    // Writes the text to the output file and starts the program on it.
    // False, with "Failed to save report" shown and nothing started, when
    // the file cannot be written.
    bool writeAndLaunch(const std::string& text);
    // The file writeAndLaunch writes now.
    std::string outputFile() const;

    const std::vector<std::vector<std::shared_ptr<TEXT_SEGMENT>>>& lines() const { return lines_; }
    const std::vector<std::shared_ptr<TEXT_SEGMENT>>& fields() const { return fields_; }
    const std::string& executable() const { return executable_; }

    static constexpr int kMostFieldWidth = 1024;
    static constexpr size_t kMostTemplateBytes = size_t(16) << 20;

private:
    std::string executable_;
    std::string fixedOutput_;
    std::string autoParameter_;
    std::string autoExtension_;
    std::string autoValue_;
    std::vector<std::vector<std::shared_ptr<TEXT_SEGMENT>>> lines_;
    std::vector<std::shared_ptr<TEXT_SEGMENT>> fields_;
};

KAVEM_API REPORT_PRINTER* CreateLabelPrinter(REPORT_STATUS_SINK* sink);
KAVEM_API REPORT_PRINTER* CreateFormattedTextPrinter(REPORT_STATUS_SINK* sink);
