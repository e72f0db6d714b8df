/*
 * Swaps the shop categories for the shared empty list, so readers still holding the old list keep
 * it intact.
 */
#include "client/player/kshop_data.h"

void KShopData::resetData() {
    fs_categories.set(emptyList<Category>());
}
