/*
 * Registers one template per row of the unit table, plus the heal effect, and holds the builder
 * that turns an empty root into a unit. Registration stores a callback for each path; the
 * components and children are made when that callback runs on a root. The builder adds the
 * collider, clips and child points first, then lets the equip seam add its parts, and sets up
 * BEUnit last.
 */
#include "battle/unit/unit_templates.h"

#include <memory>

#include "battle/unit/be_unit.h"
#include "battle/unit/unit_kinds.h"
#include "battle/unit/unit_seams.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/render/particle_system.h"

namespace {

using engine::GameObject;
namespace ut = unit_templates;

GameObject* point(GameObject& root, const char* name, const glm::vec3& at) {
    GameObject* go = GameObject::Create(name, root.transform());
    go->transform()->setLocalPosition(at);
    return go;
}

void unitModel(GameObject& root, const UnitKind& kind) {
    const int layer = engine::LayerMask::AddLayer("Unit");
    // A negative result means no layer was given, and the root then keeps the one it has.
    if (layer >= 0)
        root.setLayer(layer);
    root.setTag("Unit");
    auto* collider = root.AddComponent<engine::SphereCollider>();
    collider->setRadius(ut::kColliderRadius);
    // Raising the centre by the radius rests the sphere on the root's origin: with 0.3 it spans
    // heights 0 to 0.6.
    collider->setCenter(glm::vec3(0.0f, ut::kColliderRadius, 0.0f));

    auto* anim = root.AddComponent<engine::Animation>();
    anim->playAutomatically = false;
    for (const std::string& clip :
         {unit_kinds::IdleClip(kind), unit_kinds::MoveClip(kind), unit_kinds::AttackClip(kind)})
        anim->AddClip(std::make_shared<engine::AnimationClip>(clip, 1.0f, engine::WrapMode::Loop),
                      clip);

    point(root, ut::kProjectileRoot, glm::vec3(0.0f, 0.6f, 0.4f));
    point(root, ut::kTarget, glm::vec3(0.0f));
    if (kind.attackType == unit_attack::eAT_LASER)
        point(root, ut::kLaserTarget, glm::vec3(0.0f));
    // The mark lies 0.01 above the shadow, so the two are not in the same plane.
    GameObject* mark = point(root, ut::kSelectMark, glm::vec3(0.0f, 0.02f, 0.0f));
    GameObject* shadow = point(root, ut::kShadow, glm::vec3(0.0f, 0.01f, 0.0f));

    // Must come after the clips and child points, which the installed function expects to find on
    // the root.
    UnitTemplateSeams::equip.call(root, kind);

    auto* unit = root.AddComponent<BEUnit>();
    unit->moveSpeed = kind.moveSpeed;
    unit->rotateSpeed = kind.rotateSpeed;
    unit->ePreferType = kind.ePreferType;
    unit->eMovType = kind.eMovType;
    unit->goSelectMark = mark;
    unit->shadow = shadow;
    // Finds the clip that RegisterUnitTemplates stored under the same path; for a kind outside the
    // table nothing here registers one.
    unit->audioDead = engine::Resources::Load<engine::AudioClip>(unit_kinds::DeadSoundPath(kind));
}

void healEffect(GameObject& root) {
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->duration = 1.0f;
    ps->loop = false;
    ps->playOnAwake = false;
}

}  // namespace

void BuildUnitModel(GameObject& root, const UnitKind& kind) {
    unitModel(root, kind);
}

void RegisterUnitTemplates() {
    for (const UnitKind& kind : unit_kinds::All()) {
        engine::Resources::RegisterAsset<engine::AudioClip>(
            unit_kinds::DeadSoundPath(kind),
            engine::MakeAudioClip(std::string(kind.name) + "_dead"));
        // The row is captured by value, so the callback does not depend on the loop variable when
        // it runs later.
        engine::Resources::RegisterTemplate(unit_kinds::TemplatePath(kind.id),
                                            [kind](GameObject& root) { unitModel(root, kind); });
    }
    engine::Resources::RegisterTemplate(BEUnit::kHealEffectPath, healEffect);
}
