#pragma once
// Every answer record of the game server.
#include "server/protocol/ZUPAdsResponse.h"
#include "server/protocol/ZUPLeaderboardResponse.h"
#include "server/protocol/ZUPLoginResponse.h"
#include "server/protocol/ZUPProfileResponse.h"
#include "server/protocol/ZUPResponseEnvelope.h"
#include "server/protocol/ZUPResponseGameEvent.h"
#include "server/protocol/ZUPResponseLocation.h"
#include "server/protocol/ZUPVersionResponse.h"
