/*
 * Keeps a renderer's material slots and the points of lines and trails. A slot stays shared until
 * material() or materials() replaces it with a private copy; instanced_ runs parallel to shared_
 * and remembers which slots are already private, so both vectors must change size together. A line
 * holds the positions it is given, while a trail samples its own transform in LateUpdate and drops
 * points by age.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log.h"
#include "engine/math/vector.h"

namespace engine {

void Renderer::setSharedMaterials(std::vector<MaterialPtr> materials) {
    shared_ = std::move(materials);
    instanced_.assign(shared_.size(), false);
}

void Renderer::setSharedMaterial(MaterialPtr m) {
    if (shared_.empty()) {
        shared_.push_back(std::move(m));
        instanced_.push_back(false);
    } else {
        shared_[0] = std::move(m);
        instanced_[0] = false;
    }
}

MaterialPtr Renderer::material() {
    if (shared_.empty() || !shared_[0])
        return nullptr;
    // Copies on the first call only; later calls return the same instance, so changes made through
    // it persist and other users of the shared material do not see them.
    if (!instanced_[0]) {
        auto copy = std::make_shared<Material>(*shared_[0]);
        copy->name = shared_[0]->name + " (Instance)";
        shared_[0] = std::move(copy);
        instanced_[0] = true;
    }
    return shared_[0];
}

void Renderer::setMaterial(MaterialPtr m) {
    setSharedMaterial(std::move(m));
    // Must follow setSharedMaterial(), which clears the flag. With it set, material() returns this
    // very object instead of a copy.
    if (!instanced_.empty())
        instanced_[0] = true;  // given to this renderer alone
}

std::vector<MaterialPtr> Renderer::materials() {
    for (std::size_t i = 0; i < shared_.size(); ++i) {
        // Empty slots stay null, and slots already copied by material() are kept as they are.
        if (shared_[i] && !instanced_[i]) {
            auto copy = std::make_shared<Material>(*shared_[i]);
            copy->name = shared_[i]->name + " (Instance)";
            shared_[i] = std::move(copy);
            instanced_[i] = true;
        }
    }
    return shared_;
}

void LineRenderer::setPositionCount(int count) {
    // Existing points survive: going from 2 to 4 keeps both and adds two at the origin. A negative
    // count empties the line.
    positions_.resize(static_cast<std::size_t>(std::max(count, 0)), glm::vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const glm::vec3& p) {
    if (index < 0 || index >= positionCount()) {
        Log::warning("LineRenderer::SetPosition: index " + std::to_string(index) + " out of range");
        return;
    }
    positions_[static_cast<std::size_t>(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        return glm::vec3(0.0f);
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<glm::vec3>& p) {
    positions_ = p;
}

glm::vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        return glm::vec3(0.0f);
    return points_[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::OnEnable() {
    // Old points would otherwise join the place where the object was last shown to where it
    // appears now.
    points_.clear();
}

void TrailRenderer::LateUpdate() {
    double now = Time::timeAsDouble();
    // Runs before the emitting check, so a trail that no longer emits still fades out. remove_if
    // keeps the order, leaving the newest point at the back for the distance test below.
    points_.erase(std::remove_if(points_.begin(), points_.end(),
                                 [&](const Point& p) { return now - p.born > time; }),
                  points_.end());
    if (!emitting)
        return;
    glm::vec3 here = transform()->position();
    // The empty test comes first because back() needs a point. With a minimum distance of 0.1, a
    // move of 0.05 adds nothing until the total distance from the last point reaches 0.1.
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

}  // namespace engine
