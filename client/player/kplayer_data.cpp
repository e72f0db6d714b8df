/*
 * Keeps the player's static state in step with the settings store: loading fills the mail,
 * password and agreement fields, saving writes back only the agreement flag, and logging out wipes
 * the store. The overloads without a parameter use the PlayerPrefs store.
 */
#include "client/player/kplayer_data.h"

#include "client/player/password_protection.h"
#include "engine/log.h"
#include "engine/settings/player_prefs.h"
#include "engine/settings/settings_store.h"

bool KPlayerData::loadData() {
    return loadData(engine::PlayerPrefs::store());
}

void KPlayerData::saveData() {
    saveData(engine::PlayerPrefs::store());
}

void KPlayerData::deleteUser() {
    deleteUser(engine::PlayerPrefs::store());
}

bool KPlayerData::loadData(engine::SettingsStore& store) {
    // A missing key reads as 1, so the first call stores 0 and stops, and the next one goes on to
    // read the data.
    if (store.GetInt(kKeyIsGuest, 1) == 1) {
        store.SetInt(kKeyIsGuest, 0);
        return false;
    }
    s_Mail.set(store.GetString(kKeyMail, ""));
    std::string password;
    // The codec has to be installed before GetSecret can turn the stored form back; if that fails,
    // the password stays empty.
    if (store.HasKey(kKeyPassword) && installPasswordCodec(store)) {
        password = store.GetSecret(kKeyPassword, "");
        if (password.empty() && !store.GetString(kKeyPassword, "").empty())
            engine::Log::warning("Stored password could not be read; treated as absent");
    }
    s_Password.set(std::move(password));
    i_AgreementAccepted.store(store.GetInt(kKeyAgreement, 1));
    return true;
}

void KPlayerData::saveData(engine::SettingsStore& store) {
    store.SetInt(kKeyAgreement, i_AgreementAccepted.load());
    if (!store.Save())
        engine::Log::error("Player data could not be written");
}

void KPlayerData::deleteUser(engine::SettingsStore& store) {
    resetData();
    // This removes ISGUEST too, so the next loadData takes the first-run path. In the PlayerPrefs
    // store the BESetting keys go as well.
    store.DeleteAll();
    if (!store.Save())
        engine::Log::error("Stored settings could not be cleared");
}

void KPlayerData::resetData() {
    fu_buildings.set(emptyList<UserMapBuilding>());
}

void KPlayerData::resetForTests() {
    // These values repeat the initialisers in the class, so a changed start value must be changed
    // in both places.
    appVersion = 90;
    s_NickName.set({});
    resources.set(KPlayerResources{});
    b_canUpgradeCapitolium = false;
    fu_buildings.reset();
    b_isInLoad = false;
    s_SelectedBuildingID.set({});
    fb_default.reset();
    fb_upgrade.reset();
    i_uidialoginfoProduction = 0;
    i_uidialoginfoProductionValue = 0;
    fa_objects.reset();
    fa_default.reset();
    fa_upgrade.reset();
    fa_shipObject.reset();
    l_faArmyList.reset();
    i_CurrentlySelectedCount = 0;
    i_CurrentlySelectedCountMax = 0;
    b_needTutorial = false;
    i_currentTutorialState = 0;
    b_canTapTutorial = true;
    b_isAppStart = true;
    currentDragon = -1;
    isNotch = false;
    isTestUser = false;
    isReconnect = false;
    viewID = 0;
    currentOpponent.reset();
    i_questFinishedCount = 0;
    s_Mail.set({});
    s_Password.set({});
    s_CountryID.set({});
    s_CurrentDBV = 0;
    i_AgreementAccepted = 1;
}
