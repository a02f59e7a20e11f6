#pragma once
// The engine interface's frames, scenes, camera, screenshots and the version text.
class CZelvo;

class CScenePresenter {
public:
    explicit CScenePresenter(CZelvo& engine) : m_zelvo(engine) {}
    virtual ~CScenePresenter() = default;

protected:
    CZelvo& m_zelvo;
};
