#pragma once
// Every received message of the town side.
#include "net/messages/town/building_info_response.h"
#include "net/messages/town/change_position_response.h"
#include "net/messages/town/construction_responses.h"
#include "net/messages/town/database_responses.h"
#include "net/messages/town/login_response.h"
#include "net/messages/town/quest_responses.h"
#include "net/messages/town/ranked_users_response.h"
#include "net/messages/town/shop_response.h"
#include "net/messages/town/town_notifications.h"
#include "net/messages/town/tutorial_responses.h"
#include "net/messages/town/user_map_response.h"
