/*
 * Fills an RTF template by replacing what stands between a bookmark's start and end groups, then
 * shows, prints or just writes the result. The template printers collect parameters in their own
 * text first; the first picture, or run at the latest, writes that text to a numbered file in a
 * private folder and opens it again through WORD_AUTOMATION. From then on the text in
 * WORD_AUTOMATION is the live document: parameters are refused and pictures go there.
 * WORD_DOCUMENT_PRINTER skips the copy and edits the loaded document itself. A failed show or
 * print still leaves a saved file, whose name is told to the sink.
 */
#include "report/RtfTemplatePrinter.h"

#include "glue_vc/Print.h"
#include "mainlib/EngineServices.h"
#include "mainlib/SystemServices.h"
#include "platform/Ini.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "report/ReportFolders.h"
#include "report/ReportPicture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>

namespace {

// A report template is a document of a few pages.
constexpr std::uintmax_t kMostTemplateBytes = std::uintmax_t(64) << 20;

// Tabs do not count, so a bookmark group with a tab inside is not recognised.
bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// A "{" of the text that opens a group (not an escaped brace).
bool OpensGroup(const std::string& text, size_t at)
{
    // Backslashes pair up from the left: after one the brace is escaped text, after two it follows
    // an escaped backslash and is a real group.
    size_t slashes = 0;
    while (slashes < at && text[at - 1 - slashes] == '\\')
        ++slashes;
    return slashes % 2 == 0;
}

// When a bookmark group {\*\<keyword> name} starts at the "{" at, the
// position after its "}".
std::optional<size_t> BookmarkGroupEnd(const std::string& text, size_t at, const char* keyword,
                                       const std::string& name)
{
    // The cursor never passes the end of the text, because at is the index of an existing
    // character; compare in take therefore cannot throw.
    size_t i = at + 1;
    auto skip = [&] {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
    };
    auto take = [&](const std::string& part) {
        if (text.compare(i, part.size(), part) != 0)
            return false;
        i += part.size();
        return true;
    };
    skip();
    if (!take("\\*"))
        return std::nullopt;
    skip();
    if (!take(keyword))
        return std::nullopt;
    skip();
    if (!take(name))
        return std::nullopt;
    // The closing brace must follow the name directly or after blanks. This keeps TOTAL from
    // matching the group of TOTAL_COPY_1. A group that ends the whole text is refused, since a
    // bookmark needs more text after it.
    skip();
    if (!take("}") || i >= text.size())
        return std::nullopt;
    return i;
}

// Returns the position after the group and puts that of its "{" in open. When nothing is found
// open keeps its old value, so test the result first.
std::optional<size_t> FindBookmarkGroup(const std::string& text, size_t from, const char* keyword,
                                        const std::string& name, size_t* open)
{
    for (size_t at = text.find('{', from); at != std::string::npos; at = text.find('{', at + 1)) {
        if (!OpensGroup(text, at))
            continue;
        if (const std::optional<size_t> end = BookmarkGroupEnd(text, at, keyword, name)) {
            *open = at;
            return end;
        }
    }
    return std::nullopt;
}

std::string FileNameOf(const std::string& path)
{
    // Template names may carry either kind of separator, so both are cut.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Tell(REPORT_STATUS_SINK* sink, const std::string& text)
{
    if (sink)
        sink->text(text.c_str());
}

void Code(REPORT_STATUS_SINK* sink, int code)
{
    if (sink)
        sink->errorCode(code);
}

}  // namespace

// Turns UTF-8 text into RTF body text that cannot open or close groups or start control words. The
// result is 7-bit, whatever bytes come in.
std::string RtfPlainText(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 128) {
            if (c == '\\' || c == '{' || c == '}')
                out += '\\', out += static_cast<char>(c);
            else if (c == '\n')
                out += "\\line ";
            else if (c >= 32)
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        // One UTF-8 sequence, checked whole.
        const int length = c >= 0xf0 && c < 0xf5 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
        uint32_t code = length == 4 ? c & 7 : length == 3 ? c & 15 : c & 31;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xc0) == 0x80;
            code = code << 6 | (next & 0x3f);
        }
        // Rejects characters coded in more bytes than they need (E0 80 80 gives 0, below 0x800),
        // values past the Unicode range and lone surrogates.
        valid = valid && code >= (length == 4 ? 0x10000u : length == 3 ? 0x800u : 0x80u) && code <= 0x10ffff &&
            (code < 0xd800 || code > 0xdfff);
        char piece[32];
        if (!valid) {
            // Only this one byte is written, as a hex escape, and skipped; decoding starts afresh
            // at the next byte, so one bad byte does not swallow good text after it.
            std::snprintf(piece, sizeof piece, "\\'%02x", c);
            out += piece;
            ++i;
            continue;
        }
        // \u takes a signed 16-bit number; above the first plane a pair.
        auto unit = [&](uint32_t u) {
            std::snprintf(piece, sizeof piece, "\\u%d?", static_cast<int>(static_cast<int16_t>(u)));
            out += piece;
        };
        // U+1F600 leaves 0xF600 after the subtraction, which splits into 0xD83D and 0xDE00,
        // written as -10179 and -8704.
        if (code >= 0x10000) {
            unit(0xd800 + ((code - 0x10000) >> 10));
            unit(0xdc00 + ((code - 0x10000) & 0x3ff));
        } else {
            unit(code);
        }
        i += length;
    }
    return out;
}

