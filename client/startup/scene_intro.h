#pragma once
// SceneIntro: the start-up scene ("Intro"). Shows the terms agreement once, signs the player
// in with the game-services account, connects, logs in, shows the under-attack countdown when
// the player's base is being attacked, and loads "Town".
//
// The server's answers arrive on the network library's receive thread; the handlers live in a
// small hand-off object (Handoff) that only sets flags, except serverConnected, which sends the
// log-in from that thread. The per-frame step reads the flags on the main thread.
//
// Beyond the plain road: a failed connect, or no log-in answer within
// StartupSettings::serverAnswerTimeout unscaled seconds, shows the need-login dialog with its
// connection text instead of waiting forever; a resumed session (a restart after the
// under-attack countdown while the connection still stands) goes on to the account log-in once
// the resume succeeded; every subscription of the scene ends when the scene goes.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "client/records/login_records.h"
#include "client/scene/scene_base.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"

namespace engine {
class AudioSource;
class GameObject;
class Template;
class Text;
}  // namespace engine

class DialogAttack;

class SceneIntro : public SceneBase {
  public:
    static inline engine::Ref<SceneIntro> instance;

    // Scene objects (found by name under "Canvas" when left empty, see BuildIntroScene).
    engine::Ref<engine::GameObject> parent_go;
    engine::Ref<engine::Text> txt_version;
    engine::Ref<engine::GameObject> go_Agreement;
    engine::Ref<engine::GameObject> go_ProgressPanel;
    engine::Ref<engine::Text> go_LoggingText;
    engine::Ref<engine::GameObject> logo;
    engine::Ref<engine::GameObject> background;
    engine::Ref<engine::GameObject> go_dialogAttack;
    engine::Ref<engine::GameObject> go_needLoginDialog;
    engine::Ref<engine::GameObject> txt_needLoginGOOGLE;
    engine::Ref<engine::GameObject> txt_needLoginIOS;
    engine::Ref<engine::GameObject> txt_needLoginConnection;
    engine::Ref<engine::GameObject> go_GooglePlay;
    engine::Ref<engine::GameObject> go_updatePanel;
    engine::Ref<engine::GameObject> go_GoogleUpdate;
    engine::Ref<engine::GameObject> go_AppStoreUpdate;
    std::shared_ptr<engine::Template> go_commManagerPrefab;
    engine::Ref<engine::AudioSource> introMusic;

    // State (main thread).
    std::optional<KLogin> userLoginData;
    float f_timeToEnter = 0.0F;
    float fAge = 0.0F;
    engine::Ref<DialogAttack> d_Attack;

    // Flags written by the handlers (receive thread) and read by the per-frame step.
    struct Handoff {
        std::atomic<bool> isLoginFinished{false};
        std::atomic<bool> isAttackFinished{false};
        std::atomic<bool> canLoadScene{false};
        std::atomic<bool> b_isNewVersion{false};
        std::atomic<bool> connected{false};
        std::atomic<bool> connectFailed{false};
        // The result of a refused create-session answer; -1: none.
        std::atomic<std::int32_t> sessionRefused{-1};
        // A resume was started instead of a new session: log in once it succeeded.
        std::atomic<bool> loginAfterResume{false};
        std::mutex loginMutex;
        std::optional<KLogin> login;

        void serverConnected();
        void loginFinished();
        void NewVersionAvailable();
        void AttackFinishedNotify();
        void ReconnectDone();
        void ReconnectFailed();
        void SessionRefused(std::int32_t result);
        void sendLogin();
    };
    const std::shared_ptr<Handoff> handoff = std::make_shared<Handoff>();

    bool isLoginFinished() const { return handoff->isLoginFinished; }
    bool canLoadScene() const { return handoff->canLoadScene; }
    bool isNewVersion() const { return handoff->b_isNewVersion; }

    // Button handlers.
    void AcceptedAgreement();
    void PrivacyPolicy();
    void TermsAndService();
    void LoginPressed();
    void UpdateGooglePlay();
    void UpdateAppstpre();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void findObjects();
    void setStatus(const char* text);
    void StartAfterContract();
    void startCountryLookup();
    void buildLogin(const std::string& id, const std::string& name);
    void signInFailed();
    void connectFailed(const std::string& why);
    engine::Routine agreementRoutine();
    engine::Routine signInRoutine();
    engine::Routine connectRoutine();
    engine::Routine dialogRoutine();

    void subscribeConnected();
    void subscribeLoginFinished();
    void subscribeReconnectDone();
    void subscribeAttackFinished();

    // The scene's subscriptions, one slot per handler: a handler is subscribed at most once
    // while its slot is live, and every slot ends in OnDestroy.
    struct Subscriptions {
        engine::Connection connected;
        engine::Connection loginFinished;
        engine::Connection newVersion;
        engine::Connection reconnectDone;
        engine::Connection reconnectFailed;
        engine::Connection sessionRefused;
        engine::Connection attackFinished;
    };
    Subscriptions subscriptions_;
    bool updateShown_ = false;
    // Unscaled seconds left for the server's answer while waiting for it.
    bool waitingForServer_ = false;
    float serverWait_ = 0.0F;
};

// Builds the objects of the "Intro" scene (the engine's builder for it).
void BuildIntroScene();
