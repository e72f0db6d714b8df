#pragma once
// The building definitions the editor's deck is built from. The client keeps no definitions of
// its own, so the editor asks the server when it opens: the database request answers the ids
// of the building kinds, and one building-by-id request per id answers a kind with its levels
// and its counts per town-hall level. The answers fill the scene's TBDatabase (its Buildings,
// by id); the start-up and the town conversation send none of these requests.
//
// The replies arrive on the receive thread; EditDefinitions keeps them in a locked hand-off
// and takes them on the main thread, in its Update (one frame later).
#include <memory>
#include <mutex>
#include <vector>

#include "base/edit/edit_deck.h"
#include "client/comm/kcomm_events.h"
#include "client/definitions/building_type.h"
#include "engine/core/component.h"
#include "engine/core/signal.h"

class TBDatabase;

// A BuildingType with its per-level definitions from the server's record (levels in the
// order of their level numbers).
std::shared_ptr<BuildingType> MakeBuildingType(const kcomm_types::DatabaseBuilding& record);
// The deck's view of a kind.
edit::DeckKind DeckKindOf(const BuildingType& type);
// The kinds of TBDatabase by id, 0 to GetBuildingCount() - 1 (none where an id has no kind).
edit::DeckKinds CurrentDeckKinds();
// Adds or replaces the kind of that id in database.Buildings, keeping them ordered by id.
void StoreBuildingType(TBDatabase& database, std::shared_ptr<BuildingType> type);

class EditDefinitions : public engine::Component {
  public:
    struct Handoff {
        std::mutex mutex;
        std::vector<int> ids;
        std::vector<kcomm_types::Ref<kcomm_types::DatabaseBuilding>> buildings;
        void onList(kcomm_types::List<std::int32_t> list);
        void onBuilding(kcomm_types::Ref<kcomm_types::DatabaseBuilding> building);
    };
    const std::shared_ptr<Handoff> handoff = std::make_shared<Handoff>();

    // The registry the answers go to (the scene's).
    engine::Ref<TBDatabase> database;

    // Subscribes the two answers (again after a reconnect: exactly once each).
    void AddAllEvents();
    // Sends the database request (nothing without a connection manager).
    void Request();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // How many kinds have been stored.
    int received() const { return received_; }

  private:
    engine::Connections events_;
    int received_ = 0;
};