// Closes the picture's drawing and builds an RTF group with the image as hexadecimal PNG data. The
// group is assigned only on success; on failure the caller's string is untouched.
bool RtfPictureGroup(METAFILE_PICTURE* picture, int pixels, std::string* group)
{
    if (!picture || !group)
        return false;
    // The closed metafile belongs to this function from here, and the deleter frees it on the
    // early returns too.
    std::unique_ptr<PICTURE_METAFILE, void (*)(PICTURE_METAFILE*)> metafile(picture->closeDrawing(),
                                                                            &DeletePictureMetafile);
    if (!metafile)
        return false;
    // The drawing's own proportions inside the pixel box.
    const double aspect = PictureMetafileAspect(metafile.get());
    // With 800 pixels an aspect of 2 gives 800 x 400 and 0.5 gives 400 x 800. An aspect of zero or
    // less keeps the square, and the lower limit of 1 stops a very thin drawing from getting a
    // side of 0.
    int w = pixels, h = pixels;
    if (aspect > 1)
        h = std::max(1, static_cast<int>(w / aspect));
    else if (aspect > 0)
        w = std::max(1, static_cast<int>(h * aspect));
    std::string png;
    if (!RenderPictureMetafilePng(metafile.get(), w, h, &png))
        return false;
    // One pixel is 15 twips at 96 dots an inch.
    std::string text = "{\\pict\\pngblip\\picw" + std::to_string(w) + "\\pich" + std::to_string(h) + "\\picwgoal" +
        std::to_string(w * 15) + "\\pichgoal" + std::to_string(h * 15) + "\n";
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < png.size(); ++i) {
        // Unsigned, because a negative char would index before the start of kHex.
        const unsigned char c = static_cast<unsigned char>(png[i]);
        text += kHex[c >> 4];
        text += kHex[c & 15];
        // Breaks the line after 64 bytes, that is 128 digits; RTF readers ignore line ends within
        // picture data.
        if (i % 64 == 63)
            text += '\n';
    }
    *group = text + "}";
    return true;
}

// Replaces the text between the two groups and keeps the groups, so the same bookmark can be
// filled again. The name is compared with its case, and value goes in as raw RTF: plain text must
// pass through RtfPlainText first.
bool FillRtfBookmark(std::string& text, const std::string& name, const std::string& value)
{
    if (name.empty())
        return false;
    // A cheap way out for names that occur nowhere. A hit may also be ordinary text, in which case
    // the group search below simply goes on to a later group.
    const size_t first = text.find(name);
    if (first == std::string::npos)
        return false;
    // The start group begins up to "{\*\bkmkstart " and a few blanks before.
    const size_t from = first > 23 ? first - 23 : 0;
    size_t open = 0;
    const std::optional<size_t> begin = FindBookmarkGroup(text, from, "\\bkmkstart", name, &open);
    if (!begin)
        return false;
    size_t end = 0;
    // The search starts behind the start group, so an end group standing earlier is not taken.
    // Here end receives the position of the end group's "{", which is where the replaced stretch
    // stops.
    if (!FindBookmarkGroup(text, *begin, "\\bkmkend", name, &end))
        return false;
    text.replace(*begin, end - *begin, value);
    return true;
}

