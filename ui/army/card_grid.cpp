/*
 * Lays out cards in rows under a content rectangle and leaves what each card shows to the caller's
 * setup callback. Build keeps no state between calls: it clears the existing children and starts
 * again from the count.
 */
#include "ui/army/card_grid.h"

#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"

namespace cardgrid {

// Rounds up: 4 cards give (4 + 3) / 4 = 1 row and 5 give 8 / 4 = 2. Zero or a negative count gives
// 0.
int Rows(int count) {
    return count <= 0 ? 0 : (count + kCardsPerRow - 1) / kCardsPerRow;
}

int Build(engine::RectTransform* content, const std::shared_ptr<engine::Template>& rowTemplate,
          const std::shared_ptr<engine::Template>& cardTemplate, int count,
          const std::function<void(int, engine::GameObject&)>& setup) {
    if (!content)
        return 0;
    // Children already marked destroyed are passed over, so none is destroyed twice.
    for (engine::Transform* child : content->children())
        if (!child->isDestroyed())
            engine::Object::Destroy(child->gameObject());
    content->setSizeDelta({content->sizeDelta().x, 0.0f});
    const int rows = Rows(count);
    content->setSizeDelta({content->sizeDelta().x, kCardSize * static_cast<float>(rows)});
    // Runs on across the rows: with 6 cards, row 0 takes indices 0 to 3 and row 1 takes 4 and 5.
    int next = 0;
    for (int r = 0; r < rows; ++r) {
        engine::GameObject* row = engine::Object::Instantiate(rowTemplate, content);
        if (!row) {
            engine::Log::warning("card grid: no row template");
            return r;
        }
        if (engine::RectTransform* rt = engine::GetRectTransform(row)) {
            rt->setSizeDelta({content->width(), kCardSize});
            rt->setPivot({0.0f, 1.0f});
        }
        row->transform()->setLocalScale(glm::vec3(1.0f));
        for (int c = 0; c < kCardsPerRow && next < count; ++c, ++next) {
            engine::GameObject* card = engine::Object::Instantiate(cardTemplate, row->transform());
            if (!card) {
                engine::Log::warning("card grid: no card template");
                // The loop still advances next, so the failed index is skipped and later cards
                // keep their own objects.
                continue;
            }
            if (engine::RectTransform* rt = engine::GetRectTransform(card))
                rt->setSizeDelta({kCardSize, kCardSize});
            card->transform()->setLocalScale(glm::vec3(1.0f));
            setup(next, *card);
        }
    }
    return rows;
}

}  // namespace cardgrid
