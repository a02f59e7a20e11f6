#pragma once
// The engine interface object reached from the services block. Its operations
// come in three groups, each declared in its own header:
//   CScenePresenter  - frames, scenes, camera, screenshots, version (presentation)
//   CWorldServices   - resources, objects, levels and queries (world)
//   CNetworkServices - network server and client objects, server search
#include "engine/ScenePresenter.h"
#include "engine/Zelvo.h"
#include "engine/net/NetworkServices.h"
#include "engine/world/WorldServices.h"

class CEngineInterface : public CScenePresenter, public CWorldServices, public CNetworkServices {
public:
    // Made by CZelvo::Init and reached through the services block (CServices::engine).
    explicit CEngineInterface(CZelvo& engine)
        : CScenePresenter(engine), CWorldServices(engine), CNetworkServices(engine.GetLog()) {}
    ~CEngineInterface() = default;
    CEngineInterface(const CEngineInterface&) = delete;
    CEngineInterface& operator=(const CEngineInterface&) = delete;
};
