/*
 * Flies one pooled shot from launch to impact, for army units and defences alike. A reset call
 * stores the shot's data and must come before the object is switched on, because OnEnable reads
 * the attack type and launches at once. FixedUpdate then drives straight shots, Update turns
 * falling ones along their path and ends those out of range, and OnTriggerEnter settles hits
 * through createImpact. Each ending, whether hit, range or timer, switches the object off, and
 * OnDisable clears the motion for the next use.
 */
#include "battle/projectile/kb_projectile.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "battle/projectile/impact_lifetime.h"
#include "battle/projectile/projectile_seams.h"
#include "battle/projectile/wizard_overrun.h"
#include "client/sound/k_audio_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/log.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

using engine::GameObject;
using engine::Transform;

namespace {

constexpr float kSmall = 0.001f;
// 1 / cos 60 and tan 60, and the parts of a unit launch at 60 degrees.
constexpr float kInvCos60 = 2.0000002f;
constexpr float kTan60 = 1.7320509f;
constexpr float kSin60 = 0.86602545f;
constexpr float kCos60 = 0.49999997f;
constexpr float kOverShootLength = 7.0f;
constexpr float kOverShootSpeed = 10.0f;
// The first hit comes at once, so 12 hits have 11 gaps between them and span 0.825 seconds.
constexpr int kWizardHits = 12;
constexpr float kWizardHitGap = 0.075f;
constexpr float kUnitBeamRaise = 0.4f;
constexpr float kSpreadDegrees = 1.0f;

const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec3 kForward{0.0f, 0.0f, 1.0f};

// A random offset within a flat circle. Height is untouched: a radius of 2 moves the aim by at
// most 2 units along the ground plane.
glm::vec3 scatter(float radius) {
    const glm::vec2 p = engine::Random::insideUnitCircle() * radius;
    return glm::vec3(p.x, 0.0f, p.y);
}

bool isDefenseShot(DefenseType type) {
    return type != DefenseType::eBT_NONE;
}

}  // namespace

// Stores everything the next launch needs but starts nothing. The beam end and the overshoot point
// are replaced only when given, so a null there keeps the earlier one, while a null target or
// ignored object does overwrite the old value.
void KBProjectile::resetArmyProjectile(Transform* shooter, float damage, int attackType,
                                       float speed, Transform* target, float rangeToHit,
                                       Transform* toIgnore, Transform* laserTarget,
                                       Transform* overShoot) {
    eub_type = attackType;
    f_speed = speed;
    t_target = target;
    f_rangeToHit = rangeToHit;
    f_damage = damage;
    t_toIgnore = toIgnore;
    t_parent = shooter;
    unitBase = shooter ? shooter->gameObject() : nullptr;
    if (laserTarget)
        t_laserTarget = laserTarget;
    if (overShoot)
        t_wizzardOverShoot = overShoot;
}

// The same for a defence's shot, which is marked by edb_type. Here too a null beam end keeps the
// one already set.
void KBProjectile::resetProjectile(float damage, DefenseType type, float speed, Transform* target,
                                   float rangeToHit, float stunDuration, Transform* laserTarget) {
    edb_type = type;
    f_speed = speed;
    t_target = target;
    f_rangeToHit = rangeToHit;
    f_damage = damage;
    f_stunDuration = stunDuration;
    if (laserTarget)
        t_laserTarget = laserTarget;
}

// Finds the point where a shot of constant speed meets a target of constant velocity. Shooter at
// rest at the origin, shot speed 10, target 30 ahead and moving away at 5: the time is 6 seconds
// and the point lies 60 ahead, which the shot also covers in 6 seconds.
glm::vec3 KBProjectile::FirstOrderIntercept(const glm::vec3& shooterPosition,
                                            const glm::vec3& shooterVelocity, float shotSpeed,
                                            const glm::vec3& targetPosition,
                                            const glm::vec3& targetVelocity) {
    const glm::vec3 relativeVelocity = targetVelocity - shooterVelocity;
    const float t =
        FirstOrderInterceptTime(shotSpeed, targetPosition - shooterPosition, relativeVelocity);
    return targetPosition + t * relativeVelocity;
}

