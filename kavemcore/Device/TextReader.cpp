#include "Device/TextReader.h"

#include <stdexcept>
#include <string>

#include "Device/Lines.h"
#include "mainlib/Text.h"
#include "platform/Paths.h"

TextReader::TextReader() : line_(new char[80]), capacity_(80)
{
    line_[0] = 0;
}

TextReader::~TextReader()
{
    delete[] line_;
}

const char* TextReader::currentLine()
{
    return line_;
}

int FileReader::readLine()
{
    try {
        return ReadLogicalLineFrom(line_, capacity_, ReadFilePhysicalLine, FileAtEnd, file_);
    } catch (const std::length_error& e) {
        throw std::length_error(std::string(path_ ? path_ : "") + ": " + e.what());
    }
}

FileReader::~FileReader()
{
    if (file_) {
        std::fclose(file_);
    }
    delete[] path_;
}

FileReader* OpenFileReader(const char* path)
{
    if (!path || !*path || platform::hasDriveLetter(path)) {
        return nullptr;
    }
    auto found = platform::findExisting(path);
    if (!found) {
        return nullptr;
    }
    FILE* file = std::fopen(found->c_str(), "r");
    if (!file) {
        return nullptr;
    }
    FileReader* reader = new FileReader;
    reader->file_ = file;
    reader->path_ = StrDup(path);
    return reader;
}
