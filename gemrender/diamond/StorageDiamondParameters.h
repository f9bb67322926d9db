// Typed cut parameters of a user diamond under integer ids: whole numbers,
// reals, texts and arrays of each number kind, in five independent maps.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gemrender {

// Getters answer true when the id is present and the value was delivered;
// setters replace or insert.
class IStorageDiamondParameters {
public:
    // False also when the stored array is empty.
    virtual bool GetRealArray(int32_t id, const double*& items, int32_t& count) const = 0;
    virtual bool GetRealDevoru(int32_t id, std::vector<double>& out) const = 0;
    virtual bool GetIntArray(int32_t id, const int32_t*& items, int32_t& count) const = 0;
    virtual bool GetIntDevoru(int32_t id, std::vector<int32_t>& out) const = 0;
    // Valid until the entry changes.
    virtual bool GetTextPointer(int32_t id, const char*& text) const = 0;
    virtual bool GetText(int32_t id, std::string& out) const = 0;
    virtual bool GetReal(int32_t id, double& out) const = 0;
    virtual bool GetInt(int32_t id, int32_t& out) const = 0;
    virtual void SetRealArray(int32_t id, const double* items, int32_t count) = 0;
    virtual void SetRealDevoru(int32_t id, const std::vector<double>& values) = 0;
    virtual void SetIntArray(int32_t id, const int32_t* items, int32_t count) = 0;
    virtual void SetIntDevoru(int32_t id, const std::vector<int32_t>& values) = 0;
    virtual void SetTextPointer(int32_t id, const char* text) = 0;
    virtual void SetText(int32_t id, const std::string& text) = 0;
    virtual void SetReal(int32_t id, double value) = 0;
    virtual void SetInt(int32_t id, int32_t value) = 0;
    virtual ~IStorageDiamondParameters() = default;
};

class CStorageDiamondParameters : public IStorageDiamondParameters {
public:
    bool GetRealArray(int32_t id, const double*& items, int32_t& count) const override;
    bool GetRealDevoru(int32_t id, std::vector<double>& out) const override;
    bool GetIntArray(int32_t id, const int32_t*& items, int32_t& count) const override;
    bool GetIntDevoru(int32_t id, std::vector<int32_t>& out) const override;
    bool GetTextPointer(int32_t id, const char*& text) const override;
    bool GetText(int32_t id, std::string& out) const override;
    bool GetReal(int32_t id, double& out) const override;
    bool GetInt(int32_t id, int32_t& out) const override;
    // A null pointer or a negative count stores an empty array.
    void SetRealArray(int32_t id, const double* items, int32_t count) override;
    void SetRealDevoru(int32_t id, const std::vector<double>& values) override { reals_[id] = values; }
    void SetIntArray(int32_t id, const int32_t* items, int32_t count) override;
    void SetIntDevoru(int32_t id, const std::vector<int32_t>& values) override { ints_[id] = values; }
    // A null text stores an empty one.
    void SetTextPointer(int32_t id, const char* text) override { texts_[id] = text ? text : ""; }
    void SetText(int32_t id, const std::string& text) override { texts_[id] = text; }
    void SetReal(int32_t id, double value) override { real_[id] = value; }
    void SetInt(int32_t id, int32_t value) override { int_[id] = value; }

private:
    std::map<int32_t, int32_t> int_;
    std::map<int32_t, double> real_;
    std::map<int32_t, std::string> texts_;
    std::map<int32_t, std::vector<int32_t>> ints_;
    std::map<int32_t, std::vector<double>> reals_;
};

}  // namespace gemrender