float KBProjectile::FirstOrderInterceptTime(float shotSpeed, const glm::vec3& p,
                                            const glm::vec3& v) {
    const float vv = glm::dot(v, v);
    // A target that hardly moves relative to the shooter needs no lead; time 0 makes the intercept
    // its present position.
    if (vv < kSmall)
        return 0.0f;
    const float vp = glm::dot(v, p);
    // The shot has covered shotSpeed * t when it reaches p + v * t. Squaring both sides gives
    // a*t*t + b*t + c = 0 with the a, b and c used below.
    const float a = vv - shotSpeed * shotSpeed;
    float t = 0.0f;
    if (std::fabs(a) < kSmall) {
        // A target as fast as the shot: only one moving towards the shooter can be met.
        if (std::fabs(vp) < 1e-6f)
            return 0.0f;
        // With a near zero the equation is linear and t = -c / b. A target 20 away coming in at 10
        // against a shot of 10 gives 400 / 400 = 1 second. One that moves away gives a negative
        // time, which becomes 0.
        t = std::max(-glm::dot(p, p) / (2.0f * vp), 0.0f);
    } else {
        const float b = 2.0f * vp;
        const float c = glm::dot(p, p);
        const float d = b * b - 4.0f * a * c;
        // A negative d means the shot can never catch the target; t stays 0 and the aim falls on
        // the present position.
        if (d > 0.0f) {
            const float t1 = (-b + std::sqrt(d)) / (2.0f * a);
            const float t2 = (-b - std::sqrt(d)) / (2.0f * a);
            // Only future meetings count: of two positive roots the earlier is taken, and if
            // neither is positive the result is 0.
            if (t1 > 0.0f)
                t = t2 > 0.0f ? std::min(t1, t2) : t1;
            else
                t = std::max(t2, 0.0f);
        } else if (d == 0.0f) {
            t = std::max(-b / (2.0f * a), 0.0f);
        }
    }
    return std::isfinite(t) ? t : 0.0f;
}

glm::vec3 KBProjectile::CannonballVelocity(const glm::vec3& from, const glm::vec3& to, float g) {
    const glm::vec2 flat(to.x - from.x, to.z - from.z);
    const float d = glm::length(flat);
    const float h = from.y - to.y;
    const float denominator = d * kTan60 + h;
    // At the aim point itself, or above the 60-degree line through it, no such throw exists:
    // the ball is let go without speed and drops.
    if (denominator <= 0.0f || d <= 0.0f)
        return glm::vec3(0.0f);
    const float v = kInvCos60 * std::sqrt(0.5f * g * d * d / denominator);
    if (!std::isfinite(v))
        return glm::vec3(0.0f);
    const glm::vec2 dir = flat / d;
    const float horizontal = v * kCos60;
    return glm::vec3(dir.x * horizontal, v * kSin60, dir.y * horizontal);
}

void KBProjectile::keepAlive(int seconds) {
    StartCoroutine(removeAfter(static_cast<float>(seconds)));
}

void KBProjectile::Awake() {
    if (!rb_rigidbody)
        rb_rigidbody = GetComponent<engine::Rigidbody>();
    if (!lr_laserLine)
        lr_laserLine = GetComponent<engine::LineRenderer>();
}

// Launches the stored shot each time the object is switched on. Gravity is set for every
// body-driven type, because a pooled body keeps the setting of its last use.
void KBProjectile::OnEnable() {
    impactCount_ = 0;
    engine::Rigidbody* body = rb_rigidbody.get();
    if (isDefenseShot(edb_type)) {
        switch (edb_type) {
            case DefenseType::eBT_SINGLE:
                if (body)
                    body->setUseGravity(false);
                canSingleShoot = true;
                break;
            case DefenseType::eBT_CANNONBALL:
                if (body)
                    body->setUseGravity(true);
                launchCannonball();
                break;
            case DefenseType::eBT_LASER:
            case DefenseType::eBT_LASER_FOLLOW:
                launchBeam(false);
                break;
            case DefenseType::eBT_ROCKET:
                if (body)
                    body->setUseGravity(false);
                launchRocket();
                break;
            default:
                break;
        }
        // The following beam gets no general timer; beamEnd, started by launchBeam, ends it.
        if (edb_type != DefenseType::eBT_LASER_FOLLOW)
            StartCoroutine(removeAfter(kRemoveAfter));
    }
    if (eub_type != eAT_NONE) {
        switch (eub_type) {
            case eAT_SINGLE:
                if (body)
                    body->setUseGravity(false);
                canSingleShoot = true;
                break;
            case eAT_CANNONBALL:
                if (body)
                    body->setUseGravity(true);
                launchCannonball();
                break;
            case eAT_LASER:
                launchBeam(true);
                break;
            case eAT_ROCKET:
                if (body)
                    body->setUseGravity(false);
                launchRocket();
                break;
            // The spread is applied before the flag is set, since FixedUpdate takes the flight
            // direction from the rotation.
            case eAT_RAPID:
                applySpread();
                if (body)
                    body->setUseGravity(false);
                canSingleShoot = true;
                break;
            default:
                break;
        }
        StartCoroutine(removeAfter(kRemoveAfter));
    }
}

