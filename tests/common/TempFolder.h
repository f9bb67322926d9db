#pragma once
// A fresh temporary folder, removed with everything in it when the object
// goes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vt_test {

class TempFolder {
public:
    TempFolder() : TempFolder(std::filesystem::temp_directory_path().string()) {}
    // In the folder given: a short one where a field takes few characters.
    explicit TempFolder(const std::string& base)
    {
        std::string pattern = (std::filesystem::path(base) / "vt_XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            ADD_FAILURE() << "cannot make a temporary folder";
        path_ = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Writes the file (bytes as given, folders made) and answers its full name.
    std::string write(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream out(file(name), std::ios::binary);
        out << text;
        return file(name);
    }

private:
    std::string path_;
};

// A path as the engine stores it: backslashes for slashes.
inline std::string StoredPath(const std::string& path)
{
    std::string s = path;
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

}  // namespace vt_test
