/*
 * Turns layer names into indices and bit masks, and assigns names to layers. Reads go through
 * readTable(), which falls back to a constant built-in table when there is no current engine or it
 * has no table of its own; writes go straight to the LayerNames service of Engine::current().
 * Masks are built name by name, and a name that fails the lookup is reported and contributes no
 * bit.
 */
#include "engine/physics/layer_mask.h"

#include "engine/core/engine.h"
#include "engine/log.h"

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
// A name no layer has: warned once per name and engine (every time without an engine).
void reportUnknown(std::string_view name) {
    Engine* e = Engine::currentOrNull();
    if (e && !e->service<LayerNames>().firstUnknown(name))
        return;
    Log::warning("Unknown layer name '" + std::string(name) + "': it adds no layer to a mask");
}

int findOrReport(const LayerNames& table, std::string_view name) {
    const int layer = table.find(name);
    if (layer < 0)
        reportUnknown(name);
    return layer;
}

template <class Names>
std::uint32_t maskOf(const Names& names) {
    const LayerNames& table = readTable();
    std::uint32_t mask = 0;
    // The sign test guards the shift: an unknown name yields -1, and shifting by a negative count
    // is undefined. With the built-in names, {"Water", "UI"} gives 1 << 4 | 1 << 5 = 48.
    for (const auto& n : names)
        if (int layer = findOrReport(table, n); layer >= 0)
            mask |= 1u << layer;
    return mask;
}

template <class Names>
bool registerAll(const Names& names) {
    LayerNames& table = Engine::current().service<LayerNames>();
    bool all = true;
    // A failure does not end the loop, so later names still get their layers and each failed one
    // is logged.
    for (const auto& n : names)
        if (table.add(n) < 0) {
            Log::error("Layer '" + std::string(n) + "' not registered: no free layer or no name");
            all = false;
        }
    return all;
}

}  // namespace

bool LayerNames::firstUnknown(std::string_view name) {
    return unknown_.emplace(name).second;
}

LayerNames::LayerNames() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

int LayerNames::find(std::string_view name) const {
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // of them, index 3 in a fresh table.
    if (name.empty())
        return -1;
    // set() does not check for duplicates; if two layers share a name, the lower index wins.
    for (int i = 0; i < LayerMask::kLayerCount; ++i)
        if (names_[i] == name)
            return i;
    return -1;
}

const std::string& LayerNames::name(int layer) const {
    // Static, so the returned reference outlives the call.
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
    // Adding a name twice is harmless and gives the same index, which may lie below
    // kFirstUserLayer: "Water" returns 4 in a fresh table.
    if (int existing = find(name); existing >= 0)
        return existing;
    // Slots 3, 6 and 7 start out unnamed but are not handed out here; only set() can name them.
    for (int i = LayerMask::kFirstUserLayer; i < LayerMask::kLayerCount; ++i)
        if (names_[i].empty()) {
            names_[i] = std::string(name);
            return i;
        }
    return -1;
}

int LayerMask::NameToLayer(std::string_view name) {
    return findOrReport(readTable(), name);
}

std::string LayerMask::LayerToName(int layer) {
    return readTable().name(layer);
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    return maskOf(names);
}

std::uint32_t LayerMask::GetMask(const std::vector<std::string>& names) {
    return maskOf(names);
}

bool LayerMask::RegisterLayers(std::initializer_list<std::string_view> names) {
    return registerAll(names);
}

bool LayerMask::RegisterLayers(const std::vector<std::string>& names) {
    return registerAll(names);
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    return Engine::current().service<LayerNames>().set(layer, std::move(name));
}

int LayerMask::AddLayer(std::string_view name) {
    return Engine::current().service<LayerNames>().add(name);
}

}  // namespace engine
