// GPU programs of the HDR renderer: shaders compiled from the shader
// store's numbered sources, specialised by flag defines, and the uniform
// setters. Everything acts on the current OpenGL context.
#pragma once

#include "radiel/RefCount.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace radiel {

// "#define FLAG_i\n" for every set bit i of flags, appended to text.
void BuildFlagDefines(std::string& text, uint32_t flags);

class CShader {
public:
    explicit CShader(unsigned type) : type_(type) {}
    virtual ~CShader() = default;
    // Compiles flag defines, extra (may be null) and store source `number`;
    // a source the store cannot give, or a failed compile, is logged with
    // its number.
    virtual void Load(uint32_t number, uint32_t flags, uint32_t ignored, const char* extra);
    virtual void Release();
    unsigned Handle() const { return handle_; }

private:
    unsigned type_;
    unsigned handle_ = 0;
};

class CVertexShader : public CShader {
public:
    CVertexShader();
};

class CFragmentShader : public CShader {
public:
    CFragmentShader();
};

// One uniform value as render passes carry it: a plain value, copied and
// moved as such.
class UniformValue {
public:
    // type: a count digit 1-4 and a kind, "f" or "i".
    UniformValue(const char* name, const char* type, const double* values);
    UniformValue(const char* name, const char* type, const int32_t* values);

    const char* Name() const { return name_.c_str(); }
    char Count() const { return count_; }
    char Kind() const { return kind_; }
    // The values of the kind; null for another kind (or none).
    const float* Floats() const;
    const int32_t* Ints() const;

private:
    template <class T>
    void assign(const char* name, const char* type, const T* values);

    std::string name_;
    char count_ = '0';
    char kind_ = 0;
    std::variant<std::monostate, std::vector<float>, std::vector<int32_t>> values_;
};

class CShaderProgram : public qvl::SmartObject {
public:
    // Numbers 0: no shader of that stage. A program built before is not
    // deleted: Release first.
    void Build(uint32_t vertex, uint32_t fragment, uint32_t flags, uint32_t ignored, const char* vertexExtra,
               const char* fragmentExtra);
    void Release();
    void Use() const;
    static void Unuse();
    int GetUniformLocation(const char* name) const;
    void SetUniform1f(const char* name, float v) const;
    void SetUniform3f(const char* name, float x, float y, float z) const;
    void SetUniform4f(const char* name, float x, float y, float z, float w) const;
    // 16 floats row by row.
    void SetUniformMatrix4(const char* name, const float* m) const;
    void SetSampler(const std::string& name, int unit) const;
    void SetUniformArray1f(const char* name, int count, const float* v) const;
    void SetUniformArray2f(const char* name, int count, const float* v) const;
    void SetUniformArray3f(const char* name, int count, const float* v) const;
    void SetUniformArray4f(const char* name, int count, const float* v) const;
    void SetUniformArray1i(const char* name, int count, const int32_t* v) const;
    void SetUniformArray2i(const char* name, int count, const int32_t* v) const;
    void SetUniformArray3i(const char* name, int count, const int32_t* v) const;
    void SetUniformArray4i(const char* name, int count, const int32_t* v) const;
    void SetUniformValue(const UniformValue& value) const;
    unsigned Handle() const { return program_; }
    const CVertexShader& Vertex() const { return vertex_; }
    const CFragmentShader& Fragment() const { return fragment_; }

private:
    CVertexShader vertex_;
    CFragmentShader fragment_;
    unsigned program_ = 0;
};

}  // namespace radiel
