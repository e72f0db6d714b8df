// Resources by path: exact registrations and named-asset prefixes for paths built from ids.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/log.h"
#include "engine/render/sprite.h"

using namespace engine;

namespace {

// Prefixes are registered with and without a trailing slash, and both forms behave alike. The kind
// comes from the registration, while the name is the last segment of the requested path, so
// "KGUI/UPGRADE/a/b" is named "b".
TEST(ResourcePrefix, AnswersEveryPathBelowItExactOnesAndLongerPrefixesWin) {
    Engine engine;
    Resources::RegisterNamedAssetPrefix("KGUI/UPGRADE/", "sprite");
    Resources::RegisterNamedAssetPrefix("Flags", "sprite");
    Resources::RegisterNamedAssetPrefix("KGUI", "atlas");
    Resources::RegisterNamedAsset("Flags/de", "flag");  // an exact one under a prefix
    Resources::RegisterTemplate("KGUI/UPGRADE/Panel", [](GameObject&) {});

    struct Case {
        const char* path;
        bool found;
        const char* kind;
        const char* name;
    };
    const Case cases[] = {
        {"KGUI/UPGRADE/12", true, "sprite", "12"},
        {"Flags/fr", true, "sprite", "fr"},
        {"Flags/de", true, "flag", "de"},  // exact wins over the prefix
        {"KGUI/ICONS/toplist_icon", true, "atlas", "toplist_icon"},
        {"KGUI/UPGRADE/a/b", true, "sprite", "b"},  // the longest prefix wins
        {"Flags", false, "", ""},                   // the prefix itself names nothing
        {"Flags/", false, "", ""},
        {"FlagsOld/de", false, "", ""},  // only whole segments
        {"Icons/UI/Gold", false, "", ""},
        {"KGUI/UPGRADE/Panel", false, "", ""},  // a template, not a sprite
    };
    // Opened before the loop, because the not-found lines checked later are written by the loads
    // inside it.
    LogCapture capture;
    for (const auto& c : cases) {
        SpritePtr sprite = Resources::Load<Sprite>(c.path);
        ASSERT_EQ(sprite != nullptr, c.found) << c.path;
        // Rows that expect no sprite end here; their empty kind and name are never compared.
        if (!sprite)
            continue;
        EXPECT_EQ(sprite->path, c.path);
        EXPECT_EQ(sprite->kind, c.kind) << c.path;
        EXPECT_EQ(sprite->name, c.name) << c.path;
        EXPECT_TRUE(Resources::Exists(c.path)) << c.path;
    }
    EXPECT_TRUE(capture.contains("Resource not found: FlagsOld/de"));
    EXPECT_EQ(Resources::Load<Sprite>("Flags/fr"), Resources::Load<Sprite>("Flags/fr"))
        << "the same path gives the same handle";
    EXPECT_NE(Resources::LoadTemplate("KGUI/UPGRADE/Panel"), nullptr);
    EXPECT_EQ(Resources::LoadTemplate("KGUI/UPGRADE/99"), nullptr) << "prefixes name assets only";

    // Removes the prefix registered as "Flags", though it is spelled with a slash here. Paths it
    // had already answered stop resolving, while the exact "Flags/de" is a separate entry and
    // stays.
    Resources::Unregister("Flags/");
    EXPECT_EQ(Resources::Load<Sprite>("Flags/fr"), nullptr);
    EXPECT_NE(Resources::Load<Sprite>("Flags/de"), nullptr);
    // A bare slash leaves no segment to match on; it is refused with a log line, so an unrelated
    // path such as "Portraits/3" still finds nothing.
    Resources::RegisterNamedAssetPrefix("/", "sprite");
    EXPECT_TRUE(capture.contains("Resource prefix refused"));
    EXPECT_EQ(Resources::Load<Sprite>("Portraits/3"), nullptr);
}

}  // namespace