// Fills the upper-cased name and then its numbered copies, NAME_COPY_1 onwards. Without the plain
// bookmark the copies are not tried and the result is false.
bool FillRtfBookmarks(std::string& text, const char* name, const std::string& value)
{
    const std::string upper = ReportUpperCase(name ? name : "");
    if (!FillRtfBookmark(text, upper, value))
        return false;
    // Ends at the fourth miss in a row, so gaps of up to three numbers are bridged: with copies 1
    // and 5 both are filled, with 1 and 6 only the first.
    for (int k = 1, misses = 0; misses <= 3; ++k) {
        if (FillRtfBookmark(text, upper + "_COPY_" + std::to_string(k), value))
            misses = 0;
        else
            ++misses;
    }
    return true;
}

// ---- WORD_AUTOMATION --------------------------------------------------------------------------

int WORD_AUTOMATION::open(const char* file, REPORT_STATUS_SINK* sink)
{
    if (!connected_)
        Tell(sink, "Starting MS-Word...");
    Tell(sink, "Loading document template...");
    const std::optional<std::string> found = file ? ExistingReportFile(file) : std::nullopt;
    std::optional<std::string> text = found ? platform::readFile(*found, kMostTemplateBytes) : std::nullopt;
    // Nothing is stored before this test, so after a failed open a document opened earlier stays
    // in place.
    if (!text || text->compare(0, 5, "{\\rtf") != 0) {
        Tell(sink, "Unknown error while connecting to MS Word document.");
        return 1;
    }
    connected_ = true;
    // save writes back to this very file, so the opened document is the one that changes.
    file_ = *found;
    text_ = std::move(*text);
    Tell(sink, "Sending data to MS Word...");
    return 0;
}

bool WORD_AUTOMATION::save(REPORT_STATUS_SINK* sink)
{
    if (connected_ && platform::writeFileAtomic(file_, text_))
        return true;
    Tell(sink, "Could not write the report " + file_);
    return false;
}

void WORD_AUTOMATION::tellKept(const char* what, REPORT_STATUS_SINK* sink)
{
    // A file in a report folder would vanish with the folder when its printer is destroyed, so it
    // is kept elsewhere first. If that fails, the old name stays and is the one reported.
    if (IsInReportFolder(file_)) {
        const std::string kept = KeepReportFile(file_);
        if (!kept.empty())
            file_ = kept;
    }
    const std::string line = std::string("The report could not be ") + what + "; it is saved in " + file_;
    Tell(sink, line);
    // Also sent to the error print function, so the message gets out when there is no sink.
    GetErrorPrintFunction()("%s\n", line.c_str());
    Code(sink, 2);
}

bool WORD_AUTOMATION::display(REPORT_STATUS_SINK* sink)
{
    // Follows the ShellExecute convention, where results up to 32 are errors. The handed-over mark
    // stops the template printer's destructor from removing the folder while the viewer may still
    // need the file.
    if (ShellOpen(file_.c_str()) > 32) {
        handedOver_ = true;
        return true;
    }
    tellKept("shown", sink);
    return false;
}

std::string ConvertDocumentToPdf(const std::string& file, const std::string& folder)
{
    const std::string office = FindProgramOnPath("soffice");
    // The ending is appended to the stem as text, so a dot inside the name survives: a.b.rtf gives
    // a.b.pdf.
    const std::string pdf = (std::filesystem::path(folder) / std::filesystem::path(file).stem()).string() + ".pdf";
    std::error_code ignored;
    // An exit code of 0 is not taken as proof; the PDF must also exist. An empty result stands for
    // failure of any kind.
    if (office.empty() ||
        platform::runProcess(office, {"soffice", "--headless", "--convert-to", "pdf", "--outdir", folder, file}) != 0 ||
        !std::filesystem::is_regular_file(pdf, ignored))
        return std::string();
    return pdf;
}

bool WORD_AUTOMATION::print(REPORT_STATUS_SINK* sink)
{
    // Cleared first, so that after a failure it does not name the PDF of an earlier print.
    printed_.clear();
    std::error_code ignored;
    const std::string lp = FindProgramOnPath("lp");
    const std::string pdf = ConvertDocumentToPdf(file_, std::filesystem::path(file_).parent_path().string());
    // Goes through a PDF made beside the document. On failure that PDF is removed, while the
    // document itself is kept and reported.
    if (pdf.empty() || lp.empty() || platform::runProcess(lp, {"lp", pdf}) != 0) {
        if (!pdf.empty())
            std::filesystem::remove(pdf, ignored);
        tellKept("printed", sink);
        return false;
    }
    printed_ = pdf;
    return true;
}

// Only the connection mark is dropped; file_ and text_ stay readable for the caller.
void WORD_AUTOMATION::close() { connected_ = false; }

