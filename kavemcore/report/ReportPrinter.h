#pragma once
// Report definitions and report printers.
//
// A report definition is an ini file whose General section names its kind
// (ReportType, compared upper-cased), its menu name (VisibleName) and the
// cutting it is for (CuttingType, upper-cased). A report printer is told
// the definition, receives the report's parameters as name and value texts
// and produces the output; it tells its progress to a status sink.

#include "KavemApi.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class BASIS;
class POLYHEDRON;
class REPORT_PICTURE;

namespace platform {
class IniFile;
}

// Receives a printer's progress texts, then one completion call; the
// document driver's error codes (2 no program to show or print the
// document, 3 no document open, 4 picture size unknown) are ignored
// unless the sink takes them.
class KAVEM_API REPORT_STATUS_SINK {
public:
    virtual void text(const char* text) = 0;
    virtual void done() = 0;
    virtual void errorCode(int) {}

protected:
    ~REPORT_STATUS_SINK() = default;
};

// Reads the General section of a definition file. False when the file
// cannot be read (the outputs are then empty).
KAVEM_API bool ReadReportDefinition(const char* path, std::string* reportType, std::string* visibleName,
                                    std::string* cuttingType);

// The text with its ASCII letters upper-cased.
KAVEM_API std::string ReportUpperCase(std::string text);
// An engine path as the existing file of this system it names.
KAVEM_API std::optional<std::string> ExistingReportFile(const std::string& path);
// An engine path as the file of this system it names: the existing file (in
// any case), or the new one in its existing folder.
KAVEM_API std::string ReportNativeFile(const std::string& path);
// One file or folder name of the text: separators, NULs and leading dots
// become "_".
KAVEM_API std::string ReportFileComponent(std::string name);

// The folder of the report definitions: "Report" in the data folder when
// it is there, else beside the program.
KAVEM_API std::string ReportDefinitionFolder();
// The definition files (*.ini, any case; folders left out) of the folder.
KAVEM_API std::vector<std::string> ListReportDefinitions(const char* folder);

// The printer interface. Its slots keep this order: printers are handed to
// the outside report module, which calls them by slot.
class KAVEM_API REPORT_PRINTER {
public:
    // 0 ready; 1 the definition is unusable; 6 its template cannot be
    // opened.
    virtual int load(const char* definition) = 0;
    // Makes the report; the outcome goes to the status sink only.
    virtual void run() = 0;
    // 0 when the value was placed; 1 for null arguments or after run.
    virtual int setParameter(const char* name, const char* value) = 0;
    // 0 with a new picture in out; 1 when the section describes none.
    virtual int createPicture(REPORT_PICTURE** out, const char* section) = 0;
    // 0 when the picture went into the report.
    virtual int insertPicture(REPORT_PICTURE* picture) = 0;
    // Deletes a picture of createPicture; null is ignored.
    virtual void releasePicture(REPORT_PICTURE* picture);
    // Writes the model with its placement beside the report; 1 when the
    // printer does not.
    virtual int exportModel(POLYHEDRON* model, const BASIS& placement);
    virtual ~REPORT_PRINTER() = default;
};

// Deletes a printer; null is ignored.
KAVEM_API void DestroyReportPrinter(REPORT_PRINTER* printer);

// A printer writing files named by its definition. Its pictures are files
// too: a definition section names them (FileNameBMP, or FileName, and
// FileNameEMF, FileNamePNG, FileNameGIF) with their Width and Height in
// pixels; insertPicture writes the EMF and BMP ones.
class KAVEM_API REPORT_PRINTER_BASE : public REPORT_PRINTER {
public:
    explicit REPORT_PRINTER_BASE(REPORT_STATUS_SINK* sink) : sink_(sink) {}

    // Keeps the definition's full name; 1 for a null one.
    int load(const char* definition) override;
    int createPicture(REPORT_PICTURE** out, const char* section) override;
    int insertPicture(REPORT_PICTURE* picture) override;
    void releasePicture(REPORT_PICTURE* picture) override;
    // A file name of the definition, placed by the printer's rule; found
    // when the key holds a name.
    virtual void readPathKey(std::string* out, const char* section, const char* key, bool* found) = 0;

    REPORT_STATUS_SINK* sink() const { return sink_; }
    const std::string& definition() const { return definition_; }
    const std::string& lastPictureFile() const { return lastPicture_; }

    static constexpr int kPictureUnits = 11000;

protected:
    void status(const std::string& text) const;
    void finish() const;
    // The definition's ini text; empty when it cannot be read.
    platform::IniFile definitionIni() const;
    // readPathKey by the usual rule: the key's value placed with
    // ResolveReportPath; found when it is not empty.
    void readPlacedPathKey(std::string* out, const char* section, const char* key, bool* found) const;

    REPORT_STATUS_SINK* sink_;
    std::string definition_;
    std::string lastPicture_;
};

// Writes the parameters as the ini section [NumericalParameters] into the
// definition's FileNames/ParameterValues, then starts FileNames/Executable
// with the definition's path as its one argument.
class KAVEM_API NUMERICAL_PARAMETERS_PRINTER final : public REPORT_PRINTER_BASE {
public:
    using REPORT_PRINTER_BASE::REPORT_PRINTER_BASE;

