#pragma once
// The engine interface's resources, objects, levels and queries.
class CZelvo;

class CWorldServices {
public:
    explicit CWorldServices(CZelvo& engine) : m_zelvo(engine) {}
    virtual ~CWorldServices() = default;

protected:
    CZelvo& m_zelvo;
};