void WORD_AUTOMATION::show(REPORT_STATUS_SINK* sink)
{
    Tell(sink, "Displaying MS Word...");
    if (save(sink) && display(sink))
        Tell(sink, "Report is done.");
}

void WORD_AUTOMATION::printAndClose(REPORT_STATUS_SINK* sink)
{
    Tell(sink, "Printing report...");
    const bool printed = save(sink) && print(sink);
    // Closes whether or not printing worked; the document stays connected only after show.
    close();
    if (printed)
        Tell(sink, "Report is done.");
}

// Each step runs only if the one before succeeded, so a document that could not be shown is not
// printed either. It stays connected when showing was asked for.
void WORD_AUTOMATION::finish(bool showIt, bool printIt, REPORT_STATUS_SINK* sink)
{
    bool done = save(sink);
    if (done && showIt) {
        Tell(sink, "Displaying MS Word...");
        done = display(sink);
    }
    if (done && printIt) {
        Tell(sink, "Printing report...");
        done = print(sink);
    }
    if (!showIt) {
        Tell(sink, "Close MS Word...");
        close();
    }
    if (done)
        Tell(sink, "Report is done.");
}

int WORD_AUTOMATION::setBookmarkText(const char* bookmark, const char* text, REPORT_STATUS_SINK* sink)
{
    if (!connected_) {
        Tell(sink, "Using null Word Basic Dispatch");
        Code(sink, 3);
        return 1;
    }
    if (!bookmark || !text)
        return 1;
    Tell(sink, bookmark);
    // The bookmark name is used as given: no upper-casing and no numbered copies, unlike the
    // template printers' parameters.
    return FillRtfBookmark(text_, bookmark, RtfPlainText(text)) ? 0 : 1;
}

int WORD_AUTOMATION::checkPictures(REPORT_STATUS_SINK* sink) const
{
    if (connected_)
        return 0;
    Tell(sink, "Using null Word Basic Dispatch");
    Code(sink, 3);
    return 1;
}

int WORD_AUTOMATION::pastePicture(METAFILE_PICTURE* picture, REPORT_STATUS_SINK* sink)
{
    if (!connected_) {
        Tell(sink, "Using null Word Basic Dispatch");
        Code(sink, 3);
        return 1;
    }
    // A null picture or one of another kind ends up null here and is refused.
    auto* named = dynamic_cast<NAMED_METAFILE_PICTURE*>(picture);
    if (!named)
        return 1;
    Tell(sink, named->name());
    std::string group;
    // This closes the drawing even when no bookmark of that name is found afterwards, and leaves
    // the picture object with the caller.
    if (!RtfPictureGroup(named, kPicturePixels, &group))
        return 1;
    return FillRtfBookmark(text_, named->name(), group) ? 0 : 1;
}

// ---- WORD_DOCUMENT_PRINTER --------------------------------------------------------------------

int WORD_DOCUMENT_PRINTER::load(const char* document) { return word_.open(document, sink_); }

void WORD_DOCUMENT_PRINTER::run()
{
    if (print_)
        word_.printAndClose(sink_);
    else
        word_.show(sink_);
    // Told after failures as well, since callers wait for it as the end of the run.
    if (sink_)
        sink_->done();
}

int WORD_DOCUMENT_PRINTER::setParameter(const char* name, const char* value)
{
    return word_.setBookmarkText(name, value, sink_);
}

int WORD_DOCUMENT_PRINTER::createPicture(REPORT_PICTURE** out, const char* section)
{
    if (!out)
        return 1;
    *out = nullptr;
    if (!section || word_.checkPictures(sink_) != 0)
        return 1;
    *out = new (std::nothrow) NAMED_METAFILE_PICTURE(RTF_REPORT_PRINTER::kPictureUnits,
                                                     RTF_REPORT_PRINTER::kPictureUnits, section);
    return *out ? 0 : 1;
}

int WORD_DOCUMENT_PRINTER::insertPicture(REPORT_PICTURE* picture)
{
    return word_.pastePicture(dynamic_cast<METAFILE_PICTURE*>(picture), sink_);
}

// ---- RTF_TEMPLATE_PRINTER ---------------------------------------------------------------------

RTF_TEMPLATE_PRINTER::RTF_TEMPLATE_PRINTER(bool print, bool show, REPORT_STATUS_SINK* sink)
        : print_(print), show_(show), sink_(sink)
{
}

RTF_TEMPLATE_PRINTER::~RTF_TEMPLATE_PRINTER()
{
    // The private folder goes with the printer unless a viewer has been given the file.
    if (!word_.handedOver())
        RemoveReportFolder(folder_);
}

