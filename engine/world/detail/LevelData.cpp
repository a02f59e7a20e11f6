#include "engine/world/detail/LevelData.h"

#include <algorithm>
#include <cmath>

#include "engine/world/detail/FormatReader.h"
#include "engine/world/detail/WorldGeometry.h"

// A level is the manifest "Level.ter" plus two binary files beside it.
//
// The manifest is text in the common statement format of engine/world/detail/FormatReader.h:
//   ter 1                                  first statement
//   name TEXT                              display name (optional)
//   grid W H CELL                          cells across x and z (even, 2..4096, at most
//                                          2^22 cells) and the cell size in world units;
//                                          the grid is centred on the origin
//   heights FILE SCALE BASE                height file; height = BASE + sample x SCALE
//   blend FILE                             blend file
//   layer I NAME TEXTURE [invalid]         texture layer I (0..7); unlisted layers are unused
//   water NAME MINX MINZ MAXX MAXZ SURFACE a water area: a box on the ground plane and the
//                                          height of its surface; there is water where the
//                                          terrain lies below the surface
//   treetemplate NAME MODEL                tree template; its index is its order
//   tree T X Z YAW SCALE                   a tree of template T standing on the ground
//   vegetation NAME MODEL                  starts a vegetation group
//   plant X Y Z SX SY SZ                   a plant of the current group: position, scale
//   object MODEL ID X Y Z PITCH YAW ROLL [SCALE]
//                                          a level object; ID is the level's id of the
//                                          object's kind; Y may be "ground"
//   light NAME DX DY DZ R G B INTENSITY    a light of the level
//   sky NAME VALUE...                      a sky value (up to 16 numbers)
//   lod F                                  level-of-detail factor (> 0, default 1)
//   end                                    last statement
// "grid", "heights" and "blend" are required and come before the statements that
// depend on them. File names are plain names in the manifest's folder (no "\",
// "/" or ".."). Limits: 64 tree templates, 200000 trees, 8192 objects, 64 water
// areas, 16 lights, 256 vegetation groups, 100000 plants.
//
// Height file (little-endian, no padding):
//   0  4  "QRHT"
//   4  4  version, 1
//   8  4  width  (must equal the grid's)
//   12 4  height (must equal the grid's)
//   16    width x height unsigned 16-bit samples, row by row (index x + z x width);
//         sample (x, z) is the height at the low corner of cell (x, z); the far
//         edge of the grid repeats the last row and column
// Blend file:
//   0  4  "QRBL"
//   4  4  version, 1
//   8  4  width, 12 4 height (must equal the grid's)
//   16 4  layer mask: bit i set when a plane for layer i follows
//   20    one plane of width x height bytes per set bit, lowest layer first
// Both files must be exactly as long as their header says. Layer 0 needs no plane
// (it lies under everything); a plane of a layer the manifest does not use is
// refused.

namespace {

uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool PlainFileName(const std::string& s) {
    if (s.empty() || s.size() > 127)
        return false;
    if (s.find('\\') != std::string::npos || s.find('/') != std::string::npos)
        return false;
    if (s == "." || s == "..")
        return false;
    return true;
}

}  // namespace

