/*
 * Builds pools of icon objects ahead of time and sends them out again for each harvest or quest
 * claim. The pools sit in parallel lists: the index of a building or quest id is also the index of
 * its pool and of its sound, so the lists must grow and shrink together. A create call has to come
 * before the matching start call, which otherwise ends without effect. The start routines are
 * coroutines that hand out icons one by one; an icon's active switch marks it as in use, set by
 * StartAnim and cleared by the icon when it lands.
 */
#include "ui/flying/k_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_template.h"
#include "ui/flying/k_flying_resource.h"

namespace {

// In seconds; a full pool of 10 takes about one second to go out.
constexpr double kIconGap = 0.1;
constexpr float kSoundInterval = 1.0f;
// Resource types count from 1, so 5 is the fifth sprite of the template's list, the gem.
constexpr int kGemType = 5;

// Keyed by building kind, not by resource type. A kind without a case still gets a pool, but its
// icons fly silently.
std::optional<KAudioManager::eSound> soundOfBuilding(int id) {
    using S = KAudioManager::eSound;
    switch (id) {
        case 3:
            return S::eS_RES_GOLD;
        case 5:
            return S::eS_RES_WOOD;
        case 7:
            return S::eS_RES_STONE;
        case 9:
            return S::eS_RES_IRON;
        default:
            return std::nullopt;
    }
}

void playIfAny(const std::optional<KAudioManager::eSound>& sound) {
    if (sound)
        KAudioManager::PlayOneShot(*sound, kSoundInterval);
}

bool flying(const KFlyingResource* icon) {
    return icon->gameObject()->activeSelf();
}

}  // namespace

// The fraction is cut off before the division: 9.9 gives 1, 47 gives 4, and 250 gives 25, limited
// to 10. Zero and negative amounts also give 1.
int KCanvas::IconCount(float value) {
    const long long whole = static_cast<long long>(std::trunc(value));
    if (whole < 10)
        return 1;
    return static_cast<int>(std::min<long long>(whole / 10, kPoolSize));
}

void KCanvas::Awake() {
    if (!instance)
        instance = this;
}

void KCanvas::OnDestroy() {
    // A second canvas never registered itself, so its end must not clear the first one's entry.
    if (instance.get() == this)
        instance = nullptr;
}

void KCanvas::Start() {
    if (!cam_main)
        cam_main = engine::Camera::main();
}

// Ends at the first copy that fails, so a pool can be shorter than kPoolSize or even empty;
// callers go by its size.
KCanvas::Pool KCanvas::makePool(bool quest, int value) {
    Pool pool;
    for (int i = 0; i < kPoolSize; ++i) {
        engine::GameObject* go = engine::Object::Instantiate(goFlyResource, transform());
        KFlyingResource* icon = go ? go->GetComponent<KFlyingResource>() : nullptr;
        if (!icon) {
            engine::Log::warning("flying resources: the icon template has no icon");
            if (go)
                engine::Object::Destroy(go);
            break;
        }
        if (quest)
            icon->SetFlyingResourceWithType(value);
        else
            icon->SetFlyingResource(value);
        // Off means free. An icon left on would look as if it were in flight, and the start
        // routines would skip it.
        go->SetActive(false);
        pool.push_back(icon);
    }
    return pool;
}

void KCanvas::CreateFlyResources(int id, const std::string& uniqueID) {
    if (buildingPool(uniqueID))
        return;
    // One entry in each list keeps the shared index valid. The id chooses sprite and sound;
    // uniqueID only serves to find the pool again.
    ll_flyResources.push_back(makePool(false, id));
    l_sounds.push_back(soundOfBuilding(id));
    l_unique.push_back(uniqueID);
}

void KCanvas::CreateFlyResourcesWithType(int type, std::int64_t mainQuestID) {
    // After removeQuestRes both lists are missing. The sounds are cleared with them so that all
    // three start again at index 0.
    if (!lq_flyResources || !l_mainQuestID) {
        lq_flyResources.emplace();
        l_mainQuestID.emplace();
        lq_sounds.clear();
    }
    if (questPool(mainQuestID))
        return;
    lq_flyResources->push_back(makePool(true, type));
    lq_sounds.push_back(type == kGemType ? std::optional(KAudioManager::eSound::eS_RES_GEM)
                                         : std::nullopt);
    l_mainQuestID->push_back(mainQuestID);
}

// The result points into ll_flyResources, so it holds only until the next pool is added, which may
// move the list.
const KCanvas::Pool* KCanvas::buildingPool(const std::string& uniqueID) const {
    const auto it = std::find(l_unique.begin(), l_unique.end(), uniqueID);
    if (it == l_unique.end())
        return nullptr;
    return &ll_flyResources[static_cast<std::size_t>(it - l_unique.begin())];
}

