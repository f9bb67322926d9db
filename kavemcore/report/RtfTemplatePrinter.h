#pragma once
// RTF template reports.
//
// A template is an RTF file with a bookmark wherever a value or a picture
// goes: a start group {\*\bkmkstart NAME} before the marked text and an end
// group {\*\bkmkend NAME} after it. A value also goes to the bookmarks
// NAME_COPY_1, NAME_COPY_2, ... The filled text is saved into a private
// temporary folder of the printer, then the document driver pastes the
// pictures into it, shows it (xdg-open) or prints it (soffice to PDF, lp).

#include "KavemApi.h"
#include "report/ReportPrinter.h"

#include <string>

class METAFILE_PICTURE;

// RTF text showing text as it is: "\", "{", "}" escaped, a line break as
// \line, other control characters left out; UTF-8 characters as \uN? (a
// byte that is no UTF-8 as \'hh).
KAVEM_API std::string RtfPlainText(const std::string& text);
// The RTF picture group ({\pict\pngblip ...}) of a drawing: closed into a
// PNG of at most pixels x pixels in the drawing's proportions. False when
// it could not be drawn.
KAVEM_API bool RtfPictureGroup(METAFILE_PICTURE* picture, int pixels, std::string* group);
// Replaces the text between the start and end groups of the bookmark name
// (the first start group from the first occurrence of the name onward) by
// value. False when there is no such bookmark.
KAVEM_API bool FillRtfBookmark(std::string& text, const std::string& name, const std::string& value);
// FillRtfBookmark of the upper-cased name, then of its copies NAME_COPY_k
// until four numbers in a row are missing. False when NAME itself is
// missing.
KAVEM_API bool FillRtfBookmarks(std::string& text, const char* name, const std::string& value);

// The document converted to a PDF in folder by the office program
// (soffice, headless); empty when it could not be.
KAVEM_API std::string ConvertDocumentToPdf(const std::string& file, const std::string& folder);

// The document driver: one RTF document open at a time, edited in memory
// and written back to its file before it is shown or printed. Its
// operations and status texts are those of the word processor it stands
// for.
class KAVEM_API WORD_AUTOMATION {
public:
    // 0 when the file was opened, 1 when it is no RTF document or cannot
    // be read.
    int open(const char* file, REPORT_STATUS_SINK* sink);
    void show(REPORT_STATUS_SINK* sink);
    void printAndClose(REPORT_STATUS_SINK* sink);
    void finish(bool showIt, bool printIt, REPORT_STATUS_SINK* sink);
    // The text goes into the bookmark as plain text. 1 without an open
    // document or without the bookmark.
    int setBookmarkText(const char* bookmark, const char* text, REPORT_STATUS_SINK* sink);
    // 0 while a document is open.
    int checkPictures(REPORT_STATUS_SINK* sink) const;
    // The picture goes into the bookmark named like it, as a PNG.
    int pastePicture(METAFILE_PICTURE* picture, REPORT_STATUS_SINK* sink);

    bool connected() const { return connected_; }
    const std::string& file() const { return file_; }
    const std::string& text() const { return text_; }
    // The PDF the last print wrote; empty before.
    const std::string& printedFile() const { return printed_; }
    // Whether a program was given the file to show (it may read it until
    // the engine ends).
    bool handedOver() const { return handedOver_; }

    static constexpr int kPicturePixels = 800;

private:
    bool save(REPORT_STATUS_SINK* sink);
    bool display(REPORT_STATUS_SINK* sink);
    bool print(REPORT_STATUS_SINK* sink);
    void close();
    // A file that could not be shown or printed: one of the printers' own
    // goes to the kept reports; the line saying where it is goes to the
    // sink and the terminal, code 2 to the sink.
    void tellKept(const char* what, REPORT_STATUS_SINK* sink);

    bool connected_ = false;
    bool handedOver_ = false;
    std::string file_;
    std::string text_;
    std::string printed_;
};

// A printer on an RTF document that is its own template: load opens it,
// values and pictures go to its bookmarks, run shows it or prints it.
class KAVEM_API WORD_DOCUMENT_PRINTER final : public REPORT_PRINTER {
public:
    WORD_DOCUMENT_PRINTER(bool print, REPORT_STATUS_SINK* sink) : print_(print), sink_(sink) {}

    int load(const char* document) override;
    void run() override;
    int setParameter(const char* name, const char* value) override;
    int createPicture(REPORT_PICTURE** out, const char* section) override;
    int insertPicture(REPORT_PICTURE* picture) override;

    const WORD_AUTOMATION& driver() const { return word_; }

private:
    bool print_;
    REPORT_STATUS_SINK* sink_;
    WORD_AUTOMATION word_;
};

// Fills an RTF template in memory; the first picture or run saves the
// filled text (no value goes in after that) and opens it in the driver.
class KAVEM_API RTF_TEMPLATE_PRINTER : public REPORT_PRINTER {
public:
    RTF_TEMPLATE_PRINTER(bool print, bool show, REPORT_STATUS_SINK* sink);
    // Removes the printer's folder, unless a program was given a file in
    // it (then it goes at exit).
    ~RTF_TEMPLATE_PRINTER() override;

    // 0 ready; 1 the name does not end in ".RTF" or the file cannot be
    // read whole; 6 it cannot be opened.
    int load(const char* templateFile) override;
    void run() override;
    int setParameter(const char* name, const char* value) override;
    int createPicture(REPORT_PICTURE** out, const char* section) override;
    int insertPicture(REPORT_PICTURE* picture) override;
    void releasePicture(REPORT_PICTURE* picture) override;

    void setOutputName(const char* name);
    const std::string& outputName() const { return output_; }
    const std::string& templatePath() const { return template_; }
    const std::string& text() const { return text_; }
    // The saved filled file; empty before the first save.
    const std::string& filledFile() const { return filled_; }
    // The printer's own temporary folder; empty before the first save.
    const std::string& ownFolder() const { return folder_; }
    const WORD_AUTOMATION& driver() const { return word_; }

protected:
    // 0 when the filled text is saved and open in the driver.
    int ensureOpen();
    bool saveFilled();
    bool openFilled();
    void status(const char* text) const;

    bool print_, show_;
    REPORT_STATUS_SINK* sink_;
    std::string template_;
    std::string text_;
    std::string filled_;
    std::string folder_;
    std::string output_;
    bool outputGiven_ = false;
    bool saved_ = false, open_ = false;
    WORD_AUTOMATION word_;
};

// The same with the template named by a definition (FileNames/TemplateRTF)
// and pictures drawn with the settings of its sections.
class KAVEM_API RTF_DEFINITION_PRINTER final : public RTF_TEMPLATE_PRINTER {
public:
    using RTF_TEMPLATE_PRINTER::RTF_TEMPLATE_PRINTER;

    int load(const char* definition) override;
    int createPicture(REPORT_PICTURE** out, const char* section) override;

    const std::string& definition() const { return definition_; }

private:
    std::string definition_;
};

KAVEM_API REPORT_PRINTER* CreateWordViewPrinter(REPORT_STATUS_SINK* sink);
KAVEM_API REPORT_PRINTER* CreateWordPrintPrinter(REPORT_STATUS_SINK* sink);
KAVEM_API REPORT_PRINTER* CreateRtfViewPrinter(REPORT_STATUS_SINK* sink);
KAVEM_API REPORT_PRINTER* CreateRtfPrintPrinter(REPORT_STATUS_SINK* sink);
