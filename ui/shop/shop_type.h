#pragma once
// ShopType: what the building shop shows. Normal is the shop of the server's categories; House
// slides the panel in without tabs, tiles or the dim background.
enum ShopType : int {
    Normal = 0,
    House = 2,
};
