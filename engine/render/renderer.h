#pragma once
// Renderers, kept headless: what a later renderer would draw, and nothing the game depends on
// beyond this state.
//   Renderer        enabled flag (the component's), shared materials, per-renderer instances
//   MeshRenderer    a mesh drawn with its materials
//   SpriteRenderer  a sprite with a tint colour
//   LineRenderer    a polyline through its positions
//   TrailRenderer   a trail of the points its object passed within the last `time` seconds
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"

namespace engine {

class Renderer : public Component {
  public:
    // The materials shared with other renderers (the first is sharedMaterial).
    const std::vector<MaterialPtr>& sharedMaterials() const { return shared_; }
    void setSharedMaterials(std::vector<MaterialPtr> materials);
    MaterialPtr sharedMaterial() const { return shared_.empty() ? nullptr : shared_[0]; }
    void setSharedMaterial(MaterialPtr material);
    // This renderer's own copy of the first material, made on first use (it then replaces the
    // shared one on this renderer only). nullptr when the renderer has no material.
    MaterialPtr material();
    void setMaterial(MaterialPtr material);
    // Own copies of every material.
    std::vector<MaterialPtr> materials();
    int sortingOrder = 0;
    bool isVisible() const { return isActiveAndEnabled(); }

  private:
    std::vector<MaterialPtr> shared_;
    std::vector<bool> instanced_;
};

class MeshRenderer : public Renderer {};
class SkinnedMeshRenderer : public Renderer {};

class SpriteRenderer : public Renderer {
  public:
    SpritePtr sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
};

// Starts with two positions at the origin, as a freshly added line does.
class LineRenderer : public Renderer {
  public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Growing adds points at the origin; shrinking drops the last ones.
    void setPositionCount(int count);
    // Out-of-range indices are ignored (logged).
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<glm::vec3>& positions);
    const std::vector<glm::vec3>& positions() const { return positions_; }
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;
    bool loop = false;

  private:
    std::vector<glm::vec3> positions_ = std::vector<glm::vec3>(2, glm::vec3(0.0f));
};

class TrailRenderer : public Renderer {
  public:
    float time = 5.0f;  // seconds a point stays
    float minVertexDistance = 0.1f;
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    bool emitting = true;
    bool autodestruct = false;

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    glm::vec3 GetPosition(int index) const;

    void OnEnable() override;
    void LateUpdate() override;

  private:
    struct Point {
        glm::vec3 position;
        double born;
    };
    std::vector<Point> points_;
};

}  // namespace engine
