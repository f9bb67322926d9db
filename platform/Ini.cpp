/*
 * Keeps a settings file as a list of lines, each with its raw text and, for section headers and
 * keys, the parsed name and value. parse fills the list, lookups scan it from the top, and edits
 * replace, insert or erase single lines, so comments, blank lines and order survive a load and
 * save. Names are compared without regard to case, and the first match wins. The functions at the
 * end load the file afresh for each call.
 */
#include "platform/Ini.h"

#include <climits>

#include "platform/Paths.h"

#include <strings.h>

namespace platform {

namespace {

// Returns a view into the caller's text, so it must not outlive that text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The views need not end in a zero byte, so the sizes are compared first and then bound the
// comparison.
bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

void IniFile::parse(std::string_view text) {
    lines_.clear();
    // One CRLF anywhere makes text() end every line with CRLF; so does an empty text.
    crlf_ = text.empty() || text.find("\r\n") != std::string_view::npos;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // A final newline adds no extra empty line: "a=1\n" gives one line, as pos then equals the
        // size.
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        Line line;
        // Kept untrimmed, since text() writes raw and not the parsed fields.
        line.raw = std::string(raw);
        std::string_view t = trim(raw);
        if (!t.empty() && t.front() == '[') {
            // Text after the bracket is ignored: "[ Video ] x" names the section "Video". A line
            // that opens a bracket without closing it is not tried as a key.
            size_t close = t.find(']');
            if (close != std::string_view::npos) {
                line.kind = Line::Section;
                line.name = std::string(trim(t.substr(1, close - 1)));
            }
        } else if (!t.empty() && t.front() != ';') {
            // The first '=' splits the line, so a value may contain more of them: path = "a=b"
            // gives the name path and the value a=b.
            size_t eq = t.find('=');
            if (eq != std::string_view::npos) {
                line.kind = Line::Key;
                line.name = std::string(trim(t.substr(0, eq)));
                std::string_view v = trim(t.substr(eq + 1));
                // Removes one matching outer pair. The length test keeps a lone quote from
                // counting as both ends.
                if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                    v = v.substr(1, v.size() - 2);
                line.value = std::string(v);
            }
        }
        lines_.push_back(std::move(line));
    }
}

bool IniFile::load(const std::string& path) {
    // Settings files are small; a larger one is no settings file.
    constexpr std::uintmax_t kMostIniBytes = std::uintmax_t(16) << 20;
    auto data = readFile(path, kMostIniBytes);
    if (!data) {
        // Lines of an earlier load are dropped too, so after a failure every lookup finds nothing.
        lines_.clear();
        return false;
    }
    parse(*data);
    return true;
}

// Returns a line index, or -1. When a section name is repeated, only the first block is seen by
// get, keys, set and the removals.
long IniFile::findSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Section && equalNoCase(lines_[i].name, trim(section))) return long(i);
    return -1;
}

// The end is exclusive: the index of the next section header, or the number of lines for the last
// section.
long IniFile::sectionEnd(long sectionLine) const {
    size_t i = size_t(sectionLine) + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Section) ++i;
    return long(i);
}

long IniFile::findKey(long sectionLine, std::string_view key) const {
    long end = sectionEnd(sectionLine);
    for (long i = sectionLine + 1; i < end; ++i)
        if (lines_[size_t(i)].kind == Line::Key && equalNoCase(lines_[size_t(i)].name, trim(key))) return i;
    return -1;
}

std::optional<std::string> IniFile::get(std::string_view section, std::string_view key) const {
    long s = findSection(section);
    if (s < 0) return std::nullopt;
    long k = findKey(s, key);
    if (k < 0) return std::nullopt;
    return lines_[size_t(k)].value;
}

std::string IniFile::getString(std::string_view section, std::string_view key, std::string_view def) const {
    auto v = get(section, key);
    return v ? *v : std::string(def);
}

