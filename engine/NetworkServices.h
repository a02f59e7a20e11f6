#pragma once
// The engine interface's network server and client objects and the server search.
class CZelvo;

class CNetworkServices {
public:
    explicit CNetworkServices(CZelvo& engine) : m_zelvo(engine) {}
    virtual ~CNetworkServices() = default;

protected:
    CZelvo& m_zelvo;
};
