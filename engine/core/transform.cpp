/*
 * Converts between the stored local position, rotation and scale and their world counterparts, and
 * edits the parent-child tree. Local setters write a field and call invalidateWorld; world setters
 * first express the value in the parent's space. Points and child positions go through the kept
 * matrices, which localToWorldMatrix rebuilds on demand, while world rotation and lossy scale are
 * multiplied up the parent chain on each read. The kept matrices are filled by const methods, so a
 * read may write to this object and its ancestors.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/log.h"
#include "engine/math/quaternion.h"

namespace engine {

namespace {
// A zero divisor gives 0 instead of infinity or NaN, so a parent flattened on one axis still
// leaves a finite local scale: (6, 4, 2) over (2, 0, 1) gives (3, 0, 2).
glm::vec3 safeDivide(const glm::vec3& a, const glm::vec3& b) {
    auto d = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

void Transform::invalidateWorld() {
    if (!worldKept_)
        return;
    worldKept_ = false;
    inverseKept_ = false;
    for (Transform* child : children_)
        child->invalidateWorld();
}

void Transform::setLocalPosition(const glm::vec3& value) {
    localPosition_ = value;
    invalidateWorld();
}
void Transform::setLocalRotation(const glm::quat& value) {
    // A non-unit quaternion would bring scale or skew into mat4_cast and into the products in
    // rotation(), so the length is restored on the way in.
    localRotation_ = Quaternion::Normalize(value);
    invalidateWorld();
}
void Transform::setLocalScale(const glm::vec3& value) {
    localScale_ = value;
    invalidateWorld();
}
glm::vec3 Transform::localEulerAngles() const {
    return Quaternion::ToEuler(localRotation_);
}
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = Quaternion::Euler(degrees);
    invalidateWorld();
}

glm::mat4 Transform::localToWorldMatrix() const {
    if (worldKept_)
        return world_;
    // Read right to left: scale, then rotate, then translate. With scale 2, no rotation and
    // position (5, 0, 0), the local point (1, 0, 0) becomes (7, 0, 0) in the parent's space.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    // The recursion first fills the missing matrices above, which keeps the rule that the early
    // return in invalidateWorld depends on: no kept matrix below an unkept one.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldKept_ = true;
    return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    if (!inverseKept_) {
        worldInverse_ = glm::inverse(localToWorldMatrix());
        inverseKept_ = true;
    }
    return worldInverse_;
}

glm::vec3 Transform::position() const {
    if (!parent_)
        return localPosition_;
    // As TransformPoint on the parent, reading its kept matrix in place.
    if (!parent_->worldKept_)
        parent_->localToWorldMatrix();
    return glm::vec3(parent_->world_ * glm::vec4(localPosition_, 1.0f));
}

void Transform::setPosition(const glm::vec3& value) {
    // The parent's inverse matrix undoes its whole chain: under an unrotated parent at (10, 0, 0)
    // with scale 2, world (14, 0, 0) is stored as (2, 0, 0).
    localPosition_ = parent_ ? parent_->InverseTransformPoint(value) : value;
    invalidateWorld();
}

glm::quat Transform::rotation() const {
    return parent_ ? Quaternion::Normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(const glm::quat& value) {
    // World rotation is parent * local, so local is inverse(parent) * world, in that order.
    localRotation_ =
        Quaternion::Normalize(parent_ ? glm::inverse(parent_->rotation()) * value : value);
    invalidateWorld();
}

glm::vec3 Transform::eulerAngles() const {
    return Quaternion::ToEuler(rotation());
}
void Transform::setEulerAngles(const glm::vec3& degrees) {
    setRotation(Quaternion::Euler(degrees));
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
}

void Transform::setForward(const glm::vec3& value) {
    if (glm::dot(value, value) == 0.0f)
        return;
    setRotation(Quaternion::LookRotation(value));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space relativeTo) {
    const glm::quat turn = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplied on the right, the turn acts about the object's own axes; on the left, as in
        // the other branch, about the world axes.
        localRotation_ = Quaternion::Normalize(localRotation_ * turn);
        invalidateWorld();
    } else {
        setRotation(turn * rotation());
    }
}

void Transform::Rotate(const glm::vec3& axis, float angleDegrees, Space relativeTo) {
    const glm::quat turn = Quaternion::AngleAxis(angleDegrees, axis);
    if (relativeTo == Space::Self) {
        localRotation_ = Quaternion::Normalize(localRotation_ * turn);
        invalidateWorld();
    } else {
        setRotation(turn * rotation());
    }
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldTarget - position();
    if (glm::dot(dir, dir) == 0.0f)
        return;
    setRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) {
    LookAt(target.position(), worldUp);
}

void Transform::Translate(const glm::vec3& offset, Space relativeTo) {
    // TransformDirection only rotates, so the offset is measured in world units: (0, 0, 2) moves
    // an object of scale 3 forward by 2, not 6.
    if (relativeTo == Space::Self)
        setPosition(position() + TransformDirection(offset));
    else
        setPosition(position() + offset);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    if (!worldKept_)
        localToWorldMatrix();
    return glm::vec3(world_ * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    if (!inverseKept_)
        worldToLocalMatrix();
    return glm::vec3(worldInverse_ * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return rotation() * local;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

// ---------------------------------------------------------------- hierarchy

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (isDestroyed())
        return;
    if (newParent && newParent->isDestroyed())
        newParent = nullptr;
    if (newParent == parent_)
        return;
    // IsChildOf is true for the object itself, so this refuses self-parenting too; a cycle would
    // make the walks up parent_ endless.
    if (newParent && newParent->IsChildOf(*this)) {
        Log::error("Cannot make " + name() + " a child of its own descendant " + newParent->name());
        return;
    }
    // Read before reparent, while these values still come through the old parent.
    const glm::vec3 pos = position();
    const glm::quat rot = rotation();
    const glm::vec3 scale = lossyScale();
    Engine::current().reparent(*this, newParent);
    if (worldPositionStays) {
        setPosition(pos);
        setRotation(rot);
        // The new parent's scale is divided out per axis: world scale 6 under a parent of lossy
        // scale 2 is stored as 3.
        localScale_ = parent_ ? safeDivide(scale, parent_->lossyScale()) : scale;
        invalidateWorld();
    }
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Each round takes one path part and goes down into the first live child of that name; a later
// namesake is not tried if the rest of the path fails. "a/" ends at a, and an empty path gives
// nullptr, not this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_)
            if (child->name() == part && !child->isDestroyed()) {
                next = child;
                break;
            }
        if (!next)
            return nullptr;
        current = next;
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* child : children_) {
        // Skips the whole subtree of a destroyed child, not just the child.
        if (child->isDestroyed())
            continue;
        if (child->name() == name)
            return child;
        if (Transform* found = child->FindDeep(name))
            return found;
    }
    return nullptr;
}

std::vector<Transform*> Transform::FindAllDeep(std::string_view name) const {
    std::vector<Transform*> out;
    for (Transform* child : children_) {
        if (child->isDestroyed())
            continue;
        if (child->name() == name)
            out.push_back(child);
        auto deeper = child->FindAllDeep(name);
        out.insert(out.end(), deeper.begin(), deeper.end());
    }
    return out;
}

std::vector<Transform*> Transform::FindChildrenContaining(std::string_view fragment) const {
    std::vector<Transform*> out;
    for (Transform* child : children_)
        if (!child->isDestroyed() && child->name().find(fragment) != std::string::npos)
            out.push_back(child);
    return out;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor)
            return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    // Roots have no parent list, so their index comes from the scene's list, or is 0 when the
    // object is not in it.
    if (!parent_) {
        auto roots = detail::sceneRoots();
        auto it = std::find(roots.begin(), roots.end(), gameObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& list = parent_->children_;
    const auto at = std::find(list.begin(), list.end(), this);
    if (at == list.end())
        return;
    // Where it ends up once taken out and put back in at the index (clamped to the list).
    const auto from = at - list.begin();
    const auto to =
        static_cast<std::ptrdiff_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1));
    // For A B C D, moving A to 2 rotates the first three and gives B C A D; moving D to 1 rotates
    // the last three and gives A D B C. Entries outside the two places do not shift.
    if (from < to)
        std::rotate(at, at + 1, list.begin() + to + 1);
    else if (to < from)
        std::rotate(list.begin() + to, at, at + 1);
}

void Transform::SetAsLastSibling() {
    if (parent_)
        SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::DestroyChildren() {
    for (Transform* child : std::vector<Transform*>(children_))
        Object::Destroy(child->gameObject());
}

void Transform::DetachChildren() {
    // The copy is needed because SetParent takes the child out of children_ during the loop. A
    // destroyed child stays attached, since SetParent returns at once for it.
    for (Transform* child : std::vector<Transform*>(children_))
        child->SetParent(nullptr, true);
}

void Transform::removeChild(Transform* child) {
    std::erase(children_, child);
}

}  // namespace engine
