// Material: integer properties, keywords and the effective render queue.
#include "engine/graphics/Material.h"

#include "engine/graphics/Shader.h"

namespace siteview {

// Integer properties and keywords live in small fixed arrays indexed by the enum's numeric value,
// while the shader is kept as a bare pointer that must outlive the material. Setters change only
// this stored state, which the getters hand back as it stands. Enum values beyond the arrays read
// as 0 or false and are ignored on writing, so a new enumerator also needs a larger INT_COUNT or
// KEYWORD_COUNT.
Material::Material(const Shader& shader) : shader_(&shader) {}

int Material::GetInt(MaterialInt property) const {
    const auto index = static_cast<size_t>(property);
    return index < INT_COUNT ? ints_[index] : 0;
}

void Material::SetInt(MaterialInt property, int value) {
    const auto index = static_cast<size_t>(property);
    if (index < INT_COUNT) ints_[index] = value;
}

bool Material::IsKeywordEnabled(MaterialKeyword keyword) const {
    const auto index = static_cast<size_t>(keyword);
    return index < KEYWORD_COUNT && keywords_[index];
}

void Material::EnableKeyword(MaterialKeyword keyword) {
    const auto index = static_cast<size_t>(keyword);
    if (index < KEYWORD_COUNT) keywords_[index] = true;
}

void Material::DisableKeyword(MaterialKeyword keyword) {
    const auto index = static_cast<size_t>(keyword);
    if (index < KEYWORD_COUNT) keywords_[index] = false;
}

std::shared_ptr<Material> Material::MakeBlendedLines() {
    auto material = std::make_shared<Material>(Shader::UnlitVertexColor());
    material->SetInt(MaterialInt::SourceBlend, BLEND_SOURCE_ALPHA);
    material->SetInt(MaterialInt::DestinationBlend, BLEND_ONE_MINUS_SOURCE_ALPHA);
    material->SetInt(MaterialInt::Cull, CULL_OFF);
    material->SetInt(MaterialInt::DepthWrite, 0);
    return material;
}

// Since -1 stands for unset, it cannot serve as an override; other values win, even 0.
int Material::RenderQueue() const { return renderQueue == -1 ? shader_->RenderQueue() : renderQueue; }

}  // namespace siteview
