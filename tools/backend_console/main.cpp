// Developer console for the game server: fires one server operation through the game's own
// request runner and prints what the runner logs.
//   glintmask-console --host http://127.0.0.1:8642/api/ login Pemain1 "Jawa Barat"
#include <chrono>
#include <iostream>
#include <thread>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/runtime/HeadlessDriver.h"
#include "platform/runtime/Log.h"
#include "server/backend/BackendManager.h"

// Exits with 0 when new log lines arrive after sending or help was asked for, 1 when the timeout
// passes first, and 2 for bad arguments. A 0 means that something was logged, not that the server
// accepted the request.
int main(int argc, char** argv) {
  CLI::App app{"glintmask-console: send one request to the game server and print the answer", "glintmask-console"};
  std::string host = "http://127.0.0.1:8642/api/";
  double timeout = 10;
  app.add_option("--host", host, "Base address of the server's API (ends with /)")->capture_default_str();
  app.add_option("--timeout", timeout, "Seconds to wait for the answer")->check(CLI::PositiveNumber);
  app.require_subcommand(1);
  // Lets --host and --timeout stand after the subcommand as well as before it.
  app.fallthrough();
  // Shared by the subcommands, which works because exactly one is required. Each one's expected
  // count ensures that the at() calls below find their values.
  std::vector<std::string> args;
  auto* reg = app.add_subcommand("register", "Register NAME PROVINCE");
  reg->add_option("args", args)->expected(2)->required();
  auto* login = app.add_subcommand("login", "Log in NAME PROVINCE");
  login->add_option("args", args)->expected(2)->required();
  auto* profile = app.add_subcommand("profile", "Profile of PLAYER_ID");
  profile->add_option("args", args)->expected(1)->required();
  auto* board = app.add_subcommand("leaderboard", "Leaderboard for PLAYER_ID FILTER (monthly, all, event)");
  board->add_option("args", args)->expected(2)->required();
  auto* score = app.add_subcommand("score", "Send PLAYER_ID GAME_ID SCORE");
  score->add_option("args", args)->expected(3)->required();
  auto* games = app.add_subcommand("games", "The game master list");
  try {
    // CallForHelp is itself a ParseError, so its handler has to come first; otherwise --help would
    // print an error and exit with 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "glintmask-console: " << e.what() << " (see --help)\n";
    return 2;
  }

  rt::Engine engine;
  rt::HeadlessDriver driver(engine);
  // The scene is empty and only gives the BackendManager an object to live on. Keep the order of
  // register, load, step and look up, because the scene found by name is used at once.
  engine.scenes().Register("Console", [](rt::Scene&) {});
  engine.scenes().LoadScene("Console");
  driver.Step();
  auto& console = engine.scenes().GetSceneByName("Console")->CreateObject("BackendManager").AddComponent<BackendManager>();
  console.hostURI = host;
  console.loginURI = "login/login_post";
  console.profileURI = "get_profile/profile";
  // Drops lines logged during start-up, so that what is printed and counted below belongs to the
  // request.
  rt::Log::Clear();
  try {
    if (reg->parsed()) {
      console.register_Username = args.at(0);
      console.register_Daerah = args.at(1);
      console.Register();
    } else if (login->parsed()) {
      console.login_Username = args.at(0);
      console.login_Daerah = args.at(1);
      console.Login();
    } else if (profile->parsed()) {
      console.profileID = args.at(0);
      console.GetProfile();
    } else if (board->parsed()) {
      console.profileID = args.at(0);
      const std::string& f = args.at(1);
      // An unknown word throws before anything is sent, and the handler below turns it into exit
      // code 2.
      if (f == "monthly") console.filter = LeaderboardFilter::Monthly;
      else if (f == "all") console.filter = LeaderboardFilter::All;
      else if (f == "event") console.filter = LeaderboardFilter::Event;
      else throw std::invalid_argument("filter must be monthly, all or event");
      console.GetLeaderboard();
    } else if (score->parsed()) {
      console.profileID = args.at(0);
      // The game is given by number, not by name. Text that is no number, or one too large for
      // int, makes stoi throw and ends in the same handler.
      console.gameID = static_cast<GameID>(std::stoi(args.at(1)));
      console.gameScore = std::stoi(args.at(2));
      console.SendScore();
    } else if (games->parsed()) {
      console.GetGameMaster();
    }
  } catch (const std::exception& e) {
    std::cerr << "glintmask-console: bad argument: " << e.what() << "\n";
    return 2;
  }
  // Request lines are logged while sending; the answer's lines arrive together later. A
  // failed transfer logs nothing, so the console gives up at the timeout.
  auto lines = rt::Log::Lines();
  for (auto& l : lines) std::cout << l.text << "\n";
  // Marks where the answer starts: with 2 lines logged while sending, a third line ends the wait
  // and printing resumes at index 2.
  std::size_t sent = lines.size();
  // Frames are paced in wall time: the answer takes real time, however fast frames are.
  bool answered = false;
  // A steady clock keeps the wait right if the system time is changed, and the double duration
  // allows timeouts such as 0.5 s.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  // The log is checked before the clock, so an answer that arrives during the last step still
  // counts.
  while (!(answered = rt::Log::Lines().size() > sent) && std::chrono::steady_clock::now() < deadline) {
    driver.Step();
    // Yields the processor between frames instead of spinning until the answer comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  lines = rt::Log::Lines();
  for (std::size_t i = sent; i < lines.size(); ++i) std::cout << lines[i].text << "\n";
  if (!answered) std::cerr << "glintmask-console: no answer within " << timeout << " s\n";
  return answered ? 0 : 1;
}
