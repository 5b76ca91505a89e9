-- wrk script for the game server: POSTs a form to the path given by GM_KIND, with a random player
-- among GM_PLAYERS; kind "get" GETs GM_PATH instead (the board page's JSON, the metrics).
-- GM_PIPELINE requests are sent at a time on each connection (HTTP/1.1 pipelining, default 1),
-- which makes the load cheaper to generate. Prints one line "RESULT kind rps p50_us p99_us errors"
-- when done (with pipelining, the latency is that of one send, all its requests).
local kind = os.getenv("GM_KIND") or "leaderboard"
local players = tonumber(os.getenv("GM_PLAYERS") or "1000")
local pipeline = tonumber(os.getenv("GM_PIPELINE") or "1")
local threads = {}
local counter = 0

function setup(thread)
  counter = counter + 1
  thread:set("id", counter)
  table.insert(threads, thread)
end

function init(args)
  math.randomseed(os.time() * 1000 + id)
  wrk.method = "POST"
  wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
end

local function one()
  local p = math.random(1, players)
  if kind == "leaderboard" then
    return wrk.format(nil, "/api/get_leaderboard/highscore", nil, "id_player=" .. p .. "&filter=all")
  elseif kind == "monthly" then
    return wrk.format(nil, "/api/get_leaderboard/highscore", nil, "id_player=" .. p .. "&filter=monthly")
  elseif kind == "rank" then
    return wrk.format(nil, "/api/get_profile/profile", nil, "t_id_player=" .. p)
  elseif kind == "get" then
    return wrk.format("GET", os.getenv("GM_PATH") or "/board.json")
  else
    local game = math.random(12, 17)
    return wrk.format(nil, "/api/post_score/submit", nil,
      "id_player=" .. p .. "&id_game=" .. game .. "&score=" .. math.random(0, 100000))
  end
end

request = function()
  if pipeline <= 1 then return one() end
  local batch = {}
  for i = 1, pipeline do batch[i] = one() end
  return table.concat(batch)
end

function done(summary, latency, requests)
  local errors = summary.errors.connect + summary.errors.read + summary.errors.write +
                 summary.errors.status + summary.errors.timeout
  io.write(string.format("RESULT %s %.0f %d %d %d\n", kind, summary.requests / (summary.duration / 1e6),
    latency:percentile(50), latency:percentile(99), errors))
end