bool CLevelData::ParseManifest(const char* data, size_t size, std::string* error) {
    CFormatReader reader;
    if (!reader.Parse(data, size, error))
        return false;
    const auto& sts = reader.Statements();
    if (sts.empty() || sts[0].tokens.size() != 2 || sts[0].tokens[0] != "ter" ||
        sts[0].tokens[1] != "1") {
        *error = "not a level manifest (expected \"ter 1\" first)";
        return false;
    }
    bool ended = false;
    int plants = 0;
    for (size_t i = 1; i < sts.size(); ++i) {
        const auto& st = sts[i];
        const auto& t = st.tokens;
        const std::string& key = t[0];
        const size_t n = t.size();
        auto fail = [&](const std::string& what) {
            *error = "line " + std::to_string(st.line) + ": " + what;
            return false;
        };
        auto floats = [&](size_t first, size_t count, float* out) {
            if (n < first + count)
                return false;
            for (size_t k = 0; k < count; ++k)
                if (!CFormatReader::ToFloat(t[first + k], &out[k]))
                    return false;
            return true;
        };
        auto nameOk = [](const std::string& s) { return !s.empty() && s.size() <= 255; };
        if (ended)
            return fail("statement after \"end\"");
        if (key == "end") {
            if (n != 1)
                return fail("bad end");
            ended = true;
        } else if (key == "name") {
            if (n != 2 || t[1].size() > 255)
                return fail("bad name");
            m_name = t[1];
        } else if (key == "grid") {
            if (m_width)
                return fail("grid given twice");
            if (n != 4 || !CFormatReader::ToInt(t[1], 2, kMaxSide, &m_width) ||
                !CFormatReader::ToInt(t[2], 2, kMaxSide, &m_height) ||
                !CFormatReader::ToFloat(t[3], &m_cellSize) || !(m_cellSize > 0.0f) ||
                m_cellSize > 1.0e4f)
                return fail("bad grid");
            if ((m_width & 1) || (m_height & 1))
                return fail("grid sides must be even");
            if (size_t(m_width) * size_t(m_height) > kMaxCells)
                return fail("grid too large");
        } else if (key == "heights") {
            float v[2];
            if (!m_heightFile.empty() || n != 4 || !PlainFileName(t[1]) || !floats(2, 2, v) ||
                !(v[0] > 0.0f))
                return fail("bad heights statement");
            m_heightFile = t[1];
            m_heightScale = v[0];
            m_heightBase = v[1];
        } else if (key == "blend") {
            if (!m_blendFile.empty() || n != 2 || !PlainFileName(t[1]))
                return fail("bad blend statement");
            m_blendFile = t[1];
        } else if (key == "layer") {
            int idx;
            if ((n != 4 && n != 5) || !CFormatReader::ToInt(t[1], 0, kLayers - 1, &idx) ||
                !nameOk(t[2]) || t[3].size() > 255 || (n == 5 && t[4] != "invalid"))
                return fail("bad layer");
            CLevelLayer& l = m_layers[size_t(idx)];
            if (l.used)
                return fail("layer given twice");
            l.used = true;
            l.valid = n == 4;
            l.name = t[2];
            l.texture = t[3];
        } else if (key == "water") {
            float v[5];
            if (n != 7 || !nameOk(t[1]) || !floats(2, 5, v) || !(v[0] < v[2]) || !(v[1] < v[3]))
                return fail("bad water area");
            if (m_water.size() >= size_t(kMaxWater))
                return fail("too many water areas");
            m_water.push_back({t[1], v[0], v[1], v[2], v[3], v[4]});
        } else if (key == "treetemplate") {
            if (n != 3 || !nameOk(t[1]) || !nameOk(t[2]))
                return fail("bad tree template");
            if (m_treeTemplates.size() >= size_t(kMaxTreeTemplates))
                return fail("too many tree templates");
            m_treeTemplates.push_back({t[1], t[2]});
        } else if (key == "tree") {
            CLevelTree tree;
            float v[4];
            if (n != 6 ||
                !CFormatReader::ToInt(t[1], 0, int(m_treeTemplates.size()) - 1,
                                      &tree.templateIndex) ||
                !floats(2, 4, v) || !(v[3] > 0.0f))
                return fail("bad tree");
            if (m_trees.size() >= size_t(kMaxTrees))
                return fail("too many trees");
            tree.x = v[0];
            tree.z = v[1];
            tree.yaw = v[2];
            tree.scale = v[3];
            m_trees.push_back(tree);
        } else if (key == "vegetation") {
            if (n != 3 || !nameOk(t[1]) || !nameOk(t[2]))
                return fail("bad vegetation group");
            if (m_vegetation.size() >= size_t(kMaxVegetation))
                return fail("too many vegetation groups");
            m_vegetation.push_back({t[1], t[2], {}});
        } else if (key == "plant") {
            float v[6];
            if (m_vegetation.empty())
                return fail("plant outside a vegetation group");
            if (n != 7 || !floats(1, 6, v))
                return fail("bad plant");
            if (++plants > kMaxPlants)
                return fail("too many plants");
            m_vegetation.back().plants.push_back({{v[0], v[1], v[2]}, {v[3], v[4], v[5]}});
        } else if (key == "object") {
            CLevelObjectPlacement o;
            float v[6];
            if ((n != 9 && n != 10) || !nameOk(t[1]) ||
                !CFormatReader::ToInt(t[2], -1000000, 1000000, &o.objectId))
                return fail("bad object");
            o.onGround = t[4] == "ground";
            if (o.onGround) {
                v[1] = 0.0f;
                if (!CFormatReader::ToFloat(t[3], &v[0]) || !floats(5, 4, v + 2))
                    return fail("bad object placement");
            } else if (!floats(3, 6, v)) {
                return fail("bad object placement");
            }
            o.model = t[1];
            o.position = {v[0], v[1], v[2]};
            o.angles = {v[3], v[4], v[5]};
            if (n == 10 && (!CFormatReader::ToFloat(t[9], &o.scale) || !(o.scale > 0.0f)))
                return fail("bad object scale");
            if (m_objects.size() >= size_t(kMaxObjects))
                return fail("too many objects");
            m_objects.push_back(std::move(o));
        } else if (key == "light") {
            float v[7];
            if (n != 9 || !nameOk(t[1]) || !floats(2, 7, v))
                return fail("bad light");
            if (m_lights.size() >= size_t(kMaxLights))
                return fail("too many lights");
            m_lights.push_back({t[1], {v[0], v[1], v[2]}, {v[3], v[4], v[5]}, v[6]});
        } else if (key == "sky") {
            if (n < 3 || n > 18 || !nameOk(t[1]))
                return fail("bad sky value");
            CLevelSkyValue sky;
            sky.name = t[1];
            sky.values.resize(n - 2);
            if (!floats(2, n - 2, sky.values.data()))
                return fail("bad sky value");
            m_sky.push_back(std::move(sky));
        } else if (key == "lod") {
            if (n != 2 || !CFormatReader::ToFloat(t[1], &m_lod) || !(m_lod > 0.0f))
                return fail("bad level-of-detail factor");
        } else {
            return fail("unknown statement \"" + key.substr(0, 32) + "\"");
        }
    }
    if (!ended) {
        *error = "missing \"end\" (file cut short?)";
        return false;
    }
    if (!m_width) {
        *error = "missing grid";
        return false;
    }
    if (m_heightFile.empty() || m_blendFile.empty()) {
        *error = "missing heights or blend file";
        return false;
    }
    return true;
}

