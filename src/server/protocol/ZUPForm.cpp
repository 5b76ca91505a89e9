/*
 * Builds each request's field list in the order written, passing enumerations through their
 * wire-text helpers first. The score arrives as text, which ScoreText can make from a number.
 */
#include "server/protocol/ZUPForm.h"

namespace ZUPForm {

namespace {
// Both views are copied into strings, so a form may outlive the caller's text.
rt::FormField F(std::string_view name, std::string_view value) { return {std::string(name), std::string(value)}; }
}  // namespace

rt::HttpForm Register(std::string_view t_name, std::string_view t_prov) {
  return {F("t_name", t_name), F("t_prov", t_prov), F("t_tnc", "1")};
}

rt::HttpForm Login(std::string_view t_name, std::string_view t_prov) {
  return {F("t_name", t_name), F("t_prov", t_prov)};
}

rt::HttpForm Profile(std::string_view t_id_player) { return {F("t_id_player", t_id_player)}; }

rt::HttpForm Leaderboard(std::string_view id_player, LeaderboardFilter filter) {
  return {F("id_player", id_player), F("filter", LeaderboardFilterWireText(filter))};
}

rt::HttpForm Score(std::string_view id_player, GameID id_game, std::string_view score, std::string_view token) {
  rt::HttpForm form{F("id_player", id_player), F("id_game", GameIDWireText(id_game)), F("score", score)};
  // An empty token adds no field at all: the form then ends after score, with three fields instead
  // of four.
  if (!token.empty()) form.push_back(F("token", token));
  return form;
}

std::string ScoreText(std::int32_t score) { return std::to_string(score); }

}  // namespace ZUPForm
