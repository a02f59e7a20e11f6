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

// Reads the statements of one level manifest into the level data, one statement
// at a time. Every step answers false after writing the reason (with the line
// number).
class CManifestReader {
public:
    CManifestReader(CLevelData& data, std::string* error) : d(data), m_error(error) {}

    bool Read(const std::vector<CFormatReader::Statement>& statements);

private:
    using Statement = CFormatReader::Statement;

    bool Fail(const Statement& st, const std::string& what) {
        return CFormatReader::LineError(m_error, st.line, what);
    }
    static bool NameOk(const std::string& s) { return !s.empty() && s.size() <= 255; }
    static bool Floats(const Statement& st, size_t first, size_t count, float* out) {
        return CFormatReader::ToFloats(st, first, count, out);
    }

    bool End(const Statement& st);
    bool Name(const Statement& st);
    bool Grid(const Statement& st);
    bool Heights(const Statement& st);
    bool Blend(const Statement& st);
    bool Layer(const Statement& st);
    bool Water(const Statement& st);
    bool TreeTemplate(const Statement& st);
    bool Tree(const Statement& st);
    bool Vegetation(const Statement& st);
    bool Plant(const Statement& st);
    bool Object(const Statement& st);
    bool Light(const Statement& st);
    bool Sky(const Statement& st);
    bool Lod(const Statement& st);
    // The checks once every statement was read.
    bool Finish();

    CLevelData& d;
    std::string* m_error;
    bool m_ended = false;
    int m_plants = 0;
};

bool CManifestReader::Read(const std::vector<Statement>& sts) {
    if (!CFormatReader::HasHeading(sts, "ter")) {
        *m_error = "not a level manifest (expected \"ter 1\" first)";
        return false;
    }
    static const CFormatReader::Step<CManifestReader> kSteps[] = {
        {"end", &CManifestReader::End},     {"name", &CManifestReader::Name},
        {"grid", &CManifestReader::Grid},   {"heights", &CManifestReader::Heights},
        {"blend", &CManifestReader::Blend}, {"layer", &CManifestReader::Layer},
        {"water", &CManifestReader::Water}, {"treetemplate", &CManifestReader::TreeTemplate},
        {"tree", &CManifestReader::Tree},   {"vegetation", &CManifestReader::Vegetation},
        {"plant", &CManifestReader::Plant}, {"object", &CManifestReader::Object},
        {"light", &CManifestReader::Light}, {"sky", &CManifestReader::Sky},
        {"lod", &CManifestReader::Lod},
    };
    return CFormatReader::RunSteps(*this, sts, kSteps, m_ended, m_error) && Finish();
}

bool CManifestReader::End(const Statement& st) {
    if (st.tokens.size() != 1)
        return Fail(st, "bad end");
    m_ended = true;
    return true;
}

bool CManifestReader::Name(const Statement& st) {
    if (st.tokens.size() != 2 || st.tokens[1].size() > 255)
        return Fail(st, "bad name");
    d.m_name = st.tokens[1];
    return true;
}

bool CManifestReader::Grid(const Statement& st) {
    const auto& t = st.tokens;
    if (d.m_width)
        return Fail(st, "grid given twice");
    if (t.size() != 4 || !CFormatReader::ToInt(t[1], 2, CLevelData::kMaxSide, &d.m_width) ||
        !CFormatReader::ToInt(t[2], 2, CLevelData::kMaxSide, &d.m_height) ||
        !CFormatReader::ToFloat(t[3], &d.m_cellSize) || !(d.m_cellSize > 0.0f) ||
        d.m_cellSize > 1.0e4f)
        return Fail(st, "bad grid");
    if ((d.m_width & 1) || (d.m_height & 1))
        return Fail(st, "grid sides must be even");
    if (size_t(d.m_width) * size_t(d.m_height) > CLevelData::kMaxCells)
        return Fail(st, "grid too large");
    return true;
}

bool CManifestReader::Heights(const Statement& st) {
    float v[2];
    if (!d.m_heightFile.empty() || st.tokens.size() != 4 || !PlainFileName(st.tokens[1]) ||
        !Floats(st, 2, 2, v) || !(v[0] > 0.0f))
        return Fail(st, "bad heights statement");
    d.m_heightFile = st.tokens[1];
    d.m_heightScale = v[0];
    d.m_heightBase = v[1];
    return true;
}

bool CManifestReader::Blend(const Statement& st) {
    if (!d.m_blendFile.empty() || st.tokens.size() != 2 || !PlainFileName(st.tokens[1]))
        return Fail(st, "bad blend statement");
    d.m_blendFile = st.tokens[1];
    return true;
}

bool CManifestReader::Layer(const Statement& st) {
    const auto& t = st.tokens;
    const size_t n = t.size();
    int idx;
    if ((n != 4 && n != 5) || !CFormatReader::ToInt(t[1], 0, CLevelData::kLayers - 1, &idx) ||
        !NameOk(t[2]) || t[3].size() > 255 || (n == 5 && t[4] != "invalid"))
        return Fail(st, "bad layer");
    CLevelLayer& l = d.m_layers[size_t(idx)];
    if (l.used)
        return Fail(st, "layer given twice");
    l.used = true;
    l.valid = n == 4;
    l.name = t[2];
    l.texture = t[3];
    return true;
}

bool CManifestReader::Water(const Statement& st) {
    float v[5];
    if (st.tokens.size() != 7 || !NameOk(st.tokens[1]) || !Floats(st, 2, 5, v) || !(v[0] < v[2]) ||
        !(v[1] < v[3]))
        return Fail(st, "bad water area");
    if (d.m_water.size() >= size_t(CLevelData::kMaxWater))
        return Fail(st, "too many water areas");
    d.m_water.push_back({st.tokens[1], v[0], v[1], v[2], v[3], v[4]});
    return true;
}

