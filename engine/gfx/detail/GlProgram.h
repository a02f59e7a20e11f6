#pragma once
// A linked GLSL program and the GL objects the window's presenter and the 3D
// renderer own, each released with its owner. Every call needs the owner's
// context current.
#include <epoxy/gl.h>

#include <cstddef>
#include <string>

#include "engine/core/Math.h"

class CGlProgram {
public:
    CGlProgram() = default;
    ~CGlProgram();
    CGlProgram(const CGlProgram&) = delete;
    CGlProgram& operator=(const CGlProgram&) = delete;

    // Compiles and links the two stages; false with the compiler's words in *error.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string* error);
    void Use() const { glUseProgram(m_program); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(m_program, name); }

    // Uniform setters by location (-1 is ignored by GL).
    static void Set(GLint at, const CMat4& m) { glUniformMatrix4fv(at, 1, GL_FALSE, m.m); }
    static void Set(GLint at, const vec3& v) { glUniform3f(at, v.x, v.y, v.z); }
    static void Set(GLint at, float v) { glUniform1f(at, v); }
    static void Set(GLint at, int v) { glUniform1i(at, v); }
    static void Set(GLint at, float x, float y) { glUniform2f(at, x, y); }
    static void Set(GLint at, float x, float y, float z, float w) { glUniform4f(at, x, y, z, w); }

private:
    GLuint m_program = 0;
};

// A GL buffer, vertex array, texture or query name, deleted with its holder.
template <void (*Delete)(GLuint)>
class CGlName {
public:
    CGlName() = default;
    explicit CGlName(GLuint name) : m_name(name) {}
    ~CGlName() { Reset(); }
    CGlName(CGlName&& o) noexcept : m_name(o.m_name) { o.m_name = 0; }
    CGlName& operator=(CGlName&& o) noexcept {
        if (this != &o) {
            Reset();
            m_name = o.m_name;
            o.m_name = 0;
        }
        return *this;
    }
    CGlName(const CGlName&) = delete;
    CGlName& operator=(const CGlName&) = delete;
    GLuint Get() const { return m_name; }
    void Reset() {
        if (m_name)
            Delete(m_name);
        m_name = 0;
    }

private:
    GLuint m_name = 0;
};

void GlDeleteBuffer(GLuint name);
void GlDeleteVertexArray(GLuint name);
void GlDeleteTexture(GLuint name);
void GlDeleteFramebuffer(GLuint name);
void GlDeleteRenderbuffer(GLuint name);
void GlDeleteQuery(GLuint name);
GLuint GlNewBuffer();
GLuint GlNewVertexArray();
GLuint GlNewTexture();
GLuint GlNewQuery();

using CGlBuffer = CGlName<GlDeleteBuffer>;
using CGlVertexArray = CGlName<GlDeleteVertexArray>;
using CGlTexture = CGlName<GlDeleteTexture>;
using CGlFramebuffer = CGlName<GlDeleteFramebuffer>;
using CGlRenderbuffer = CGlName<GlDeleteRenderbuffer>;
using CGlQuery = CGlName<GlDeleteQuery>;

// The pixel-store state of an upload (unpack) or a read-back (pack) of RGBA rows
// packed one after another, set in full whatever the context held: no pixel
// buffer bound, no row length, image height or skips, byte alignment, bytes in
// their order. Whoever else uses the context may leave any of these set, and
// the driver would then read or write outside the caller's rows.
void GlUnpackTightRows();
void GlPackTightRows();

// The bytes of a width x height RGBA picture the context can hold as a texture;
// 0 when a side is below 1 or beyond the driver's largest texture.
size_t GlTextureBytes(int width, int height);

// A texture of `bytes` RGBA bytes, rows packed, top row first: its edges
// repeated (`repeat`) or clamped, magnified linearly, minified through mipmaps
// (the nearest level, filtered) or, without them, linearly. Leaves the texture
// bound. Empty (name 0) when the sizes do not fit: GlTextureBytes answers 0, or
// the bytes are fewer than the picture needs, or there are none.
CGlTexture GlTextureFromRgba(int width, int height, const void* rgba, size_t bytes, bool repeat,
                             bool mipmaps);
