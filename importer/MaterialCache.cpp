// MaterialCache: build on first use.
#include "importer/MaterialCache.h"

#include "importer/MaterialBuilder.h"

namespace siteview {

void MaterialCache::Reset(std::shared_ptr<const ModelData> model, const Shader* customShader) {
    // The default material goes too, since it was built with the old shader.
    Clear();
    model_ = std::move(model);
    // Unlike the model, the shader is not owned: it must outlive its use here.
    customShader_ = customShader;
    if (model_) materials_.resize(model_->materials.size());
}

bool MaterialCache::IsFor(const ModelData* model, const Shader* customShader) const {
    // Both are compared by address, so an equal model loaded again counts as another.
    return model_.get() == model && customShader_ == customShader;
}

std::shared_ptr<Material> MaterialCache::Get(int index) {
    if (!model_ || index < 0 || static_cast<size_t>(index) >= materials_.size()) {
        if (!defaultMaterial_) defaultMaterial_ = BuildDefaultMaterial(customShader_);
        return defaultMaterial_;
    }
    // A reference to the slot, so that the assignment below fills the cache.
    std::shared_ptr<Material>& material = materials_[static_cast<size_t>(index)];
    if (!material) {
        const ModelMaterial& description = model_->materials[static_cast<size_t>(index)];
        material = BuildMaterial(description, model_->textures, customShader_);
        // Unnamed materials are named after their index, such as "Material 3".
        if (material->name.empty()) material->name = "Material " + std::to_string(index);
    }
    return material;
}

void MaterialCache::Clear() {
    model_.reset();
    customShader_ = nullptr;
    materials_.clear();
    defaultMaterial_.reset();
}

}  // namespace siteview
