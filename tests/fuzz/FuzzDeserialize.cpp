// Feeds arbitrary bytes to the decoder of every answer record. Besides not
// crashing, whatever decodes must survive a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/json/WebResponse.h"
#include "server/protocol/HostingData.h"
#include "server/protocol/ZUPResponses.h"

namespace {

template <class T>
void Check(std::string_view text) {
  rt::DecodeResult<T> first = rt::DeserializeWebResponse<T>(text);
  if (!first) {
    if (first.Error().empty()) std::abort();  // a failure must say why
    return;
  }
  const rt::DecodeResult<T> second = rt::DeserializeWebResponse<T>(rt::SerializeWebResponse(first.Value()));
  if (!second || !(second.Value() == first.Value())) std::abort();
}

template <class... T>
void CheckAll(std::string_view text) {
  (Check<T>(text), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckAll<ZUPRegisterResponse, ZUPScoreResponse, ZUPLoginResponse, ZUPProfileResponse, ZUPLeaderboardResponse,
           ZUPResponseLocation, ZUPResponseGameEvent, ZUPVersionResponse, ZUPAdsResponse, HostingData>(text);
  return 0;
}
