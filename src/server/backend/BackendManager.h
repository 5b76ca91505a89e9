#pragma once
// Developer console: fires each server operation by hand at `hostURI` and writes what
// comes back to the log. Only answers are handled; errors are not.
#include <cstdint>
#include <string>

#include "platform/runtime/Component.h"
#include "shared/SharedTypes.h"

class BackendManager : public rt::Component {
 public:
  std::string hostURI;
  std::string registerURI{"register/register_post"};
  std::string loginURI{"dummyURI"};
  std::string profileURI{"dummyURI"};
  std::string leaderboardURI{"get_leaderboard/highscore"};
  std::string scoreURI{"post_score/submit"};
  std::string gameMasterURI{"Get_master_game/Get_MasterGame"};

  std::string register_Username;
  std::string register_Daerah;
  std::string login_Username;
  std::string login_Daerah;
  std::string profileID;
  std::string profileToken;  // sign-in token of the last login, sent with scores
  LeaderboardFilter filter = LeaderboardFilter::Monthly;
  GameID gameID = GameID::KuraKura;
  std::int32_t gameScore = 0;

  BackendManager();

  void Register();
  void Login();
  void GetProfile();
  void GetLeaderboard();
  void SendScore();
  void GetGameMaster();
};