// Clears what would carry over into the next use: the drive flag, the overshoot flag and the
// body's speed.
void KBProjectile::OnDisable() {
    canSingleShoot = false;
    canWizardOverShoot = false;
    if (engine::Rigidbody* body = rb_rigidbody.get())
        body->setVelocity(glm::vec3(0.0f));
}

void KBProjectile::applySpread() {
    const glm::vec3 offset(engine::Random::Range(-kSpreadDegrees, kSpreadDegrees),
                           engine::Random::Range(-kSpreadDegrees, kSpreadDegrees),
                           engine::Random::Range(-kSpreadDegrees, kSpreadDegrees));
    transform()->setEulerAngles(engine::Quaternion::ToEuler(transform()->rotation()) + offset);
}

void KBProjectile::launchCannonball() {
    engine::Rigidbody* body = rb_rigidbody.get();
    if (!body || !t_target)
        return;
    // The aim is taken once, at launch. The ball does not follow a target that moves afterwards.
    const glm::vec3 aim = t_target->position() + scatter(f_rangeToHit);
    const float g = glm::length(engine::Physics::gravity());
    body->setVelocity(CannonballVelocity(transform()->position(), aim, g));
}

// Sets the speed a single time. The rocket branch of OnEnable leaves canSingleShoot unset, so
// FixedUpdate does not renew it.
void KBProjectile::launchRocket() {
    if (engine::Rigidbody* body = rb_rigidbody.get())
        body->setVelocity(transform()->forward() * f_speed);
}

// Draws the beam from the projectile to its end point, places the impact there at once and leaves
// the ending to beamEnd. When an overshoot point is set, it also starts the run beyond the target
// and the repeated hits on it.
void KBProjectile::launchBeam(bool byUnit) {
    engine::LineRenderer* line = lr_laserLine.get();
    if (line)
        line->setEnabled(true);
    // Without a beam end the projectile's own position stands in, so the line has only the scatter
    // for length.
    glm::vec3 end = t_laserTarget ? t_laserTarget->position() : transform()->position();
    end += scatter(f_rangeToHit);
    if (byUnit)
        end.y += kUnitBeamRaise;
    const glm::vec3 start = transform()->position();
    if (line) {
        line->SetPosition(0, start);
        line->SetPosition(1, end);
    }
    const bool overShoot = static_cast<bool>(t_wizzardOverShoot);
    if (overShoot) {
        t_wizzardOverShoot->setPosition(end);
        // The run ends 7 units past the beam's end in the same direction; at a speed of 10 the
        // point needs 0.7 seconds to get there.
        v3_wizzardOverShootEnd = end + kOverShootLength * engine::Vector3::Normalize(end - start);
        canWizardOverShoot = true;
        // Made at the first overshoot and kept, so later shots only switch it on and move it.
        if (!go_overShoot && go_wizardOvershootPrefab) {
            go_overShoot = engine::Object::Instantiate(go_wizardOvershootPrefab);
            wo_overShoot = go_overShoot ? go_overShoot->GetComponent<WizardOverrun>() : nullptr;
        }
        if (WizardOverrun* overrun = wo_overShoot.get()) {
            overrun->f_damage = f_damage;
            overrun->t_notToShoot = t_target;
        }
        if (GameObject* go = go_overShoot.get()) {
            go->SetActive(true);
            go->transform()->setPosition(t_wizzardOverShoot->position());
        }
        StartCoroutine(wizardDamage());
    }
    createImpact(end, engine::Quaternion::FromToRotation(
                          kUp, engine::Vector3::Normalize(transform()->localPosition())));
    // For a beam f_speed is a time, not a speed: the number of seconds it stays on.
    StartCoroutine(beamEnd(f_speed, overShoot));
}

engine::Routine KBProjectile::removeAfter(float seconds) {
    co_await engine::wait::seconds(seconds);
    gameObject()->SetActive(false);
}

engine::Routine KBProjectile::beamEnd(float seconds, bool overShoot) {
    co_await engine::wait::seconds(seconds);
    // Only a plain beam takes its impact effect down with it; after an overshoot the effect is
    // left to run out.
    if (!overShoot)
        if (GameObject* impact = impactObject_.get())
            impact->SetActive(false);
    gameObject()->SetActive(false);
}