    int load(const char* definition) override;
    void run() override;
    int setParameter(const char* name, const char* value) override;
    void readPathKey(std::string* out, const char* section, const char* key, bool* found) override;

    const std::string& executable() const { return executable_; }
    const std::string& parameterFile() const { return parameterFile_; }
    const std::string& text() const { return text_; }

private:
    std::string executable_;
    std::string parameterFile_;
    std::string text_;
};

// Keeps a table of parameters in the definition's FileNames/ParameterValues:
// its first line the number of value columns, then one row per parameter,
// NAME d DISPLAY d V1 d ... d VN (d the Parameters/Delimiter, "#" by
// default; a blank stands for a missing display name or value). The rows
// are TIME_STAMP, then Parameters/Param0 up to Param<ParamMaxCount>, each
// with its ParameterNames entry as its display name, then the rows of
// names no longer listed. Each run adds one column.
class KAVEM_API PARAMETER_TABLE_PRINTER final : public REPORT_PRINTER_BASE {
public:
    explicit PARAMETER_TABLE_PRINTER(REPORT_STATUS_SINK* sink);

    int load(const char* definition) override;
    void run() override;
    int setParameter(const char* name, const char* value) override;
    // Placed beside the definition, the time stamp in front of the file's
    // own name.
    void readPathKey(std::string* out, const char* section, const char* key, bool* found) override;

    // The local time of construction, as 20140105_093007.
    const std::string& timeStamp() const { return stamp_; }
    const std::string& tableFile() const { return tableFile_; }
    const std::vector<std::string>& parameterNames() const { return names_; }
    // The table the printer would write now; false when the table read
    // is damaged.
    bool tableText(std::string* out) const;

private:
    std::string stamp_;
    std::string tableFile_;
    std::string delimiter_ = "#";
    std::vector<std::string> names_;
    std::map<std::string, std::string> display_;
    std::map<std::string, std::string> values_;
    std::map<std::string, std::string> previous_;
    long columns_ = 0;
    bool damaged_ = false;
};

KAVEM_API REPORT_PRINTER* CreateNumericalParametersPrinter(REPORT_STATUS_SINK* sink);
KAVEM_API REPORT_PRINTER* CreateParameterTablePrinter(REPORT_STATUS_SINK* sink);

// The word-processor printer: an RTF document made from the definition's
// template (FileNames/TemplateRTF, beside the definition) or, without one,
// a plain document, followed by the parameters and pictures in the order
// given. A picture is made for a section of the definition (its settings)
// and goes in as a PNG image of at most 800 x 800 pixels. Shown
// and printed documents are written to a new folder of their own in the
// temporary folder; saved ones to
// the document name (a relative name goes to the data folder).
class KAVEM_API RTF_REPORT_PRINTER final : public REPORT_PRINTER {
public:
    enum Mode : int {
        SHOW = 0,
        PRINT = 1,
        SAVE = 2,
        SAVE_AS = 3
    };
    // The pictures' drawing units and their pixel box.
    static constexpr int kPictureUnits = 11000;
    static constexpr int kPicturePixels = 800;

    RTF_REPORT_PRINTER(Mode mode, const char* documentName, REPORT_STATUS_SINK* sink);

    int load(const char* definition) override;
    void run() override;
    int setParameter(const char* name, const char* value) override;
    int createPicture(REPORT_PICTURE** out, const char* section) override;
    int insertPicture(REPORT_PICTURE* picture) override;

    Mode mode() const { return mode_; }
    const std::string& documentName() const { return document_; }
    REPORT_STATUS_SINK* sink() const { return sink_; }
    // The file the last run wrote; empty before.
    const std::string& writtenFile() const { return written_; }
    // The document text the printer would write now.
    std::string documentText() const;

private:
    void status(const char* text) const;

    Mode mode_;
    std::string document_;
    REPORT_STATUS_SINK* sink_;
    std::string definition_;
    std::string template_;
    // The document's body: parameters and pictures in the order given.
    std::vector<std::string> body_;
    std::string written_;
    bool ran_ = false;
};

// Show (false) or print (true) a definition's RTF template, filled
// (RTF_DEFINITION_PRINTER of report/RtfTemplatePrinter.h).
KAVEM_API REPORT_PRINTER* CreateRtfDefinitionPrinter(bool print, REPORT_STATUS_SINK* sink);
// Save to a document; saveAs asks for the saved-as form.
KAVEM_API REPORT_PRINTER* CreateRtfNamedOutputPrinter(const char* documentName, bool saveAs, REPORT_STATUS_SINK* sink);

// The two forms the rough report's callers use: show (0) or print (1);
// save to a document, in the saved-as form when either flag is set.
KAVEM_API REPORT_PRINTER* MakeReportPrinter(int showFlag, REPORT_STATUS_SINK* sink);
KAVEM_API REPORT_PRINTER* MakeReportPrinter(int saveFlags, const char* documentName, int saveAs, int reserved,
                                            REPORT_STATUS_SINK* sink);