void RTF_TEMPLATE_PRINTER::status(const char* text) const { Tell(sink_, text); }

void RTF_TEMPLATE_PRINTER::setOutputName(const char* name)
{
    // Must be called before load to have an effect on the derived name; an empty name counts as
    // given, a null one does not.
    output_ = name ? name : "";
    outputGiven_ = name != nullptr;
}

int RTF_TEMPLATE_PRINTER::load(const char* templateFile)
{
    // A new load starts over: parameters are accepted again and the next save makes a new file.
    saved_ = open_ = false;
    if (!templateFile)
        return 1;
    template_ = templateFile;
    MakeProgramRelative(template_);
    // The length test comes first, as the subtraction would wrap for names shorter than four
    // characters.
    if (template_.size() < 4 || ReportUpperCase(template_.substr(template_.size() - 4)) != ".RTF")
        return 1;
    const std::optional<std::string> found = ExistingReportFile(template_);
    if (!found || ::access(found->c_str(), R_OK) != 0)
        return 6;
    // The content is not checked here; a text that does not begin as RTF fails only when the
    // filled copy is opened.
    std::optional<std::string> text = platform::readFile(*found, kMostTemplateBytes);
    if (!text)
        return 1;
    text_ = std::move(*text);
    // Puts two underscores before the ending: plan.rtf gives plan__.rtf.
    if (!outputGiven_)
        output_ = template_.substr(0, template_.size() - 4) + "__" + template_.substr(template_.size() - 4);
    return 0;
}

int RTF_TEMPLATE_PRINTER::setParameter(const char* name, const char* value)
{
    // After the filled text has been saved, changes to text_ would no longer reach the output.
    // Parameters must therefore come before the first picture.
    if (saved_ || open_ || !name || !value)
        return 1;
    status(name);
    return FillRtfBookmarks(text_, name, RtfPlainText(value)) ? 0 : 1;
}

bool RTF_TEMPLATE_PRINTER::saveFilled()
{
    saved_ = false;
    // A folder of this printer's own, made once: no other user can place
    // or replace a file there.
    if (folder_.empty()) {
        folder_ = MakeReportFolder();
        if (folder_.empty())
            return false;
    }
    const std::string file = FileNameOf(platform::toNativePath(template_));
    const size_t dot = file.find_last_of('.');
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
    // Tries plan00.rtf to plan99.rtf. A printer loaded a second time keeps its folder, so it moves
    // on to the next free number.
    for (int n = 0; n < 100; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", n);
        const std::string path = platform::joinPath(folder_, stem + number + extension);
        // O_EXCL makes the call fail on an existing name instead of overwriting it, and 0600
        // leaves the file to its owner alone.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        size_t written = 0;
        while (written < text_.size()) {
            // write may take only part of the data, so the loop goes on from there; an error or
            // zero ends it and the size test below catches the shortfall.
            const ssize_t step = ::write(fd, text_.data() + written, text_.size() - written);
            if (step <= 0)
                break;
            written += static_cast<size_t>(step);
        }
        // Some write errors are reported only on closing, so that result counts too, and an
        // incomplete file is deleted.
        const bool closed = ::close(fd) == 0;
        if (written != text_.size() || !closed) {
            ::unlink(path.c_str());
            return false;
        }
        filled_ = path;
        saved_ = true;
        return true;
    }
    return false;
}

bool RTF_TEMPLATE_PRINTER::openFilled()
{
    // WORD_AUTOMATION reads its own copy of the text here; pictures change that copy and text_
    // stays as it was.
    open_ = saved_ && word_.open(filled_.c_str(), sink_) == 0;
    return open_;
}

// Does each step once and returns at once when both are done. A failed step is tried again at the
// next call, without repeating a save that worked.
int RTF_TEMPLATE_PRINTER::ensureOpen()
{
    if (!saved_ && !saveFilled()) {
        status("Failed to save filled report template. Try to close MS Word and check that the disk is not full.");
        return 1;
    }
    if (!open_ && !openFilled()) {
        status("Failed to start MS Word");
        return 1;
    }
    return 0;
}

int RTF_TEMPLATE_PRINTER::createPicture(REPORT_PICTURE** out, const char* section)
{
    if (!out)
        return 1;
    *out = nullptr;
    // The name is looked up before ensureOpen, so asking for a picture the template has no place
    // for does not end the parameter phase.
    if (!section || text_.find(ReportUpperCase(section)) == std::string::npos || ensureOpen() != 0 ||
        word_.checkPictures(sink_) != 0)
        return 1;
    *out = new (std::nothrow) NAMED_METAFILE_PICTURE(RTF_REPORT_PRINTER::kPictureUnits,
                                                     RTF_REPORT_PRINTER::kPictureUnits, section);
    return *out ? 0 : 1;
}

