#pragma once
// The row templates the dialogs built in code use: registered on first use under their paths,
// unless a template is registered there already (a scene may bring its own).
//   "Prefabs/UI/PriceRow"     KShopPrice with "Icon" (image) and "Price" (text); the resource
//                             sprites "Icons/UI/Gold", "Icons/UI/Wood", "Icons/UI/Stone",
//                             "Icons/UI/Iron" when registered
//   "Prefabs/UI/ProgressRow"  KProgress with "Icon", "Name", "Current", "Next"
//   "Prefabs/UI/UnlockRow"    KUnlock with "Icon" and "Value"
#include <memory>

namespace engine {
class Template;
}

namespace dialogrows {
std::shared_ptr<engine::Template> PriceRowTemplate();
std::shared_ptr<engine::Template> ProgressRowTemplate();
std::shared_ptr<engine::Template> UnlockRowTemplate();
}  // namespace dialogrows
