#pragma once
// Profile (ini) files with the usual lookup rules: section and key names
// are matched without regard to case, blanks around names and values are
// dropped, a value in matching quotes loses them, the first of repeated
// keys wins, and anything missing gives the caller's default.  Lines
// starting with ';' are comments.  LF and CRLF files are both read; a
// rewritten file keeps the line ends it had (CRLF for a new file).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
public:
    IniFile() = default;
    // Reads a file; false when it cannot be read (the object is then empty).
    bool load(const std::string& path);
    void parse(std::string_view text);

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    std::string getString(std::string_view section, std::string_view key, std::string_view def) const;
    // The leading integer of the value (optional sign, decimal digits);
    // 0 when the value has none; `def` when the key is missing.
    long getInt(std::string_view section, std::string_view key, long def) const;

    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;
    bool hasSection(std::string_view section) const;

    // Sets a value, adding the key or section when missing.
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Removes a key; true when it was there.
    bool removeKey(std::string_view section, std::string_view key);
    // Removes a section with its keys; true when it was there.
    bool removeSection(std::string_view section);

    std::string text() const;
    // Writes through a temporary file and a rename.
    bool save(const std::string& path) const;

private:
    struct Line {
        std::string raw;
        enum Kind { Other, Section, Key } kind = Other;
        std::string name;   // section or key name, trimmed
        std::string value;  // key value, trimmed and unquoted
    };
    std::vector<Line> lines_;
    bool crlf_ = true;

    long findSection(std::string_view section) const;
    long sectionEnd(long sectionLine) const;
    long findKey(long sectionLine, std::string_view key) const;
};

// One-shot helpers over a file name (already a Linux path).
std::string iniGetString(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view def);
long iniGetInt(const std::string& path, std::string_view section, std::string_view key, long def);
bool iniSetString(const std::string& path, std::string_view section, std::string_view key,
                  std::string_view value);

}  // namespace platform
