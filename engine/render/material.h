#pragma once
// Material: named colour, float and texture offset/scale properties. Renderers share
// materials; a renderer's own instance is a copy made on first use (Renderer::material()).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/math/color.h"

namespace engine {

class Material {
  public:
    explicit Material(std::string materialName = "Material") : name(std::move(materialName)) {}
    std::string name;

    bool HasProperty(std::string_view property) const;
    // A colour never set reads as (0, 0, 0, 0).
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& value);
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    // Offsets default to (0, 0), scales to (1, 1).
    glm::vec2 GetTextureOffset(std::string_view property) const;
    void SetTextureOffset(std::string_view property, glm::vec2 value);
    glm::vec2 GetTextureScale(std::string_view property) const;
    void SetTextureScale(std::string_view property, glm::vec2 value);

    // "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void setColor(const Color& c) { SetColor("_Color", c); }
    glm::vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void setMainTextureOffset(glm::vec2 v) { SetTextureOffset("_MainTex", v); }
    glm::vec2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void setMainTextureScale(glm::vec2 v) { SetTextureScale("_MainTex", v); }

  private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, glm::vec2, std::less<>> offsets_;
    std::map<std::string, glm::vec2, std::less<>> scales_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
