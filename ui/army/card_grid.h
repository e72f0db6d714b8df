#pragma once
// The card grids of the army, skill and ship lists: the rows under the list's content are
// destroyed and the content's height set to 0, then one row (content width x 339, pivot (0, 1))
// per four cards is made and the content grows by 339 per row; each card is 339 x 339 and is
// handed to `setup` with the index of the object it shows. Returns the number of rows.
// Main thread.
#include <functional>
#include <memory>

namespace engine {
class GameObject;
class RectTransform;
class Template;
}  // namespace engine

namespace cardgrid {

inline constexpr float kCardSize = 339.0f;
inline constexpr int kCardsPerRow = 4;

int Rows(int count);
int Build(engine::RectTransform* content, const std::shared_ptr<engine::Template>& rowTemplate,
          const std::shared_ptr<engine::Template>& cardTemplate, int count,
          const std::function<void(int index, engine::GameObject& card)>& setup);

}  // namespace cardgrid
