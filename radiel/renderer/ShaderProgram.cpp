/*
 * Turns numbered shader sources into linked GPU programs and feeds them their uniforms.
 * CShaderProgram::Build has each stage load its text, put the defines in front and compile it,
 * then attaches and links the results. Failures are logged rather than returned, and show up
 * afterwards as a handle of 0 or as uniforms without a location. The setters look their uniform up
 * by name on each call and skip names the program does not have. UniformValue carries a typed
 * value from a render pass to SetUniformValue, which picks the matching upload.
 */
#include "radiel/renderer/ShaderProgram.h"

#include "radiel/core/ShaderStore.h"
#include "radiel/renderer/Report.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <string>
#include <vector>

namespace radiel {

namespace {

// These GLEW flags are filled in by glewInit; before it both stages count as unsupported and Load
// does nothing.
bool stageSupported(unsigned type)
{
    return type == GL_VERTEX_SHADER_ARB ? GLEW_ARB_vertex_shader : GLEW_ARB_fragment_shader;
}

const char* stageName(unsigned type) { return type == GL_VERTEX_SHADER_ARB ? "vertex" : "fragment"; }

std::string infoLog(GLhandleARB object)
{
    GLint length = 0;
    glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    // The length includes the closing zero, so 1 means an empty log.
    if (length <= 1)
        return {};
    std::vector<GLcharARB> log(size_t(length) + 1, 0);
    glGetInfoLogARB(object, length, nullptr, log.data());
    return log.data();
}

}  // namespace

void BuildFlagDefines(std::string& text, uint32_t flags)
{
    // Stops once no set bits remain. Flags of 5 give FLAG_0 and FLAG_2, with no line for bit 1.
    for (unsigned bit = 0; flags; ++bit, flags >>= 1)
        if (flags & 1)
            text += "#define FLAG_" + std::to_string(bit) + "\n";
}

// The handle stays 0 when the stage is unsupported or the store has no text. After a failed
// compile it is kept, so Build still attaches the shader and the link reports its failure too.
void CShader::Load(uint32_t number, uint32_t flags, uint32_t, const char* extra)
{
    if (!stageSupported(type_))
        return;
    char* stored = nullptr;
    const int code = ShaderStore::Instance().GetText(number, &stored);
    if (code != 0) {
        char message[128];
        std::snprintf(message, sizeof message, "Failed to load the %s shader, error %d !", stageName(type_), code);
        Report(message);
        return;
    }
    std::string source;
    // The defines and extra text go before the stored source, because the preprocessor only sees a
    // definition in the lines after it.
    BuildFlagDefines(source, flags);
    if (extra)
        source += extra;
    source += stored;
    // The text was copied into source, so the store's buffer can go back now.
    ShaderStore::FreeText(stored);
    handle_ = glCreateShaderObjectARB(type_);
    const GLcharARB* text = source.c_str();
    // The null length array tells OpenGL that the string ends at its zero.
    glShaderSourceARB(handle_, 1, &text, nullptr);
    glCompileShaderARB(handle_);
    GLint compiled = 0;
    glGetObjectParameterivARB(handle_, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    if (!compiled)
        Report(std::string("The ") + stageName(type_) + " shader of source " + std::to_string(number) +
               " did not compile: " + infoLog(handle_));
}

void CShader::Release()
{
    if (handle_ == 0)
        return;
    glDeleteObjectARB(handle_);
    handle_ = 0;
}

CVertexShader::CVertexShader() : CShader(GL_VERTEX_SHADER_ARB) {}

CFragmentShader::CFragmentShader() : CShader(GL_FRAGMENT_SHADER_ARB) {}

// --- Uniform values ------------------------------------------------------

namespace {

// Anything but the digits 1 to 4 counts as no components, so assign then reads nothing from
// values.
int componentCount(char count) { return count >= '1' && count <= '4' ? count - '0' : 0; }

}  // namespace

// A type of "3f" stores count '3' and kind 'f' and copies three values. The kind decides the
// stored type whatever the input type: doubles are narrowed to float for 'f' and cut to whole
// numbers for 'i', so 2.7 becomes 2. A null or empty type, or another kind, stores no values.
// Names are cut to 255 characters.
template <class T>
void UniformValue::assign(const char* name, const char* type, const T* values)
{
    name_ = name ? std::string(name).substr(0, 255) : std::string();
    count_ = type && type[0] ? type[0] : '0';
    kind_ = type && type[0] ? type[1] : 0;
    const int n = componentCount(count_);
    if (kind_ == 'f')
        values_ = std::vector<float>(values, values + n);
    else if (kind_ == 'i')
        values_ = std::vector<int32_t>(values, values + n);
}

UniformValue::UniformValue(const char* name, const char* type, const double* values)
{
    assign(name, type, values);
}

UniformValue::UniformValue(const char* name, const char* type, const int32_t* values)
{
    assign(name, type, values);
}

const float* UniformValue::Floats() const
{
    const auto* v = std::get_if<std::vector<float>>(&values_);
    // A bad count leaves an empty vector behind, which is reported as null just like the wrong
    // kind.
    return v && !v->empty() ? v->data() : nullptr;
}

const int32_t* UniformValue::Ints() const
{
    const auto* v = std::get_if<std::vector<int32_t>>(&values_);
    return v && !v->empty() ? v->data() : nullptr;
}

// --- Programs ------------------------------------------------------------

namespace {

// glUniform{1..4}{f,i}vARB by component count.
template <class T>
void uploadArray(int at, int components, int count, const T* v)
{
    if constexpr (std::is_same_v<T, float>) {
        // The table is filled on each call because GLEW's entry points are variables that are only
        // set by glewInit.
        decltype(glUniform1fvARB) const setters[] = {glUniform1fvARB, glUniform2fvARB, glUniform3fvARB,
                                                     glUniform4fvARB};
        setters[components - 1](at, count, v);
    } else {
        decltype(glUniform1ivARB) const setters[] = {glUniform1ivARB, glUniform2ivARB, glUniform3ivARB,
                                                     glUniform4ivARB};
        setters[components - 1](at, count, v);
    }
}

}  // namespace


void CShaderProgram::Build(uint32_t vertex, uint32_t fragment, uint32_t flags, uint32_t ignored,
                           const char* vertexExtra, const char* fragmentExtra)
{
    // Leaves program_ at 0, so Use selects no program and every uniform lookup gives -1.
    if (!GLEW_ARB_shader_objects)
        return;
    program_ = glCreateProgramObjectARB();
    if (vertex) {
        vertex_.Load(vertex, flags, ignored, vertexExtra);
        // A stage that could not be loaded is left out, and the link goes on with what remains.
        if (vertex_.Handle())
            glAttachObjectARB(program_, vertex_.Handle());
    }
    if (fragment) {
        fragment_.Load(fragment, flags, ignored, fragmentExtra);
        if (fragment_.Handle())
            glAttachObjectARB(program_, fragment_.Handle());
    }
    glLinkProgramARB(program_);
    GLint linked = 0;
    glGetObjectParameterivARB(program_, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked)
        Report("The program of sources " + std::to_string(vertex) + " and " + std::to_string(fragment) +
               " did not link: " + infoLog(program_));
}

// Deleting a shader that is still attached only marks it; OpenGL frees it when the program goes.
// The zeroed handle makes a second call return at once.
void CShaderProgram::Release()
{
    if (program_ == 0)
        return;
    vertex_.Release();
    fragment_.Release();
    glDeleteObjectARB(program_);
    program_ = 0;
}

void CShaderProgram::Use() const { glUseProgramObjectARB(program_); }

void CShaderProgram::Unuse() { glUseProgramObjectARB(0); }

int CShaderProgram::GetUniformLocation(const char* name) const
{
    // OpenGL also answers -1 for a uniform that the linker removed because the shader does not use
    // it.
    return program_ ? glGetUniformLocationARB(program_, name) : -1;
}

// Declares at and may return from the function around it, so it fits only void functions, once in
// each. The setters below write to the program in use while the location comes from this one, so
// call Use on this program first.
#define RADIEL_AT(name)                         \
    const int at = GetUniformLocation(name);    \
    if (at == -1)                               \
        return

void CShaderProgram::SetUniform1f(const char* name, float v) const
{
    RADIEL_AT(name);
    glUniform1fARB(at, v);
}

void CShaderProgram::SetUniform3f(const char* name, float x, float y, float z) const
{
    RADIEL_AT(name);
    glUniform3fARB(at, x, y, z);
}

void CShaderProgram::SetUniform4f(const char* name, float x, float y, float z, float w) const
{
    RADIEL_AT(name);
    glUniform4fARB(at, x, y, z, w);
}

void CShaderProgram::SetUniformMatrix4(const char* name, const float* m) const
{
    RADIEL_AT(name);
    // OpenGL keeps matrices column by column; GL_TRUE has it transpose the rows given here.
    glUniformMatrix4fvARB(at, 1, GL_TRUE, m);
}

void CShaderProgram::SetSampler(const std::string& name, int unit) const
{
    RADIEL_AT(name.c_str());
    glUniform1iARB(at, unit);
}

void CShaderProgram::SetUniformArray1f(const char* name, int n, const float* v) const
{
    RADIEL_AT(name);
    uploadArray(at, 1, n, v);
}

void CShaderProgram::SetUniformArray2f(const char* name, int n, const float* v) const
{
    RADIEL_AT(name);
    // n counts array elements, not floats: n of 3 reads 6 floats from v.
    uploadArray(at, 2, n, v);
}

void CShaderProgram::SetUniformArray3f(const char* name, int n, const float* v) const
{
    RADIEL_AT(name);
    uploadArray(at, 3, n, v);
}

void CShaderProgram::SetUniformArray4f(const char* name, int n, const float* v) const
{
    RADIEL_AT(name);
    uploadArray(at, 4, n, v);
}

void CShaderProgram::SetUniformArray1i(const char* name, int n, const int32_t* v) const
{
    RADIEL_AT(name);
    uploadArray(at, 1, n, v);
}

void CShaderProgram::SetUniformArray2i(const char* name, int n, const int32_t* v) const
{
    RADIEL_AT(name);
    uploadArray(at, 2, n, v);
}

void CShaderProgram::SetUniformArray3i(const char* name, int n, const int32_t* v) const
{
    RADIEL_AT(name);
    uploadArray(at, 3, n, v);
}

void CShaderProgram::SetUniformArray4i(const char* name, int n, const int32_t* v) const
{
    RADIEL_AT(name);
    uploadArray(at, 4, n, v);
}

#undef RADIEL_AT

void CShaderProgram::SetUniformValue(const UniformValue& value) const
{
    const char count = value.Count();
    // Turns away bad counts and empty values first, so uploadArray gets 1 to 4 components and a
    // pointer that is not null.
    if (count < '1' || count > '4' || (!value.Floats() && !value.Ints()))
        return;
    const int at = GetUniformLocation(value.Name());
    if (at == -1)
        return;
    if (value.Kind() == 'f')
        uploadArray(at, count - '0', 1, value.Floats());
    else if (value.Kind() == 'i')
        uploadArray(at, count - '0', 1, value.Ints());
}

}  // namespace radiel
