#pragma once
// A reader of one ini file whose relative file names lie beside that file.
// A file that cannot be read reads as empty: every read then fails.

#include "KavemApi.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class IniFile;
}

class KAVEM_API SETTINGS_FILE {
public:
    // The file name made full beside the program when it is relative.
    explicit SETTINGS_FILE(const char* fileName);
    virtual ~SETTINGS_FILE();

    // ParseRgbColour of the key's text (its first 180 bytes).
    virtual bool readColour(uint8_t destination[4], const char* section, const char* key);

    // The key's text cut to capacity - 1 bytes; true when it is not empty.
    virtual bool readString(char* buffer, const char* section, const char* key, int capacity);
    // The key's leading integer (0 for a text that is none); false, with
    // destination untouched, when the key is missing.
    virtual bool readInt(int* destination, const char* section, const char* key);
    // readString; an absolute text stands, any other is put beside the ini
    // file. False when the key is empty or the text or the joined text does
    // not fit.
    virtual bool readPath(char* buffer, const char* section, const char* key, int capacity);

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::unique_ptr<platform::IniFile> ini_;
};

// The three words after the first word "/rgb" (any case) as red, green and
// blue, each a byte of atoi (a missing word is 0); out (may be null)
// receives blue, green, red, 0. False when there is no "/rgb".
KAVEM_API bool ParseRgbColour(const char* text, uint8_t out[4]);

KAVEM_API SETTINGS_FILE* OpenSettingsFile(const char* fileName);
// Null is ignored.
KAVEM_API void CloseSettingsFile(SETTINGS_FILE* file);
