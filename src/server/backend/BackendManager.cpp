/*
 * Runs server operations by hand with the values in the component's fields and logs the answers.
 * The constructor offers the operations under their names. Login stores the player id and token;
 * GetProfile, GetLeaderboard and SendScore read that id, so a login or an id set by hand has to
 * come first. Subscriptions are tied to the component through AddTo, because the login handler
 * writes to its fields.
 */
#include "server/backend/BackendManager.h"

#include "platform/runtime/Log.h"
#include "server/backend/BackendController.h"
#include "server/protocol/ProtocolEnums.h"
#include "server/protocol/ServerPaths.h"
#include "server/protocol/ZUPForm.h"
#include "server/protocol/ZUPResponses.h"

namespace {
std::string Address(const std::string& base, const std::string& path) { return ZUPPaths::RequestAddress(base, path); }
}  // namespace

BackendManager::BackendManager() : hostURI(ZUPPaths::DefaultHost) {
  // The operations read the fields when they are run, not here, so a changed address or id counts
  // from the next run.
  OfferOperation("Register", [this] { Register(); });
  OfferOperation("Login", [this] { Login(); });
  OfferOperation("GetProfile", [this] { GetProfile(); });
  OfferOperation("GetLeaderboard", [this] { GetLeaderboard(); });
  OfferOperation("SendScore", [this] { SendScore(); });
  OfferOperation("GetGameMaster", [this] { GetGameMaster(); });
}

// Answers that do not decode are logged as such instead of being read.
void BackendManager::Register() {
  BackendController::TryRegister(Address(hostURI, registerURI), register_Username, register_Daerah)
      .Subscribe([](const std::string& text) {
        // Logged before decoding, so the raw answer is visible even when it cannot be decoded.
        rt::Log::Info(text);
        auto r = BackendController::DeserializeWebResponse<ZUPRegisterResponse>(text);
        rt::Log::Info(r && IsSuccessStatus(r->status) ? "Register Success" : "Register Failed");
      })
      .AddTo(*this);
}

void BackendManager::Login() {
  BackendController::TryLogin(Address(hostURI, loginURI), login_Username, login_Daerah)
      .Subscribe([this](const std::string& text) {
        auto r = BackendController::DeserializeWebResponse<ZUPLoginResponse>(text);
        // All three tests are needed: an undecoded answer has no status to read, and front() must
        // not be called on an empty list. When one fails, the id and token of an earlier login
        // stay in place.
        if (r && IsSuccessStatus(r->status) && !r->data.empty()) {
          profileID = r->data.front().id_player;
          // An answer without a token clears the old one, so scores for this player are not sent
          // with the token of a previous login.
          profileToken = r->data.front().token.value_or("");
          rt::Log::Info("Login Success");
        } else {
          rt::Log::Info("Login Failed");
        }
      })
      .AddTo(*this);
}

void BackendManager::GetProfile() {
  BackendController::TryGetProfile(Address(hostURI, profileURI), profileID)
      .Subscribe([](const std::string& text) {
        auto r = BackendController::DeserializeWebResponse<ZUPProfileResponse>(text);
        if (!r) {
          rt::Log::Info("Profile answer could not be decoded: " + r.Error());
        } else if (r->data) {
          const auto& d = *r->data;
          // Profile and rank may each be absent. A blank line is logged in their place, so name,
          // id and rank keep their order in the log.
          rt::Log::Info(d.profile ? d.profile->name : std::string());
          rt::Log::Info(d.profile ? d.profile->id_player : std::string());
          rt::Log::Info(d.my_rank ? d.my_rank->ranking : std::string());
        }
        rt::Log::Info(text);
      })
      .AddTo(*this);
}

void BackendManager::GetLeaderboard() {
  BackendController::TryGetLeaderboard(Address(hostURI, leaderboardURI), profileID, filter)
      .Subscribe([](const std::string& text) {
        auto r = BackendController::DeserializeWebResponse<ZUPLeaderboardResponse>(text);
        if (!r) {
          rt::Log::Info("Leaderboard answer could not be decoded: " + r.Error());
        } else {
          // Each entry takes three log lines, so 10 entries give 30 lines before the raw text.
          for (const auto& e : r->data) {
            rt::Log::Info(e.ranking);
            rt::Log::Info(e.score);
            rt::Log::Info(e.name);
          }
        }
        rt::Log::Info(text);
      })
      .AddTo(*this);
}

void BackendManager::SendScore() {
  rt::Log::Info("Send profile " + profileID);
  rt::Log::Info("Send gameID " + GameIDWireText(gameID));
  rt::Log::Info("Send score " + ZUPForm::ScoreText(gameScore));
  // The id, score and token are copied into the request now, so a login that finishes later does
  // not alter a score already sent. The score goes through the same ScoreText as the log line
  // above, so the log shows the text that is sent.
  BackendController::TrySendScore(Address(hostURI, scoreURI), profileID, gameID, ZUPForm::ScoreText(gameScore), profileToken)
      .Subscribe([](const std::string& text) {
        rt::Log::Info(text);
        auto r = BackendController::DeserializeWebResponse<ZUPScoreResponse>(text);
        // The status is logged as received, and is blank when the answer did not decode.
        rt::Log::Info("Score Send : " + (r ? r->status : std::string()));
      })
      .AddTo(*this);
}

void BackendManager::GetGameMaster() {
  BackendController::TryFetchGameMaster(Address(hostURI, gameMasterURI))
      .Subscribe([](const std::string& text) { rt::Log::Info(text); })
      .AddTo(*this);
}
