#pragma once
// A GL context left as another user of it may leave it (SDL's renderer, a
// toolkit): rows longer than the pictures, rows and pixels skipped and an
// alignment of 8 for both uploads and read-backs (a driver following them
// reads and writes far outside the caller's rows), or else a small pixel
// buffer bound for both (pointers then count as places in it). Drawing on it
// must give what a clean context gives.
#include <epoxy/gl.h>

#include <cstdint>

namespace gl_test {

// Needs the context current; the buffers go with the context.
inline void LeavePixelStoreDirty(bool buffersBound) {
    if (buffersBound) {
        for (GLenum target : {GL_PIXEL_UNPACK_BUFFER, GL_PIXEL_PACK_BUFFER}) {
            GLuint buffer = 0;
            glGenBuffers(1, &buffer);
            glBindBuffer(target, buffer);
            const uint8_t bytes[16] = {};
            glBufferData(target, sizeof bytes, bytes, GL_STREAM_DRAW);
        }
        return;
    }
    const GLenum unpack[] = {GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS,
                             GL_UNPACK_IMAGE_HEIGHT};
    const GLenum pack[] = {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS,
                           GL_PACK_IMAGE_HEIGHT};
    for (GLenum name : unpack) glPixelStorei(name, 4096);
    for (GLenum name : pack) glPixelStorei(name, 4096);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
}

}  // namespace gl_test