engine::Routine KBProjectile::wizardDamage() {
    // The target is fixed when the hits begin, so they stay on it even if t_target changes. It is
    // tested again before each hit because it may be gone by then.
    engine::Ref<GameObject> target = t_target ? t_target->gameObject() : nullptr;
    for (int hit = 0; hit < kWizardHits; ++hit) {
        if (GameObject* go = target.get())
            ProjectileSeams::onDamage.call(*go, f_damage);
        if (hit + 1 < kWizardHits)
            co_await engine::wait::seconds(kWizardHitGap);
    }
}

// Renews the speed at each physics step, so straight shots keep a constant pace. Shots flagged
// bullsEye are steered towards the meeting point instead, and only when a defence fired them.
void KBProjectile::FixedUpdate() {
    if (!canSingleShoot)
        return;
    engine::Rigidbody* body = rb_rigidbody.get();
    if (!body)
        return;
    if (!bullsEye) {
        body->setVelocity(transform()->forward() * f_speed);
        return;
    }
    if (isDefenseShot(edb_type))
        steerBullsEye();
}

void KBProjectile::steerBullsEye() {
    GameObject* target = t_target ? t_target->gameObject() : nullptr;
    if (!target)
        return;
    glm::vec3 velocity(0.0f);
    bool isUnit = false;
    ProjectileSeams::unitVelocity.call(*target, velocity, isUnit);
    // If the target is not a unit there is no velocity to lead by, and the body keeps the one it
    // has.
    if (!isUnit)
        return;
    const glm::vec3 position = transform()->position();
    // Worked out afresh at each step from the present positions, so the shot corrects itself when
    // the unit turns. Its own velocity is passed as zero because f_speed already is the full speed
    // of the shot.
    const glm::vec3 intercept =
        FirstOrderIntercept(position, glm::vec3(0.0f), f_speed, t_target->position(), velocity);
    rb_rigidbody->setVelocity(engine::Vector3::Normalize(intercept - position) * f_speed);
}

void KBProjectile::Update() {
    engine::Rigidbody* body = rb_rigidbody.get();
    // Turns the projectile to face along its arc. A body at rest has no direction to look in, so
    // it is left as it is.
    if (body && body->useGravity() && glm::length(body->velocity()) > 0.0f)
        transform()->setRotation(engine::Quaternion::LookRotation(body->velocity()));

    if (eub_type == eAT_SINGLE || eub_type == eAT_ROCKET || eub_type == eAT_RAPID) {
        if (GameObject* shooter = unitBase.get()) {
            float startRange = 0.0f;
            float range = 0.0f;
            ProjectileSeams::unitShotRange.call(*shooter, startRange, range);
            // A start range other than zero takes precedence: 5 and 8 give a limit of 5, 0 and 8
            // give 8. The distance is measured to where the shooter is now, not to where it fired.
            const float limit = startRange != 0.0f ? startRange : range;
            if (engine::Vector3::Distance(transform()->position(),
                                          shooter->transform()->position()) > limit) {
                gameObject()->SetActive(false);
                return;
            }
        }
    }
    updateOverShoot();
}

// Slides the overshoot point towards its end and takes the overrun object and the far end of the
// line along with it.
void KBProjectile::updateOverShoot() {
    if (!canWizardOverShoot)
        return;
    engine::LineRenderer* line = lr_laserLine.get();
    // With the target gone the line is hidden and the point stops; the timers still end the shot.
    if (!t_target) {
        if (line)
            line->setEnabled(false);
        return;
    }
    if (Transform* point = t_wizzardOverShoot.get()) {
        point->setPosition(
            engine::Vector3::MoveTowards(point->position(), v3_wizzardOverShootEnd,
                                         kOverShootSpeed * engine::Time::deltaTime()));
        if (GameObject* go = go_overShoot.get())
            go->transform()->setPosition(point->position());
        if (line) {
            line->SetPosition(0, transform()->position());
            line->SetPosition(1, point->position());
        }
    }
}

