#pragma once
// A base grid with the building templates registered, for the model, landing, dock and
// dragon tests; buildings are made from town records at tile positions.
//
//   modeltest::ModelRig rig(SceneType::Town);
//   Building* mine = rig.add(3, 1, 4, 4, 2, "m1");   // id, level, first tile x/z, size, uid
#include <string>
#include <utility>

#include "base/building/building_templates.h"
#include "tests/game/grid_support.h"
#include "tests/game/support/hook_guard.h"

namespace modeltest {

using gametest::HookGuard;

class ModelRig : public gridtest::GridRig {
  public:
    explicit ModelRig(SceneType type) : GridRig(type) { RegisterBuildingTemplates(); }

    Building* add(int id, int level, int tx, int tz, int size, const std::string& uid,
                  const std::string& extra = "") {
        const auto [x, z] = gridtest::serverPosOf(tx, tz, size, 40, 40);
        return ground->KBuildingAdd(gridtest::townRecord(id, level, x, z, size, uid, extra))
            .building.get();
    }
    // Lets deferred destruction and Start callbacks run.
    void frame() { engine.step(); }
};

}  // namespace modeltest