const KCanvas::Pool* KCanvas::questPool(std::int64_t mainQuestID) const {
    if (!lq_flyResources || !l_mainQuestID)
        return nullptr;
    const auto it = std::find(l_mainQuestID->begin(), l_mainQuestID->end(), mainQuestID);
    if (it == l_mainQuestID->end())
        return nullptr;
    return &(*lq_flyResources)[static_cast<std::size_t>(it - l_mainQuestID->begin())];
}

engine::Routine KCanvas::StartFlyingResources(std::string uniqueID, glm::vec3 position,
                                              float value) {
    const Pool* found = buildingPool(uniqueID);
    if (!found)
        co_return;
    // A copy: pools may be added while the icons go out.
    const Pool pool = *found;
    // The pool's offset in the list is the building's index, which also finds its sound. This has
    // to happen before the first wait, while the pointer is still good.
    playIfAny(l_sounds[static_cast<std::size_t>(found - ll_flyResources.data())]);
    engine::Camera* camera = cam_main.get();
    // Icons move in screen coordinates, so the building's world position is converted once, at the
    // start.
    const glm::vec3 start = camera ? camera->WorldToScreenPoint(position) : position;
    const int n = std::min(IconCount(value), static_cast<int>(pool.size()));
    Pool sent;
    for (int i = 0; i < n; ++i) {
        KFlyingResource* icon = pool[static_cast<std::size_t>(i)].get();
        // The limit counts pool places looked at, not icons sent: an amount of 40 looks at places
        // 0 to 3, and if two of those are still flying, two go out.
        if (!icon || flying(icon))
            continue;
        icon->transform()->setLocalScale(glm::vec3(1.0f));
        icon->StartAnim(start, false);
        sent.push_back(icon);
        co_await engine::wait::seconds(kIconGap);
    }
    if (sent.empty())
        co_return;
    // An icon is switched off when it reaches its counter (or gone with the canvas).
    co_await engine::wait::until([&sent] {
        // Missing and destroyed icons count as landed, so a removed icon cannot hold up the wait.
        return std::none_of(sent.begin(), sent.end(), [](const engine::Ref<KFlyingResource>& ref) {
            const KFlyingResource* icon = ref.get();
            return icon && !icon->gameObject()->isDestroyed() && flying(icon);
        });
    });
    // The icons of a pool share one label, so the first speaks for the rest.
    const std::string label = sent.front() ? sent.front()->s_LabelType : std::string();
    engine::Log::info("Town: " + std::to_string(sent.size()) + " " + label +
                      " icons reached the counter");
}

// The position is handed on unconverted, so it must already be a screen position, unlike the one
// for a harvest.
engine::Routine KCanvas::StartFlyingResourcesForQuest(std::int64_t mainQuestID, glm::vec3 position,
                                                      float /*value*/) {
    const Pool* found = questPool(mainQuestID);
    if (!found)
        co_return;
    // Copied because removeQuestRes can drop the whole list during one of the waits below.
    const Pool pool = *found;
    playIfAny(lq_sounds[static_cast<std::size_t>(found - lq_flyResources->data())]);
    for (const auto& ref : pool) {
        // Gone when removeQuestRes ran meanwhile.
        KFlyingResource* icon = ref.get();
        if (!icon || icon->gameObject()->isDestroyed() || flying(icon))
            continue;
        icon->StartAnim(position, true);
        co_await engine::wait::seconds(kIconGap);
    }
}

void KCanvas::removeQuestRes() {
    if (lq_flyResources)
        for (const Pool& pool : *lq_flyResources)
            for (const auto& ref : pool)
                if (KFlyingResource* icon = ref.get())
                    engine::Object::Destroy(icon->gameObject());
    // Reset rather than emptied: questPool and CreateFlyResourcesWithType take a missing list as
    // the sign that no quest pool exists.
    lq_flyResources.reset();
    l_mainQuestID.reset();
    lq_sounds.clear();
}

KCanvas* CreateFlyingResources(engine::GameObject* canvas) {
    const char* path = "Prefabs/UI/FlyingResource";
    std::shared_ptr<engine::Template> tmpl;
    if (engine::Resources::Exists(path))
        tmpl = engine::Resources::LoadTemplate(path);
    if (!tmpl)
        tmpl = engine::RegisterUITemplate(path, [](engine::GameObject& root) {
            auto* image =
                engine::CreateUIObject("Image", root.transform())->AddComponent<engine::Image>();
            auto* icon = root.AddComponent<KFlyingResource>();
            icon->img = image;
            // The order is the resource type less one, gold for 1 up to gem for 5. A sprite that
            // does not exist keeps its place as null, so the later types do not shift.
            for (const char* sprite : {"Icons/UI/Gold", "Icons/UI/Wood", "Icons/UI/Stone",
                                       "Icons/UI/Iron", "Icons/UI/Gem"})
                icon->l_imgs.push_back(engine::Resources::Exists(sprite)
                                           ? engine::Resources::Load<engine::Sprite>(sprite)
                                           : nullptr);
        });
    auto* pools = canvas->AddComponent<KCanvas>();
    pools->goFlyResource = tmpl;
    return pools;
}
