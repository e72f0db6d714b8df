/*
 * Keeps a fixed pool of clouds and starts idle ones in turn. A cloud that ends its drift
 * deactivates itself, and Update takes that inactive state as the sign that it can be used again,
 * so nothing is created after Start.
 */
#include "base/scenery/k_cloud_root.h"

#include "base/scenery/k_cloud.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

void KCloudRoot::Start() {
    // Without a template the list stays empty and Update finds nothing to start.
    if (!go_cloud)
        return;
    for (int i = 0; i < i_cloudCount; ++i) {
        engine::GameObject* cloud = engine::Object::Instantiate(go_cloud, transform());
        if (!cloud)
            continue;
        cloud->SetActive(false);
        l_clouds.emplace_back(cloud);
    }
}

void KCloudRoot::Update() {
    const double now = engine::Time::timeAsDouble();
    if (now < i_nextUpdate)
        return;
    // Cutting to the whole second keeps frame delays from adding up: a start at 3.02 s sets 8, one
    // at 8.01 s sets 13.
    i_nextUpdate = static_cast<int>(now) + kPeriodSeconds;
    for (const auto& cloud : l_clouds) {
        if (cloud && !cloud->activeSelf()) {
            cloud->SetActive(true);
            // One cloud per period; if all are drifting, the period passes without a start.
            break;
        }
    }
}

int KCloudRoot::activeCount() const {
    int n = 0;
    for (const auto& cloud : l_clouds)
        if (cloud && cloud->activeSelf())
            ++n;
    return n;
}

void RegisterCloudTemplate() {
    engine::Resources::RegisterTemplate(KCloudRoot::kCloudTemplatePath,
                                        [](engine::GameObject& root) {
                                            root.AddComponent<engine::SpriteRenderer>();
                                            root.AddComponent<KCloud>();
                                        });
}

KCloudRoot* CreateCloudRoot(engine::Transform* parent) {
    // A template registered earlier under this path is kept.
    if (!engine::Resources::Exists(KCloudRoot::kCloudTemplatePath))
        RegisterCloudTemplate();
    engine::GameObject* go = engine::GameObject::Create("CloudRoot", parent);
    auto* root = go->AddComponent<KCloudRoot>();
    root->go_cloud = engine::Resources::LoadTemplate(KCloudRoot::kCloudTemplatePath);
    return root;
}
