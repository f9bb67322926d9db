#pragma once
// Helpers of the photo tests: a folder per test, captured message boxes
// and photos held by a smart pointer.

#include "viewer/automation/Logger.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/photo/PhotoItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace photo_test {

struct Releaser {
    void operator()(CPhotoItem* photo) const
    {
        if (photo)
            photo->Release();
    }
};
using Photo = std::unique_ptr<CPhotoItem, Releaser>;

inline Photo NewPhoto()
{
    return Photo(CreatePhotoItem());
}

// A folder of the running test, emptied first; message boxes are
// recorded instead of shown.
class PhotoFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() / "photo_tests" / info->test_suite_name() / info->name();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int) {
            messages_.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxPresenter(nullptr);
        std::filesystem::remove_all(folder_);
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> read(const std::string& name) const
    {
        std::ifstream in(folder_ / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path folder_;
    std::vector<std::string> messages_;
};

// The messages logged while it is the current logger.
class LoggedMessages : public IVitrelLogger {
public:
    LoggedMessages() { SetCurrentLogger(this); }
    ~LoggedMessages() { ResetCurrentLogger(); }
    int AddRef() override { return 2; }
    int Release() override { return 1; }
    int QueryImpl(const GUID* id, void** out) override
    {
        *out = *id == IID_IVitrelLogger ? static_cast<IVitrelLogger*>(this) : nullptr;
        return *out ? 0 : -1;
    }
    void Log(const char*, const char*, const char* message, int, int) override { messages.push_back(message); }
    bool IsEnabled(const char*, const char*, int, int) override { return true; }
    bool Has(const std::string& part) const
    {
        for (const std::string& message : messages)
            if (message.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> messages;
};

// Fills a 24-bit photo with one colour (blue, green, red).
inline void Fill24(CPhotoItem& photo, uint8_t b, uint8_t g, uint8_t r)
{
    const uint64_t row = DibRowBytes(photo.GetWidth(), 24);
    photo.Lock();
    for (int y = 0; y < photo.GetHeight(); ++y)
        for (int x = 0; x < photo.GetWidth(); ++x) {
            uint8_t* p = photo.GetBits() + y * row + 3 * x;
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    photo.Unlock();
}

// A new 16 x 8 photo of one grey with a name (one reference, the
// caller's).
inline CPhotoItem* FlatPhoto(const char* name, uint8_t grey)
{
    CPhotoItem* photo = CreatePhotoItem();
    EXPECT_TRUE(photo->CreateRgb24(16, 8));
    Fill24(*photo, grey, grey, grey);
    photo->SetName(name);
    return photo;
}

}  // namespace photo_test
