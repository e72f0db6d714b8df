#pragma once
// Every request class of the catalogue, and the request numbers.
#include "net/requests/attack_requests.h"
#include "net/requests/attacker_requests.h"
#include "net/requests/construction_requests.h"
#include "net/requests/database_requests.h"
#include "net/requests/login_requests.h"
#include "net/requests/request_message_types.h"
#include "net/requests/shop_requests.h"
#include "net/requests/tutorial_requests.h"
#include "net/requests/user_map_requests.h"
