/*
 * Runs a refill countdown and a set of date-time trials whose results go to the log. The countdown
 * keeps only its start time; the time left is computed from the current clock whenever the label
 * is updated. Saving and loading go through the settings store as text, and the running timer is
 * separate from what is stored until one of the energy data methods is called.
 */
#include "economy/energy/ExampleTime.h"

#include <cmath>
#include <cstdio>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/store/SettingsStore.h"

using namespace std::chrono;

namespace {
rt::SettingsStore* Settings() {
  // Logs when there is no store and returns null, so callers test the result before use.
  auto* store = rt::Engine::Get().GetService<rt::SettingsStore>();
  if (!store) rt::Log::Warning("[ExampleTime] no settings store");
  return store;
}
}  // namespace

EnergySystem::DateTime EnergySystem::EarliestTime() { return local_days{year{1} / January / 1}; }

std::optional<EnergySystem::DateTime> EnergySystem::RecoveryStartTime() const {
  // The earliest date doubles as the "not set" mark.
  if (_recoveryStartTime == EarliestTime()) return std::nullopt;
  return _recoveryStartTime;
}

std::string EnergySystem::CheckRemainingTime() const {
  auto now = DailyTimeSystem::GetCurrentTime();
  // With 3600 seconds and a start 605 seconds ago, 2995 are left, shown as "49:55". An unset start
  // lies so far back that the result is negative and the text empty.
  auto left = seconds(std::llround(recoveryTime)) - (now - _recoveryStartTime);
  if (left <= seconds::zero()) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", (long long)(left.count() / 60 % 60), (long long)(left.count() % 60));
  return buf;
}

void ExampleTime::Update() {
  if (auto* label = timerText.get()) label->text = energySystem.CheckRemainingTime();
}

void ExampleTime::SaveTime() {
  auto now = DailyTimeSystem::FormatTime(DailyTimeSystem::GetCurrentTime());
  rt::Log::Info(now);
  if (auto* store = Settings()) store->Set(kSaveTimeKey, now);
}

void ExampleTime::GetSavedTime() {
  if (auto* store = Settings()) rt::Log::Info(store->Get(kSaveTimeKey));
}

void ExampleTime::ParseTime() {
  auto* store = Settings();
  if (!store) return;
  // Parsing and formatting again should give back the stored text, which makes this a round-trip
  // check.
  auto text = store->Get(kSaveTimeKey);
  if (auto t = DailyTimeSystem::ParseTime(text))
    rt::Log::Info(DailyTimeSystem::FormatTime(*t));
  else
    rt::Log::Warning("[ExampleTime] not a date and time: '" + text + "'");
}

void ExampleTime::CompareTimeNow() {
  auto* store = Settings();
  if (!store) return;
  auto now = DailyTimeSystem::GetCurrentTime();
  auto text = store->Get(kSaveTimeKey);
  rt::Log::Info("TIME NOW " + DailyTimeSystem::FormatTime(now));
  rt::Log::Info("SAVED TIME " + text);
  auto saved = DailyTimeSystem::ParseTime(text);
  if (!saved) {
    rt::Log::Warning("[ExampleTime] not a date and time: '" + text + "'");
    return;
  }
  // The cast cuts toward zero: 47 hours since the saved time logs 1, and a saved time 30 hours
  // ahead logs -1.
  rt::Log::Info(std::to_string(duration_cast<days>(DailyTimeSystem::CompareTime(now, *saved)).count()));
}

// Restarts the countdown in memory only; SaveEnergyData has to be called to keep the new start.
void ExampleTime::UpdateTimer() { energySystem.InitEnergyRefillTimer(DailyTimeSystem::GetCurrentTime()); }

void ExampleTime::ResetSaveData() {
  // Not limited to this panel's two keys. The countdown in memory goes on unchanged.
  if (auto* store = Settings()) store->DeleteAll();
}

void ExampleTime::LoadEnergyData() {
  auto* store = Settings();
  if (!store) return;
  // With nothing stored the current time is used, so the countdown starts from its full length;
  // text that cannot be parsed leaves the present start alone.
  auto text = store->Get(kEnergyTimeKey, DailyTimeSystem::FormatTime(DailyTimeSystem::GetCurrentTime()));
  if (auto start = DailyTimeSystem::ParseTime(text))
    energySystem.InitEnergyRefillTimer(*start);
  else
    rt::Log::Warning("[ExampleTime] not a date and time: '" + text + "'");
  rt::Log::Info("LOAD ENERGY DATA");
  rt::Log::Info(text);
}

void ExampleTime::SaveEnergyData() {
  // An unset start is written as "0001-01-01 00:00:00" and loads back as the same mark, so it
  // still counts as unset.
  auto start = energySystem.RecoveryStartTime().value_or(EnergySystem::EarliestTime());
  auto text = DailyTimeSystem::FormatTime(start);
  if (auto* store = Settings()) store->Set(kEnergyTimeKey, text);
  rt::Log::Info("SAVE ENERGY DATA");
  rt::Log::Info(text);
}
