/*
 * Stores material properties by name in four separate maps, one per kind of value. Setters add or
 * overwrite an entry; getters go through lookup() and return a default for a missing name without
 * adding it, so reading never changes what HasProperty() reports.
 */
#include "engine/render/material.h"

namespace engine {

namespace {
template <class M, class V>
V lookup(const M& map, std::string_view key, V fallback) {
    // The maps compare with std::less<>, so find takes the string_view directly and no temporary
    // string is built.
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}
}  // namespace

bool Material::HasProperty(std::string_view p) const {
    return colors_.count(p) || floats_.count(p) || offsets_.count(p) || scales_.count(p);
}
Color Material::GetColor(std::string_view p) const {
    return lookup(colors_, p, Color(0, 0, 0, 0));
}
void Material::SetColor(std::string_view p, const Color& v) {
    colors_[std::string(p)] = v;
}
float Material::GetFloat(std::string_view p) const {
    return lookup(floats_, p, 0.0f);
}
void Material::SetFloat(std::string_view p, float v) {
    floats_[std::string(p)] = v;
}
glm::vec2 Material::GetTextureOffset(std::string_view p) const {
    return lookup(offsets_, p, glm::vec2(0.0f));
}
void Material::SetTextureOffset(std::string_view p, glm::vec2 v) {
    offsets_[std::string(p)] = v;
}
glm::vec2 Material::GetTextureScale(std::string_view p) const {
    // One, not zero, so that an unset scale leaves texture coordinates unchanged when multiplied.
    return lookup(scales_, p, glm::vec2(1.0f));
}
void Material::SetTextureScale(std::string_view p, glm::vec2 v) {
    scales_[std::string(p)] = v;
}

}  // namespace engine
