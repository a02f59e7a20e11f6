#pragma once
// The engine's 2D graphics on the software framebuffer.
class CZelvo;

class CGrfx {
public:
    explicit CGrfx(CZelvo& engine) : m_zelvo(engine) {}
    virtual ~CGrfx() = default;

protected:
    CZelvo& m_zelvo;
};
