#pragma once
// The engine's keyboard and mouse state.
class CZelvo;

class CInput {
public:
    explicit CInput(CZelvo& engine) : m_zelvo(engine) {}
    virtual ~CInput() = default;

protected:
    CZelvo& m_zelvo;
};