// Reads an optional sign and the leading digits, and ignores what follows: "12px" gives 12. A
// value without digits gives 0, not def; def is for a missing key or a number out of range.
long IniFile::getInt(std::string_view section, std::string_view key, long def) const {
    auto v = get(section, key);
    if (!v) return def;
    std::string_view s = trim(*v);
    bool neg = false;
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    // Checked: a number beyond the range of long gives the default.
    const unsigned long limit = neg ? 0ul - static_cast<unsigned long>(LONG_MIN) : static_cast<unsigned long>(LONG_MAX);
    unsigned long r = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        const unsigned digit = unsigned(s[i] - '0');
        // Tests before multiplying, so r cannot wrap. With a limit of 127 and r at 12, digit 7
        // passes because (127 - 7) / 10 is 12, while digit 8 is refused because (127 - 8) / 10 is
        // 11.
        if (r > (limit - digit) / 10) return def;
        r = r * 10 + digit;
    }
    // Negated as unsigned, because the magnitude of LONG_MIN does not fit in a long.
    return neg ? static_cast<long>(0ul - r) : static_cast<long>(r);
}

// In file order, with repeated sections listed each time.
std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> out;
    for (const Line& l : lines_)
        if (l.kind == Line::Section) out.push_back(l.name);
    return out;
}

// An absent section and one without keys both give an empty list.
std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> out;
    long s = findSection(section);
    if (s < 0) return out;
    long end = sectionEnd(s);
    for (long i = s + 1; i < end; ++i)
        if (lines_[size_t(i)].kind == Line::Key) out.push_back(lines_[size_t(i)].name);
    return out;
}

bool IniFile::hasSection(std::string_view section) const { return findSection(section) >= 0; }

// Changes only the lines in memory; save writes them out. raw is built along with name and value
// because lookups read the parsed fields and text() reads raw, so the two must agree.
void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    Line kl;
    kl.kind = Line::Key;
    kl.name = std::string(trim(key));
    kl.value = std::string(value);
    kl.raw = kl.name + "=" + std::string(value);
    long s = findSection(section);
    if (s < 0) {
        Line sl;
        sl.kind = Line::Section;
        sl.name = std::string(trim(section));
        sl.raw = "[" + sl.name + "]";
        // A new section goes to the end of the file, with the key right below its header.
        lines_.push_back(sl);
        lines_.push_back(kl);
        return;
    }
    long k = findKey(s, key);
    if (k >= 0) {
        // The file's spelling of the name is kept, but not the spacing: setting WIDTH to 7 over
        // "width = 5" gives "width=7".
        kl.name = lines_[size_t(k)].name;
        kl.raw = kl.name + "=" + std::string(value);
        lines_[size_t(k)] = kl;
        return;
    }
    // After the section's last non-blank line.
    long end = sectionEnd(s);
    // Stepping back over blank lines keeps the gap before the next section. With the header at 0,
    // keys at 1 and 2, a blank at 3 and the next header at 4, the key is inserted at 3. The search
    // stops below the header, even when only blanks follow it.
    long at = end;
    while (at - 1 > s && trim(lines_[size_t(at - 1)].raw).empty()) --at;
    lines_.insert(lines_.begin() + at, kl);
}

// Erases only the first match, so a repeated key further down the section becomes the one that get
// finds. False means that nothing was removed.
bool IniFile::removeKey(std::string_view section, std::string_view key) {
    long s = findSection(section);
    if (s < 0) return false;
    long k = findKey(s, key);
    if (k < 0) return false;
    lines_.erase(lines_.begin() + k);
    return true;
}

bool IniFile::removeSection(std::string_view section) {
    long s = findSection(section);
    if (s < 0) return false;
    // Takes the header and everything up to the next one, comments and blank lines included.
    lines_.erase(lines_.begin() + s, lines_.begin() + sectionEnd(s));
    return true;
}

std::string IniFile::text() const {
    std::string out;
    const char* eol = crlf_ ? "\r\n" : "\n";
    for (const Line& l : lines_) {
        // The last line gets an ending too, even if the loaded text had none.
        out += l.raw;
        out += eol;
    }
    return out;
}

bool IniFile::save(const std::string& path) const { return writeFileAtomic(path, text()); }

std::string iniGetString(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view def) {
    IniFile f;
    // The result can be ignored: after a failed load there are no lines, and the lookup gives def.
    f.load(path);
    return f.getString(section, key, def);
}

long iniGetInt(const std::string& path, std::string_view section, std::string_view key, long def) {
    IniFile f;
    f.load(path);
    return f.getInt(section, key, def);
}

// Reads and rewrites the whole file for one key, so several changes cost less through one IniFile
// and a single save.
bool iniSetString(const std::string& path, std::string_view section, std::string_view key,
                  std::string_view value) {
    IniFile f;
    f.load(path);
    f.set(section, key, value);
    return f.save(path);
}

}  // namespace platform
