#pragma once
// Named physics layers and layer masks.
//
// An object's layer (GameObject::layer, 0 to 31) picks the bit its colliders carry; queries
// take a mask of the layers they consider. The names live with the current engine (one table
// per engine, which is per process in the game); without an engine only the built-in names
// answer. Built in: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
// The game names its own layers at start-up in one list:
//   LayerMask::RegisterLayers({"Unit", "Building", "Ground", "IgnoreByProjectile"});
// A name no layer has adds nothing to a mask and is warned about once per name (per engine),
// so a misspelt or unregistered layer does not silently turn a query into one that never hits.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LayerMask {
    static constexpr int kLayerCount = 32;
    static constexpr int kFirstUserLayer = 8;
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    // Every layer but "Ignore Raycast": what a query considers when no mask is given.
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);

    std::uint32_t value = 0;

    // The layer's index, or -1 (warned once) for a name no layer has.
    static int NameToLayer(std::string_view name);
    // The layer's name, empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing (warned once each).
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static std::uint32_t GetMask(const std::vector<std::string>& names);
    // Names the game's layers in one go (AddLayer for each, in order). False, with an error
    // logged for each, when some name could not get a layer.
    static bool RegisterLayers(std::initializer_list<std::string_view> names);
    static bool RegisterLayers(const std::vector<std::string>& names);
    // Names a layer (an empty name clears it). False for an index out of range.
    static bool SetLayerName(int layer, std::string name);
    // The layer already called `name`, or the first unnamed layer from kFirstUserLayer on,
    // which then takes the name. -1 for an empty name or when every user layer is taken.
    static int AddLayer(std::string_view name);
};

// The per-engine table behind LayerMask (an engine service).
class LayerNames {
  public:
    LayerNames();
    int find(std::string_view name) const;
    const std::string& name(int layer) const;
    bool set(int layer, std::string name);
    int add(std::string_view name);
    // True the first time a name is reported unknown to this table.
    bool firstUnknown(std::string_view name);

  private:
    std::array<std::string, LayerMask::kLayerCount> names_;
    std::set<std::string, std::less<>> unknown_;
};

}  // namespace engine
