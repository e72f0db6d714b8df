// The request registry: which request types render, and refusing everything else.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/requests/all_requests.h"
#include "net/requests/request_registry.h"

namespace KorvelinGameComm {
namespace {

TEST(RequestRegistry, HasASerializerForEveryRequestClassAndNoOther) {
    const auto& registry = RequestRegistry::Instance();
    std::set<std::int32_t> renderable;
    // The probe runs past both ends of the expected range, so a type wrongly accepted just outside
    // it, such as -1 or 32, shows up in the set comparison.
    for (std::int32_t type = -2; type <= 40; ++type) {
        if (registry.CanRender(type)) {
            renderable.insert(type);
        }
    }
    std::set<std::int32_t> expected;
    // Types 0 to 31 without 12 make 31 entries, the same number the table size is checked against.
    // The size check also catches an entry outside the probed range.
    for (std::int32_t type = 0; type <= 31; ++type) {
        if (type != 12) {
            expected.insert(type);
        }
    }
    EXPECT_EQ(renderable, expected);
    EXPECT_EQ(registry.Serializers().size(), 31u);
    EXPECT_FALSE(registry.CanRender(GET_BARRIERS));
    EXPECT_FALSE(registry.CanRender(TEST_REQ));
}

TEST(RequestRegistry, RefusesMessagesWithoutARequestClass) {
    const auto& registry = RequestRegistry::Instance();
    struct Refused {
        const char* name;
        std::int32_t type;
        const char* rootKey;
    };
    const std::vector<Refused> cases = {
        {"barriers", GET_BARRIERS, "getBarriersRequest"},
        {"test", TEST_REQ, "testRequest"},
        {"unknown number", 32, "whatever"},
        {"negative number", -1, "whatever"},
        // A plain message carrying a request's number is no request: nothing to render.
        {"plain message with a request number", START_CONSTRUCTION, "startConstructionRequest"},
    };
    // Refusal is reported as an empty optional, not as an exception, so a caller has to test the
    // result before using it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KMessage message(c.type, c.rootKey);
        EXPECT_FALSE(registry.Render(message).has_value());
    }
    // A received-style message (type alone) with a request number is refused too.
    EXPECT_FALSE(registry.Render(KMessage(GET_SHOP_REQ)).has_value());
}

TEST(RequestRegistry, RendersThroughABaseReferenceByTheRequestsOwnClass) {
    // The list holds only base pointers, so the renderer has to find the concrete request from the
    // object itself. Its order must match the expected texts, which are compared by index.
    std::vector<std::unique_ptr<KMessage>> requests;
    auto harvest = std::make_unique<KProductsHarvestRequest>();
    harvest->ProductsHarvestRequest().BuildingUniqueId("farm");
    requests.push_back(std::move(harvest));
    auto gender = std::make_unique<KSetGenderRequest>();
    gender->SetGenderRequest().Gender(1);
    requests.push_back(std::move(gender));
    // A request with no fields still renders its root key, with an empty object as the body.
    requests.push_back(std::make_unique<KGetShopRequest>());

    const std::vector<std::string> expected = {
        R"({"productsHarvestRequest":{"buildingUniqueId":"farm"}})",
        R"({"setGenderRequest":{"gender":1}})",
        R"({"getShopRequest":{}})",
    };
    const auto& registry = RequestRegistry::Instance();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const KMessage& message = *requests[i];
        const auto text = registry.Render(message);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, expected[i]);
        // The table's own entry gives the same text.
        const auto entry = registry.Serializers().find(message.MESSAGETYPE);
        // The lookup is checked against end() first, because dereferencing a missing entry would
        // be undefined.
        ASSERT_NE(entry, registry.Serializers().end());
        EXPECT_EQ(entry->second(message), expected[i]);
    }
}

// Several threads make and render their own requests against the one shared registry.
TEST(RequestRegistry, IsSharedByThreadsRenderingAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    // Each thread increments only its own element and the vector is never resized, so the counters
    // need no lock. They are read after the joins.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &mismatches] {
            for (int i = 0; i < kRounds; ++i) {
                KAbortConstructionRequest request;
                // Both calls reach the same body object, so uniqueId and type end up side by side
                // in one request.
                request.AbortConstructionRequest().UniqueId("b" + std::to_string(t));
                request.AbortConstructionRequest().Type(i);
                // For thread 2 in round 7 this is
                // {"abortConstructionRequest":{"uniqueId":"b2","type":7}}. The values differ
                // between threads and rounds, so text leaking from one thread's request into
                // another's would be noticed.
                const std::string expected = R"({"abortConstructionRequest":{"uniqueId":"b)" +
                                             std::to_string(t) + R"(","type":)" +
                                             std::to_string(i) + "}}";
                // An empty optional never equals a string, so a refused request counts as a
                // mismatch too.
                if (RequestRegistry::Instance().Render(request) != expected) {
                    ++mismatches[t];
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace KorvelinGameComm
