// MaterialCache: the engine materials of one imported model, each built once
// on first use and then shared by every renderer that shows it.
//
// Owned by the importer and emptied when it is disposed. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/Shader.h"
#include "importer/ModelData.h"

namespace siteview {

class MaterialCache {
public:
    // Starts over for another model or another custom shader (null: none).
    void Reset(std::shared_ptr<const ModelData> model, const Shader* customShader);
    bool IsFor(const ModelData* model, const Shader* customShader) const;

    // Material index of the model, or -1 for the default material.
    std::shared_ptr<Material> Get(int index);
    void Clear();

private:
    std::shared_ptr<const ModelData> model_;
    const Shader* customShader_ = nullptr;
    std::vector<std::shared_ptr<Material>> materials_;
    std::shared_ptr<Material> defaultMaterial_;
};

}  // namespace siteview
