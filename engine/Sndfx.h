#pragma once
// The engine's sound: keeps exact books of what is played.
class CZelvo;

class CSndfx {
public:
    explicit CSndfx(CZelvo& engine) : m_zelvo(engine) {}
    virtual ~CSndfx() = default;

protected:
    CZelvo& m_zelvo;
};