int RTF_TEMPLATE_PRINTER::insertPicture(REPORT_PICTURE* picture)
{
    if (!open_)
        return 1;
    return word_.pastePicture(dynamic_cast<METAFILE_PICTURE*>(picture), sink_);
}

void RTF_TEMPLATE_PRINTER::releasePicture(REPORT_PICTURE* picture) { DestroyReportPicture(picture); }

void RTF_TEMPLATE_PRINTER::run()
{
    // A report without pictures is saved and opened only here. With neither show nor print set,
    // the text with its pictures is written back to the filled file and nothing is started.
    if (ensureOpen() == 0) {
        if (print_ && show_)
            word_.finish(true, true, sink_);
        else if (show_)
            word_.show(sink_);
        else if (print_)
            word_.printAndClose(sink_);
        else if (!platform::writeFileAtomic(word_.file(), word_.text()))
            status(("Could not write the report " + word_.file()).c_str());
    }
    // A file that could not be shown or printed was kept elsewhere.
    if (open_)
        filled_ = word_.file();
    if (sink_)
        sink_->done();
}

// ---- RTF_DEFINITION_PRINTER -------------------------------------------------------------------

int RTF_DEFINITION_PRINTER::load(const char* definition)
{
    saved_ = open_ = false;
    if (!definition)
        return 1;
    definition_ = definition;
    MakeProgramRelative(definition_);
    platform::IniFile ini;
    // An unreadable definition leaves the ini empty, so the template name is empty too and load
    // returns 1.
    if (const std::optional<std::string> file = ExistingReportFile(definition_))
        ini.load(*file);
    std::string name = ini.getString("FileNames", "TemplateRTF", "");
    if (name.empty())
        return 1;
    // The template name is resolved against the definition before the base class checks its ending
    // and opens it.
    ResolveReportPath(name, definition_.c_str());
    return RTF_TEMPLATE_PRINTER::load(name.c_str());
}

int RTF_DEFINITION_PRINTER::createPicture(REPORT_PICTURE** out, const char* section)
{
    if (!out)
        return 1;
    *out = nullptr;
    if (!section)
        return 1;
    platform::IniFile ini;
    if (const std::optional<std::string> file = ExistingReportFile(definition_))
        ini.load(*file);
    // Without a Bookmark entry the section's own name serves: View1 looks for VIEW1. Upper-casing
    // matters because the search is case-sensitive.
    const std::string bookmark = ReportUpperCase(ini.getString(section, "Bookmark", section));
    if (bookmark.empty() || text_.find(bookmark) == std::string::npos || ensureOpen() != 0 ||
        word_.checkPictures(sink_) != 0)
        return 1;
    *out = CreateSectionPicture(RTF_REPORT_PRINTER::kPictureUnits, RTF_REPORT_PRINTER::kPictureUnits,
                                bookmark.c_str(), definition_.c_str(), section);
    return *out ? 0 : 1;
}

// ---- Factories ----------------------------------------------------------------------------------

REPORT_PRINTER* CreateWordViewPrinter(REPORT_STATUS_SINK* sink)
{
    // The factories return null when memory runs out; otherwise the caller owns the printer and
    // gives it to DestroyReportPrinter.
    return new (std::nothrow) WORD_DOCUMENT_PRINTER(false, sink);
}

REPORT_PRINTER* CreateWordPrintPrinter(REPORT_STATUS_SINK* sink)
{
    return new (std::nothrow) WORD_DOCUMENT_PRINTER(true, sink);
}

REPORT_PRINTER* CreateRtfViewPrinter(REPORT_STATUS_SINK* sink)
{
    return new (std::nothrow) RTF_TEMPLATE_PRINTER(false, true, sink);
}

REPORT_PRINTER* CreateRtfPrintPrinter(REPORT_STATUS_SINK* sink)
{
    return new (std::nothrow) RTF_TEMPLATE_PRINTER(true, false, sink);
}

REPORT_PRINTER* CreateRtfDefinitionPrinter(bool print, REPORT_STATUS_SINK* sink)
{
    // Exactly one of the two modes is set, so a definition printer made here either prints or
    // shows.
    return new (std::nothrow) RTF_DEFINITION_PRINTER(print, !print, sink);
}