bool CLevelData::ParseHeights(const uint8_t* data, size_t size, std::string* error) {
    if (!m_width) {
        *error = "height file before the manifest";
        return false;
    }
    const size_t cells = size_t(m_width) * size_t(m_height);
    if (size < 16 || data[0] != 'Q' || data[1] != 'R' || data[2] != 'H' || data[3] != 'T') {
        *error = "height file: not a height file";
        return false;
    }
    if (ReadU32(data + 4) != 1) {
        *error = "height file: unknown version";
        return false;
    }
    if (ReadU32(data + 8) != uint32_t(m_width) || ReadU32(data + 12) != uint32_t(m_height)) {
        *error = "height file: size differs from the manifest's grid";
        return false;
    }
    if (size != 16 + cells * 2) {
        *error = "height file: wrong length";
        return false;
    }
    m_samples.resize(cells);
    for (size_t i = 0; i < cells; ++i)
        m_samples[i] = uint16_t(data[16 + 2 * i] | (data[17 + 2 * i] << 8));
    return true;
}

bool CLevelData::ParseBlend(const uint8_t* data, size_t size, std::string* error) {
    if (!m_width) {
        *error = "blend file before the manifest";
        return false;
    }
    const size_t cells = size_t(m_width) * size_t(m_height);
    if (size < 20 || data[0] != 'Q' || data[1] != 'R' || data[2] != 'B' || data[3] != 'L') {
        *error = "blend file: not a blend file";
        return false;
    }
    if (ReadU32(data + 4) != 1) {
        *error = "blend file: unknown version";
        return false;
    }
    if (ReadU32(data + 8) != uint32_t(m_width) || ReadU32(data + 12) != uint32_t(m_height)) {
        *error = "blend file: size differs from the manifest's grid";
        return false;
    }
    const uint32_t mask = ReadU32(data + 16);
    if (mask > 0xFFu) {
        *error = "blend file: bad layer mask";
        return false;
    }
    size_t planes = 0;
    for (int i = 0; i < kLayers; ++i)
        if (mask & (1u << i)) {
            if (!m_layers[size_t(i)].used) {
                *error = "blend file: plane for unused layer " + std::to_string(i);
                return false;
            }
            ++planes;
        }
    if (size != 20 + planes * cells) {
        *error = "blend file: wrong length";
        return false;
    }
    size_t off = 20;
    for (int i = 0; i < kLayers; ++i) {
        CLevelLayer& l = m_layers[size_t(i)];
        if (mask & (1u << i)) {
            l.blend.assign(data + off, data + off + cells);
            off += cells;
        } else if (l.used) {
            // Layer 0 lies under everything; others without a plane cover nothing.
            l.blend.assign(cells, i == 0 ? uint8_t(255) : uint8_t(0));
        }
    }
    return true;
}

float CLevelData::CornerHeight(int i, int j) const {
    i = std::clamp(i, 0, m_width - 1);
    j = std::clamp(j, 0, m_height - 1);
    return m_corners[size_t(i) + size_t(j) * size_t(m_width)];
}

void CLevelData::Finish(uint32_t crcOfAllBytes) {
    m_crc = crcOfAllBytes;
    const size_t cells = size_t(m_width) * size_t(m_height);
    m_corners.resize(cells);
    for (size_t i = 0; i < cells; ++i)
        m_corners[i] = m_heightBase + float(m_samples[i]) * m_heightScale;
    m_slopes.resize(cells);
    const float c = m_cellSize;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const vec3 p00(0, CornerHeight(x, y), 0), p10(c, CornerHeight(x + 1, y), 0);
            const vec3 p11(c, CornerHeight(x + 1, y + 1), c), p01(0, CornerHeight(x, y + 1), c);
            const vec3 na = TriangleNormal(p00, p10, p11, true);
            const vec3 nb = TriangleNormal(p00, p11, p01, true);
            float ny = std::fmin(na.y, nb.y);
            float deg = std::acos(std::clamp(ny, -1.0f, 1.0f)) * 57.29577951f;
            float b = std::round(deg * 255.0f / 90.0f);
            m_slopes[size_t(x) + size_t(y) * size_t(m_width)] =
                uint8_t(std::clamp(b, 0.0f, 255.0f));
        }
    }
}
