#pragma once
// The data of one level as read from its files: the manifest "Level.ter" and the
// binary height and blend files beside it. CLevelData only reads and checks; the
// terrain, trees and objects built from it live in engine/world/Terrain.h and
// engine/world/Level.h.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct CLevelLayer {
    bool used = false;
    bool valid = false;
    std::string name;
    std::string texture;
    std::vector<uint8_t> blend;  // one byte per cell (x + y * width), empty when unused
};

struct CLevelWater {
    std::string name;
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    float surface = 0;
};

struct CLevelTreeTemplate {
    std::string name;
    std::string model;
};

struct CLevelTree {
    int templateIndex = 0;
    float x = 0, z = 0;
    float yaw = 0;  // degrees
    float scale = 1;
};

struct CLevelPlant {
    vec3 position;
    vec3 scale{1, 1, 1};
};

struct CLevelVegetation {
    std::string name;
    std::string model;
    std::vector<CLevelPlant> plants;
};

struct CLevelObjectPlacement {
    std::string model;
    int objectId = 0;  // the level data's id: placements of one kind share it
    vec3 position;
    bool onGround = false;  // height taken from the terrain
    vec3 angles;            // pitch, yaw, roll in degrees
    float scale = 1;
};

struct CLevelLightData {
    std::string name;
    vec3 direction;
    vec3 colour;
    float intensity = 1;
};

struct CLevelSkyValue {
    std::string name;
    std::vector<float> values;
};

class CLevelData {
public:
    static constexpr int kMaxSide = 4096;
    static constexpr size_t kMaxCells = size_t(1) << 22;
    static constexpr size_t kMaxManifestBytes = 8u << 20;
    static constexpr int kMaxTrees = 200000;
    static constexpr int kMaxTreeTemplates = 64;
    static constexpr int kMaxObjects = 8192;
    static constexpr int kMaxWater = 64;
    static constexpr int kMaxLights = 16;
    static constexpr int kMaxVegetation = 256;
    static constexpr int kMaxPlants = 100000;
    static constexpr int kLayers = 8;

    // Reads the manifest. Names of the binary files are then in HeightFile() and
    // BlendFile() (relative to the manifest's folder). False with the reason.
    bool ParseManifest(const char* data, size_t size, std::string* error);
    // Reads the binary files named by the manifest.
    bool ParseHeights(const uint8_t* data, size_t size, std::string* error);
    bool ParseBlend(const uint8_t* data, size_t size, std::string* error);
    // After the three parts: corner heights, slope bytes and the data checksum.
    void Finish(uint32_t crcOfAllBytes);

    const std::string& Name() const { return m_name; }
    const std::string& HeightFile() const { return m_heightFile; }
    const std::string& BlendFile() const { return m_blendFile; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    float CellSize() const { return m_cellSize; }
    float HeightScale() const { return m_heightScale; }
    float HeightBase() const { return m_heightBase; }
    float LodFactor() const { return m_lod; }
    uint32_t DataCrc() const { return m_crc; }

    const std::vector<uint16_t>& Samples() const { return m_samples; }
    const std::vector<float>& Corners() const { return m_corners; }
    const std::vector<uint8_t>& Slopes() const { return m_slopes; }
    const std::array<CLevelLayer, kLayers>& Layers() const { return m_layers; }
    const std::vector<CLevelWater>& Water() const { return m_water; }
    const std::vector<CLevelTreeTemplate>& TreeTemplates() const { return m_treeTemplates; }
    const std::vector<CLevelTree>& Trees() const { return m_trees; }
    const std::vector<CLevelVegetation>& Vegetation() const { return m_vegetation; }
    const std::vector<CLevelObjectPlacement>& Objects() const { return m_objects; }
    const std::vector<CLevelLightData>& Lights() const { return m_lights; }
    const std::vector<CLevelSkyValue>& Sky() const { return m_sky; }

    // Height of corner (i, j), both clamped into the grid.
    float CornerHeight(int i, int j) const;

private:
    friend class CManifestReader;  // fills the data from the manifest's statements

    std::string m_name;
    std::string m_heightFile, m_blendFile;
    int m_width = 0, m_height = 0;
    float m_cellSize = 0, m_heightScale = 1, m_heightBase = 0, m_lod = 1;
    uint32_t m_crc = 0;
    std::vector<uint16_t> m_samples;
    std::vector<float> m_corners;
    std::vector<uint8_t> m_slopes;
    std::array<CLevelLayer, kLayers> m_layers;
    std::vector<CLevelWater> m_water;
    std::vector<CLevelTreeTemplate> m_treeTemplates;
    std::vector<CLevelTree> m_trees;
    std::vector<CLevelVegetation> m_vegetation;
    std::vector<CLevelObjectPlacement> m_objects;
    std::vector<CLevelLightData> m_lights;
    std::vector<CLevelSkyValue> m_sky;
};