// Filters the contact in stages: the laser type and objects tagged to be ignored leave early, then
// the ignored building or unwanted tags, then whatever this shot cannot hurt. A contact that
// passes them all gives an impact and ends the shot; on the other paths the object stays active.
void KBProjectile::OnTriggerEnter(engine::Collider* other) {
    if (!other)
        return;
    if (auto* audio = GetComponent<engine::AudioSource>())
        audio->Stop();
    if (edb_type == DefenseType::eBT_LASER)
        return;
    // Cleared before the filters, so after any contact that gets this far FixedUpdate no longer
    // sets the velocity, and a shot that passes through flies on with the speed it had.
    canSingleShoot = false;
    GameObject* hit = other->gameObject();
    if (hit->CompareTag("IgnoreByProjectile"))
        return;
    const bool byDefense = isDefenseShot(edb_type);
    // With an ignored building set, only that one is let through here; the tag checks further down
    // decide about the others.
    if (t_toIgnore) {
        engine::Log::info("ToIgnore TRUE");
        if (hit == t_toIgnore->gameObject())
            return;
    } else {
        const bool wanted = hit->CompareTag("Ground") ||
                            (byDefense ? hit->CompareTag("Unit") : hit->CompareTag("Building"));
        if (!wanted)
            return;
    }

    const glm::quat rotation = engine::Quaternion::FromToRotation(
        kForward, engine::Vector3::Normalize(transform()->localPosition()));
    glm::vec3 position = transform()->position();

    // Shots of this kind burst on the ground alone and deal no direct damage; what they do comes
    // from the impact effect. A burst slightly below ground, say at -0.3, is lifted to 0.
    if (canImpactOnlyGround) {
        if (!hit->CompareTag("Ground"))
            return;
        position.y = std::max(position.y, 0.0f);
        createImpact(position, rotation);
    } else {
        const bool hitsMark = byDefense ? hit->CompareTag("Unit") : hit->CompareTag("Building");
        // Ground gets through the filter above but is no mark, so it neither makes an impact nor
        // ends the shot here.
        if (!hitsMark)
            return;
        if (edb_type == DefenseType::eBT_SINGLE)
            position = hit->transform()->position();
        createImpact(position, rotation);
        ProjectileSeams::onDamage.call(*hit, f_damage);
    }
    gameObject()->SetActive(false);
}

// Shows the impact in one of two ways. A prefab with particles is made once and replayed at every
// hit; one without them has no natural end, so its object is destroyed after a set time and
// replaced at the next hit.
void KBProjectile::createImpact(const glm::vec3& position, const glm::quat& rotation) {
    ++impactCount_;
    if (!impactObject_ && go_impactPrefab) {
        GameObject* made = engine::Object::Instantiate(go_impactPrefab);
        if (made) {
            // Kept inactive until it is placed, so its trigger does not act at the spot where it
            // was made.
            made->SetActive(false);
            impactObject_ = made;
            ps_impact = made->GetComponent<engine::ParticleSystem>();
            // A reused effect must not stay an active trigger after its particles end.
            if (ps_impact && !made->GetComponent<ImpactLifetime>())
                made->AddComponent<ImpactLifetime>();
        }
    }
    // Passed along at each hit, because the reused effect would otherwise keep the values of an
    // earlier shot.
    const ImpactShot shot{f_damage, b_isStun, f_stunDuration};
    if (engine::ParticleSystem* particles = ps_impact.get()) {
        GameObject* effect = particles->gameObject();
        effect->SetActive(true);
        if (effect->name().find("P7_Impact") != std::string::npos)
            KAudioManager::PlayOneShot(KAudioManager::eSound::es_MONSTER_ATTACK_7_1, 1.0f);
        bool hasImpact = false;
        ProjectileSeams::impactSet.call(*effect, shot, hasImpact);
        if (hasImpact && b_isStun) {
            // The particles are stopped before their times are changed. They must last the whole
            // stun, since ImpactLifetime switches the effect off when they end and that releases
            // the stunned units.
            particles->Stop();
            if (!effect->transform()->children().empty()) {
                particles->duration = f_stunDuration;
                particles->startLifetime = f_stunDuration;
                particles->Play();
            }
        }
        effect->transform()->setPosition(position);
        effect->transform()->setRotation(rotation);
        effect->SetActive(true);
        particles->Play();
    } else if (go_impactPrefab) {
        // Without particles there is no end to wait for: each hit gets its own effect, which
        // goes after a short while (longer for a stun, which must last its duration).
        GameObject* effect = impactObject_.get();
        // The prepared object serves the first hit; if it is missing or still showing, a new one
        // is made.
        if (!effect || effect->activeSelf()) {
            effect = engine::Object::Instantiate(go_impactPrefab);
            if (!effect)
                return;
        }
        bool hasImpact = false;
        ProjectileSeams::impactSet.call(*effect, shot, hasImpact);
        effect->transform()->setPosition(position);
        effect->transform()->setRotation(rotation);
        effect->SetActive(true);
        engine::Object::Destroy(effect,
                                std::max(kPerHitImpactLife, b_isStun ? f_stunDuration : 0.0f));
        // The object now waits for its destruction, so it is forgotten here and the next hit does
        // not pick it up.
        if (effect == impactObject_.get())
            impactObject_.reset();
    }
    // The ignored building applies to this one impact; the next army shot sets its own through
    // resetArmyProjectile.
    t_toIgnore.reset();
}
