#include "engine/physics/layer_mask.h"

#include "engine/core/engine.h"

namespace engine {

namespace {
const LayerNames& builtIn() {
    static const LayerNames table;
    return table;
}
const LayerNames& readTable() {
    Engine* e = Engine::currentOrNull();
    if (!e)
        return builtIn();
    if (const LayerNames* t = e->findService<LayerNames>())
        return *t;
    return builtIn();
}
}  // namespace

LayerNames::LayerNames() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

int LayerNames::find(std::string_view name) const {
    if (name.empty())
        return -1;
    for (int i = 0; i < LayerMask::kLayerCount; ++i)
        if (names_[i] == name)
            return i;
    return -1;
}

const std::string& LayerNames::name(int layer) const {
    static const std::string none;
    if (layer < 0 || layer >= LayerMask::kLayerCount)
        return none;
    return names_[layer];
}

bool LayerNames::set(int layer, std::string name) {
    if (layer < 0 || layer >= LayerMask::kLayerCount)
        return false;
    names_[layer] = std::move(name);
    return true;
}

int LayerNames::add(std::string_view name) {
    if (name.empty())
        return -1;
    if (int existing = find(name); existing >= 0)
        return existing;
    for (int i = LayerMask::kFirstUserLayer; i < LayerMask::kLayerCount; ++i)
        if (names_[i].empty()) {
            names_[i] = std::string(name);
            return i;
        }
    return -1;
}

int LayerMask::NameToLayer(std::string_view name) {
    return readTable().find(name);
}

std::string LayerMask::LayerToName(int layer) {
    return readTable().name(layer);
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    const LayerNames& table = readTable();
    std::uint32_t mask = 0;
    for (std::string_view n : names)
        if (int layer = table.find(n); layer >= 0)
            mask |= 1u << layer;
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    return Engine::current().service<LayerNames>().set(layer, std::move(name));
}

int LayerMask::AddLayer(std::string_view name) {
    return Engine::current().service<LayerNames>().add(name);
}

}  // namespace engine
