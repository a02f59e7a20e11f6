// Every model of the sample data reads, and every texture its materials name is a
// file of the sample data (game paths are matched without regard to case), so no
// model is drawn or skinned with a texture that is not there; so is every texture
// a ground mark's layer (".lay") or a particle effect (".par") names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/world/Model.h"
#include "support/TempBase.h"

namespace {

namespace fs = std::filesystem;

std::string SampleTexturesKey(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return path;
}

std::string SampleTexturesRead(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(SampleModelTextures, EveryTextureTheSampleDataNamesIsThere) {
    const fs::path root = SampleTreePath();
    std::set<std::string> files;
    std::set<fs::path> models, effects;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        files.insert(SampleTexturesKey(fs::relative(entry.path(), root).string()));
        const std::string extension = SampleTexturesKey(entry.path().extension().string());
        if (extension == ".j3d")
            models.insert(entry.path());
        else if (extension == ".lay" || extension == ".par")
            effects.insert(entry.path());
    }
    ASSERT_GT(models.size(), 20u);
    ASSERT_GE(effects.size(), 5u);
    // The text formats name their texture on a line of its own: texture "PATH"
    // (a particle effect may have none).
    int named = 0;
    for (const fs::path& path : effects) {
        std::istringstream lines(SampleTexturesRead(path));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("texture \"", 0) != 0 || line.size() < 11 || line.back() != '"')
                continue;
            ++named;
            const std::string texture = line.substr(9, line.size() - 10);
            EXPECT_TRUE(files.count(SampleTexturesKey(texture)))
                << path << ": no texture \"" << texture << "\"";
        }
    }
    EXPECT_GE(named, 10);
    for (const fs::path& path : models) {
        const std::string bytes = SampleTexturesRead(path);
        std::string error;
        const auto model = CModel::Parse(bytes.data(), bytes.size(), &error);
        ASSERT_TRUE(model) << path << ": " << error;
        for (const CModelMesh& mesh : model->Meshes())
            for (const CModelMaterial& material : mesh.materials) {
                if (material.texture.empty())
                    continue;
                ++named;
                EXPECT_TRUE(files.count(SampleTexturesKey(material.texture)))
                    << path << ", mesh \"" << mesh.name << "\", material \"" << material.name
                    << "\": no texture \"" << material.texture << "\"";
            }
    }
    EXPECT_GT(named, 40);
}

}  // namespace
