#pragma once
// A file written by a test into the temporary folder, removed afterwards.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

class TempFile {
public:
    // name may contain folders; they are created.
    TempFile(const std::string& name, const std::string& bytes)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / "device_tests" /
               (std::string(info->test_suite_name()) + "." + info->name());
        path_ = dir_ / name;
        std::filesystem::create_directories(path_.parent_path());
        std::ofstream out(path_, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile() { std::filesystem::remove_all(dir_); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    std::string path() const { return path_.string(); }
    std::string dir() const { return dir_.string(); }
    FILE* open() const { return std::fopen(path_.c_str(), "r"); }

private:
    std::filesystem::path dir_;
    std::filesystem::path path_;
};
