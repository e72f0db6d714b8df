#pragma once
// TBDatabase: the definitions registry (resource kinds, building kinds, unit kinds, clips) with
// static lookups. Nothing fills it in this game: while TBDatabase::instance is empty every
// lookup answers none and every count 0, and callers handle none.
#include <memory>
#include <string>
#include <vector>

#include "client/definitions/army_def.h"
#include "client/definitions/building_type.h"
#include "client/definitions/pay_def.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class TBDatabase : public engine::Component {
  public:
    static inline engine::Ref<TBDatabase> instance;
    static constexpr int ConfigVersion = 2;
    static constexpr int LoadedVersion = 1;

    std::string dbJSONFilename = "DatabaseJSON.json";
    // Index = PayType.
    std::vector<std::shared_ptr<PayDef>> Pays;
    std::vector<std::shared_ptr<BuildingType>> Buildings;
    std::vector<std::shared_ptr<ArmyType>> Armies;
    std::vector<engine::AudioClipPtr> audioClip;

    // The kind whose ID equals type; none when missing.
    static std::shared_ptr<BuildingType> GetBuildingType(int type);
    static int GetBuildingCount();
    // The entry at index id; none below 1 or past the list.
    static std::shared_ptr<PayDef> GetPayDef(int id);
    static engine::SpritePtr GetPayDefIcon(int id);
    // Always 0: the buildings' loops over unit kinds run zero times.
    static int GetArmyTypeCount() { return 0; }
    static std::shared_ptr<ArmyType> GetArmyType(int type);
};
