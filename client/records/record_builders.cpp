/*
 * Turns received server messages into the client's own records, using free functions that keep no
 * state between calls. Builders given a shared pointer let their lists point into the message,
 * while those given a plain reference have no owner to share and copy what they need. A null
 * message yields a default record, or in withOpponentMap the current opponent unchanged.
 * Publishing the result is left to the caller.
 */
#include "client/records/record_builders.h"

#include <limits>

namespace records {

// With earlier 100 and later 40 the unsigned result wraps to 2^64 - 60, which the cast reads as
// -60.
std::int64_t secondsBetween(std::uint64_t earlier, std::uint64_t later) {
    // Modular subtraction read as two's complement: exact for any two times less than 2^63
    // seconds apart.
    return static_cast<std::int64_t>(later - earlier);
}

// The clamping happens while the value is still 64 bits wide, because a plain cast would wrap: a
// gap of 3,000,000,000 seconds gives 2,147,483,647 instead of a negative number.
int secondsBetweenAsInt(std::uint64_t earlier, std::uint64_t later) {
    const std::int64_t d = secondsBetween(earlier, later);
    if (d > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (d < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

// Each inner list has exactly two elements, type first and amount second, so readers may index it
// by position.
std::vector<std::vector<int>> missingResources(
    const msg::construction::KStartConstructionResponseJsonTypes::Required& required) {
    std::vector<std::vector<int>> list;
    list.reserve(required.Resources.size());
    for (const auto& material : required.Resources)
        list.push_back({material.MaterialType, material.Value});
    return list;
}

// The buildings and the four resource entries stay shared with the message, so the User remains
// valid after the caller drops its own pointer to the map.
User makeUser(const std::shared_ptr<const msg::getusermap::KGetUserMapResponse>& map) {
    User user;
    if (!map)
        return user;
    user.StartXP = map->StartXP;
    user.CurrentLvl = map->CurrentLvl;
    user.CurrentXP = map->CurrentXP;
    user.MaxXP = map->MaxXP;
    user.Gem = map->Gem;
    user.attackCost = map->AttackCost;
    user.UserGold = map->UserGold;
    user.UserWood = map->UserWood;
    user.UserStone = map->UserStone;
    user.UserIron = map->UserIron;
    user.buildings = listOf(map, map->Buildings);
    user.VictoryCups = map->VictoryCup;
    return user;
}

// Buildings keep their default empty list here, so a reader must not take that as a town without
// buildings.
User makeUser(const msg::notification::KUserDataChangedNotify& changed) {
    User user;
    user.StartXP = changed.StartXP;
    user.CurrentLvl = changed.CurrentLvl;
    user.CurrentXP = changed.CurrentXP;
    user.MaxXP = changed.MaxXP;
    user.Gem = changed.Gem;
    user.attackCost = changed.AttackCost;
    user.UserGold = changed.UserGold;
    user.UserWood = changed.UserWood;
    user.UserStone = changed.UserStone;
    user.UserIron = changed.UserIron;
    user.VictoryCups = changed.VictoryCup;
    user.CanUpgradeCapitolium = changed.CapUpgradeAvailable;
    return user;
}

// The current time goes in as the earlier one: now 1000 and end 1090 give 90.0, end 970 gives
// -30.0.
KUnderAttack makeUnderAttack(std::uint64_t attackEndTime, std::uint64_t nowSeconds) {
    return KUnderAttack{static_cast<float>(secondsBetween(nowSeconds, attackEndTime))};
}

KOpponent makeOpponent(const msg::attack::KFindOpponentResponse& found) {
    KOpponent opponent;
    opponent.i_ID = found.OpponentId;
    opponent.i_AttackCost = found.AttackCost;
    // Without this entry i_Gem stays 0 and l_resources stays empty, which reads as nothing
    // lacking.
    if (found.Required) {
        opponent.i_Gem = found.Required->Gem;
        opponent.l_resources = missingResources(*found.Required);
    }
    opponent.lobbyTime = found.LobbyEndTime;
    return opponent;
}

// Works on a copy, because the current record may already be published and must not change under
// its readers. Cost, gems, lacking resources and lobby time survive from that copy.
KOpponent withOpponentMap(const std::shared_ptr<const KOpponent>& current,
                          const std::shared_ptr<const msg::attack::KGetOpponentMapResponse>& map) {
    KOpponent opponent = current ? *current : KOpponent{};
    if (!map)
        return opponent;
    opponent.i_ID = map->OpponentData.Id;
    // A missing name becomes an empty text and replaces the name held before.
    opponent.s_Name = map->OpponentData.Name.value_or("");
    opponent.startTime = map->StartTime;
    opponent.endTime = map->EndTime;
    opponent.buildings = listOf(map, map->OpponentBuildings);
    // Both the buildings and this pointer share ownership of the whole map message, which stays in
    // memory until the last of them is released.
    opponent.data = partOf(map, map->OpponentData);
    return opponent;
}

// The three lists each hold the army message alive, so one can be passed on without the others.
KAttackUnits makeAttackUnits(const std::shared_ptr<const msg::attack::KGetArmyResponse>& army) {
    KAttackUnits units;
    if (!army)
        return units;
    units.l_armies = listOf(army, army->Armies);
    units.l_skills = listOf(army, army->Skills);
    units.l_ships = listOf(army, army->Ships);
    units.i_skillPoints = army->SkillPoint;
    return units;
}

KReportStateResponse makeReportState(
    const std::shared_ptr<const msg::attack::KReportAttackStateResponse>& report) {
    KReportStateResponse state;
    if (!report)
        return state;
    state.energy = report->Energy;
    // Copies only the pointer, so a null skill stays null and readers have to check it.
    state.skill = report->Skill;
    state.starCount = report->StarCount;
    state.progress = report->Progress;
    return state;
}

// A null notification returns the struct's defaults, including an i_cupCount of 10, not 0.
KEndAttackReport makeEndAttackReport(
    const std::shared_ptr<const msg::notification::KEndAttackNotify>& end) {
    KEndAttackReport report;
    if (!end)
        return report;
    report.i_starCount = end->StarCount;
    report.i_cupCount = end->CupCount;
    report.isWin = end->IsWin;
    report.l_destroyedUnits = listOf(end, end->DestroyedUnits);
    report.l_resources = listOf(end, end->Resources);
    return report;
}

KRankedUsers makeRankedUsers(
    const std::shared_ptr<const msg::getusermap::KGetRankedUsersResponse>& ranking) {
    KRankedUsers users;
    // A null answer leaves the default empty list in place, so screens can loop over users without
    // a null check.
    if (ranking)
        users.users = listOf(ranking, ranking->Users);
    return users;
}

KQuestData makeQuestData(
    const std::shared_ptr<const msg::getusermap::KGetListOfQuestsResponse>& quests) {
    KQuestData data;
    if (quests)
        data.l_mainQuests = listOf(quests, quests->Quests);
    return data;
}

TutorialObject makeTutorialObject(const msg::tutorial::KGetTutorialObjectResponse& step) {
    TutorialObject tobj;
    // The casts carry the message's numbers over unchanged, so the enumerators must keep matching
    // the values that are sent.
    tobj.professor = static_cast<TutorialObject::eProfessors>(step.Professor);
    tobj.arrowPlace = static_cast<TutorialObject::eArrowPlace>(step.ArrowPlace);
    tobj.s_helpText = step.HelpText.value_or("");
    tobj.nameOfButton = step.ButtonName.value_or("");
    tobj.b_canShowDragonSelector = step.CanShowCharacterSelector;
    tobj.b_showAttackOnMap = step.ShowAttackOnUserMap;
    tobj.b_showNameSelector = step.ShowNameSelector;
    tobj.currentState = step.CurrentState;
    return tobj;
}

}  // namespace records
