/*
 * Small helpers over OpenGL, all needing a current context. CGlProgram compiles a vertex and a
 * fragment stage and links them into one program. Paired functions create and delete single
 * buffers, vertex arrays, textures, framebuffers, renderbuffers and queries. The pack and unpack
 * helpers reset pixel-store state so that client memory is read and written as tightly packed
 * rows. GlTextureFromRgba checks the size against the GL limit, uploads RGBA8 data and sets its
 * wrap and filters.
 */
#include "engine/gfx/detail/GlProgram.h"

#include <vector>

namespace {

// Answers the shader name, or 0 with the stage-prefixed log in *error. A failed shader is deleted.
GLuint Compile(GLenum stage, const char* source, std::string* error) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The log length counts the closing null. The buffer is at least one byte, so text.data()
    // stays a valid empty string when there is no log.
    std::vector<char> text(size_t(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    *error = std::string(stage == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") +
             text.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

CGlProgram::~CGlProgram() {
    if (m_program)
        glDeleteProgram(m_program);
}

// The vertex stage is compiled first, and a failure in the fragment stage deletes it. The shaders
// are deleted after linking; GL keeps attached shaders alive until the program goes.
bool CGlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string* error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs)
        return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glLinkProgram(m_program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (ok)
        return true;
    // On a failed link, m_program keeps the program name, which the destructor deletes. The log is
    // cut to 1023 characters.
    char text[1024] = {};
    glGetProgramInfoLog(m_program, sizeof text, nullptr, text);
    *error = std::string("link: ") + text;
    return false;
}

void GlDeleteBuffer(GLuint name) {
    glDeleteBuffers(1, &name);
}
void GlDeleteVertexArray(GLuint name) {
    glDeleteVertexArrays(1, &name);
}
void GlDeleteTexture(GLuint name) {
    glDeleteTextures(1, &name);
}
void GlDeleteFramebuffer(GLuint name) {
    glDeleteFramebuffers(1, &name);
}
void GlDeleteRenderbuffer(GLuint name) {
    glDeleteRenderbuffers(1, &name);
}
GLuint GlNewBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return name;
}
GLuint GlNewVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return name;
}
GLuint GlNewTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}
void GlDeleteQuery(GLuint name) {
    glDeleteQueries(1, &name);
}
GLuint GlNewQuery() {
    GLuint name = 0;
    glGenQueries(1, &name);
    return name;
}

// Unbinding the unpack buffer makes the upload pointer a client address rather than a buffer
// offset. Alignment 1 reads rows with no padding.
void GlUnpackTightRows() {
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_IMAGES, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

void GlPackTightRows() {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_IMAGE_HEIGHT, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SKIP_IMAGES, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

// 0 means the size cannot be a texture: below 1, or above the largest side GL reports.
size_t GlTextureBytes(int width, int height) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width < 1 || height < 1 || width > largest || height > largest)
        return 0;
    return size_t(width) * size_t(height) * 4;
}

// An empty CGlTexture is returned on a bad size, null data or too few bytes.
CGlTexture GlTextureFromRgba(int width, int height, const void* rgba, size_t bytes, bool repeat,
                             bool mipmaps) {
    const size_t needed = GlTextureBytes(width, height);
    if (needed == 0 || rgba == nullptr || bytes < needed)
        return CGlTexture();
    CGlTexture texture(GlNewTexture());
    glBindTexture(GL_TEXTURE_2D, texture.Get());
    GlUnpackTightRows();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The mipmap minifying filter is set only when the levels exist. Without them GL treats the
    // texture as incomplete.
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return texture;
}