bool CManifestReader::TreeTemplate(const Statement& st) {
    if (st.tokens.size() != 3 || !NameOk(st.tokens[1]) || !NameOk(st.tokens[2]))
        return Fail(st, "bad tree template");
    if (d.m_treeTemplates.size() >= size_t(CLevelData::kMaxTreeTemplates))
        return Fail(st, "too many tree templates");
    d.m_treeTemplates.push_back({st.tokens[1], st.tokens[2]});
    return true;
}

bool CManifestReader::Tree(const Statement& st) {
    CLevelTree tree;
    float v[4];
    if (st.tokens.size() != 6 ||
        !CFormatReader::ToInt(st.tokens[1], 0, int(d.m_treeTemplates.size()) - 1,
                              &tree.templateIndex) ||
        !Floats(st, 2, 4, v) || !(v[3] > 0.0f))
        return Fail(st, "bad tree");
    if (d.m_trees.size() >= size_t(CLevelData::kMaxTrees))
        return Fail(st, "too many trees");
    tree.x = v[0];
    tree.z = v[1];
    tree.yaw = v[2];
    tree.scale = v[3];
    d.m_trees.push_back(tree);
    return true;
}

bool CManifestReader::Vegetation(const Statement& st) {
    if (st.tokens.size() != 3 || !NameOk(st.tokens[1]) || !NameOk(st.tokens[2]))
        return Fail(st, "bad vegetation group");
    if (d.m_vegetation.size() >= size_t(CLevelData::kMaxVegetation))
        return Fail(st, "too many vegetation groups");
    d.m_vegetation.push_back({st.tokens[1], st.tokens[2], {}});
    return true;
}

bool CManifestReader::Plant(const Statement& st) {
    float v[6];
    if (d.m_vegetation.empty())
        return Fail(st, "plant outside a vegetation group");
    if (st.tokens.size() != 7 || !Floats(st, 1, 6, v))
        return Fail(st, "bad plant");
    if (++m_plants > CLevelData::kMaxPlants)
        return Fail(st, "too many plants");
    d.m_vegetation.back().plants.push_back({{v[0], v[1], v[2]}, {v[3], v[4], v[5]}});
    return true;
}

bool CManifestReader::Object(const Statement& st) {
    const auto& t = st.tokens;
    const size_t n = t.size();
    CLevelObjectPlacement o;
    float v[6];
    if ((n != 9 && n != 10) || !NameOk(t[1]) ||
        !CFormatReader::ToInt(t[2], -1000000, 1000000, &o.objectId))
        return Fail(st, "bad object");
    // "ground" in place of Y puts the object on the terrain.
    o.onGround = t[4] == "ground";
    if (o.onGround) {
        v[1] = 0.0f;
        if (!CFormatReader::ToFloat(t[3], &v[0]) || !Floats(st, 5, 4, v + 2))
            return Fail(st, "bad object placement");
    } else if (!Floats(st, 3, 6, v)) {
        return Fail(st, "bad object placement");
    }
    o.model = t[1];
    o.position = {v[0], v[1], v[2]};
    o.angles = {v[3], v[4], v[5]};
    if (n == 10 && (!CFormatReader::ToFloat(t[9], &o.scale) || !(o.scale > 0.0f)))
        return Fail(st, "bad object scale");
    if (d.m_objects.size() >= size_t(CLevelData::kMaxObjects))
        return Fail(st, "too many objects");
    d.m_objects.push_back(std::move(o));
    return true;
}

bool CManifestReader::Light(const Statement& st) {
    float v[7];
    if (st.tokens.size() != 9 || !NameOk(st.tokens[1]) || !Floats(st, 2, 7, v))
        return Fail(st, "bad light");
    if (d.m_lights.size() >= size_t(CLevelData::kMaxLights))
        return Fail(st, "too many lights");
    d.m_lights.push_back({st.tokens[1], {v[0], v[1], v[2]}, {v[3], v[4], v[5]}, v[6]});
    return true;
}

bool CManifestReader::Sky(const Statement& st) {
    const size_t n = st.tokens.size();
    if (n < 3 || n > 18 || !NameOk(st.tokens[1]))
        return Fail(st, "bad sky value");
    CLevelSkyValue sky;
    sky.name = st.tokens[1];
    sky.values.resize(n - 2);
    if (!Floats(st, 2, n - 2, sky.values.data()))
        return Fail(st, "bad sky value");
    d.m_sky.push_back(std::move(sky));
    return true;
}

bool CManifestReader::Lod(const Statement& st) {
    if (st.tokens.size() != 2 || !CFormatReader::ToFloat(st.tokens[1], &d.m_lod) ||
        !(d.m_lod > 0.0f))
        return Fail(st, "bad level-of-detail factor");
    return true;
}

bool CManifestReader::Finish() {
    if (!m_ended) {
        *m_error = "missing \"end\" (file cut short?)";
        return false;
    }
    if (!d.m_width) {
        *m_error = "missing grid";
        return false;
    }
    if (d.m_heightFile.empty() || d.m_blendFile.empty()) {
        *m_error = "missing heights or blend file";
        return false;
    }
    return true;
}

bool CLevelData::ParseManifest(const char* data, size_t size, std::string* error) {
    CFormatReader reader;
    if (!reader.Parse(data, size, error))
        return false;
    CManifestReader manifest(*this, error);
    return manifest.Read(reader.Statements());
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
