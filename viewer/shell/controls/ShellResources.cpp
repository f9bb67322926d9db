/*
 * Serves strings and bitmaps by number from byte arrays linked into the program. The first string
 * request parses the whole table into a map, which later requests just search, while a bitmap is
 * decoded again on each call. Strings that hold several entries are fetched with LoadShellString
 * and then cut by SplitShellString. An unknown number gives an empty result instead of an error.
 */
#include "viewer/shell/controls/ShellResources.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include <cstddef>
#include <map>
#include <mutex>

extern const unsigned char ShellStringTable[];
extern const std::size_t ShellStringTable_size;
extern const unsigned char ShellBitmap357[];
extern const std::size_t ShellBitmap357_size;
extern const unsigned char ShellBitmap358[];
extern const std::size_t ShellBitmap358_size;
extern const unsigned char ShellBitmap485[];
extern const std::size_t ShellBitmap485_size;
extern const unsigned char ShellBitmap486[];
extern const std::size_t ShellBitmap486_size;

namespace {

// One line: a number, blanks and a quoted text with \n, \\ and \" escapes.
// Lines that do not read so (comments among them) are skipped.
void ReadLine(std::string_view line, std::map<int, std::string>& table)
{
    size_t at = 0;
    int id = 0;
    bool digits = false;
    // The limit on id keeps the multiplication within int: at most six digits are taken. A seventh
    // stays unread, is neither blank nor quote, and so makes the line be skipped.
    while (at < line.size() && line[at] >= '0' && line[at] <= '9' && id < 100000) {
        id = id * 10 + (line[at++] - '0');
        digits = true;
    }
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (!digits || at >= line.size() || line[at] != '"')
        return;
    std::string text;
    for (++at; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            // Text is stored only once its closing quote is found, so an unterminated line adds
            // nothing. A number that occurs twice keeps the later text.
            table[id] = std::move(text);
            return;
        }
        if (c == '\\' && at + 1 < line.size()) {
            // Taking the escaped character here keeps an escaped quote from ending the text.
            const char next = line[++at];
            text += next == 'n' ? '\n' : next;
        } else {
            text += c;
        }
    }
}

const std::map<int, std::string>& Table()
{
    // The language runs this initialiser once, even if several threads arrive together, and the
    // map is constant afterwards.
    static const std::map<int, std::string> table = [] {
        std::map<int, std::string> read;
        const std::string_view all(reinterpret_cast<const char*>(ShellStringTable), ShellStringTable_size);
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\n', start);
            // A last line without a newline is still read; start then passes the end and stops the
            // loop.
            if (end == std::string_view::npos)
                end = all.size();
            ReadLine(all.substr(start, end - start), read);
            start = end + 1;
        }
        return read;
    }();
    return table;
}

}  // namespace

std::string LoadShellString(int id)
{
    const auto& table = Table();
    const auto found = table.find(id);
    return found == table.end() ? std::string() : found->second;
}

std::vector<std::string> SplitShellString(std::string_view text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        // Empty entries are kept so that positions stay aligned: "a\n\nb" gives "a", "" and "b",
        // and an empty text gives one empty entry.
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

wxBitmap LoadShellBitmap(int id)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    switch (id) {
    case IDB_CHECK_DOWN: data = ShellBitmap357, size = ShellBitmap357_size; break;
    case IDB_CHECK_UP: data = ShellBitmap358, size = ShellBitmap358_size; break;
    case IDB_BUTTON_ICON: data = ShellBitmap485, size = ShellBitmap485_size; break;
    case IDB_BUTTON_ICON_ALT: data = ShellBitmap486, size = ShellBitmap486_size; break;
    default: return wxBitmap();
    }
    static std::once_flag handlers;
    // The XPM handler must be registered before the image is decoded below. wxImage takes
    // ownership of it, hence the plain new.
    std::call_once(handlers, [] {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_XPM))
            wxImage::AddHandler(new wxXPMHandler);
    });
    wxMemoryInputStream stream(data, size);
    wxImage image(stream, wxBITMAP_TYPE_XPM);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}
