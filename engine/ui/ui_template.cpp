#include "engine/ui/ui_template.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

struct Marks {
    std::mutex mutex;
    std::vector<std::weak_ptr<Template>> templates;
};

Marks& marks() {
    static Marks m;
    return m;
}

}  // namespace

void MarkUITemplate(const std::shared_ptr<Template>& tmpl) {
    if (!tmpl)
        return;
    Marks& m = marks();
    std::lock_guard lock(m.mutex);
    m.templates.erase(std::remove_if(m.templates.begin(), m.templates.end(),
                                     [](const std::weak_ptr<Template>& w) { return w.expired(); }),
                      m.templates.end());
    m.templates.push_back(tmpl);
}

bool IsUITemplate(const std::shared_ptr<Template>& tmpl) {
    if (!tmpl)
        return false;
    Marks& m = marks();
    std::lock_guard lock(m.mutex);
    return std::any_of(m.templates.begin(), m.templates.end(),
                       [&](const std::weak_ptr<Template>& w) { return w.lock() == tmpl; });
}

std::shared_ptr<Template> RegisterUITemplate(std::string path, Template::Factory factory,
                                             bool active) {
    auto tmpl = Resources::RegisterTemplate(std::move(path), std::move(factory), active);
    MarkUITemplate(tmpl);
    return tmpl;
}

GameObject* InstantiateUI(const std::shared_ptr<Template>& tmpl, Transform* parent) {
    if (!tmpl) {
        Log::warning("InstantiateUI called without a template");
        return nullptr;
    }
    GameObject* root = CreateUIObject(tmpl->name() + "(Clone)", parent);
    // Built inactive, so every Awake waits until the whole tree exists.
    root->SetActive(false);
    Ref<GameObject> guard(root);
    try {
        if (tmpl->factory())
            tmpl->factory()(*root);
    } catch (const std::exception& ex) {
        Log::error("Template " + tmpl->name() + " failed to build: " + ex.what());
        if (guard)
            Object::Destroy(root);
        return nullptr;
    }
    if (!guard)
        return nullptr;
    root->SetActive(tmpl->activeSelf());
    return guard.get();
}

GameObject* InstantiateTemplate(const std::shared_ptr<Template>& tmpl, Transform* parent,
                                bool worldPositionStays) {
    if (IsUITemplate(tmpl))
        return InstantiateUI(tmpl, parent);
    return Object::Instantiate(tmpl, parent, worldPositionStays);
}

}  // namespace engine
