#pragma once
// The one place the game talks HTTP. Every operation returns a cold observable: each
// subscription sends its own request and reports once (answer then completion, or one
// error). Disposing a subscription never aborts its transfer, which runs to its end (a
// score or a registration still reaches the server); only the report is dropped.
// Transfers are moved on once per frame by the runtime; no frame waits for the network.
#include <memory>
#include <string>
#include <string_view>

#include "platform/image/Texture.h"
#include "platform/json/WebResponse.h"
#include "platform/net/HttpTransport.h"
#include "platform/rx/Rx.h"
#include "shared/SharedTypes.h"

class BackendController {
 public:
  BackendController() = delete;

  static rx::Observable<std::string> TryRegister(std::string url, std::string username, std::string daerah);
  static rx::Observable<std::string> TryLogin(std::string url, std::string username, std::string daerah);
  static rx::Observable<std::string> TryGetProfile(std::string url, std::string profileID);
  static rx::Observable<std::string> TryGetLeaderboard(std::string url, std::string playerID,
                                                       LeaderboardFilter filterType);
  // `token`: the player's sign-in token from the login answer (empty: none is sent).
  static rx::Observable<std::string> TrySendScore(std::string url, std::string playerID, GameID gameID,
                                                  std::string gameScore, std::string token = {});
  static rx::Observable<std::string> TryGetLocations(std::string url);
  static rx::Observable<std::string> TryFetchGameMaster(std::string url);
  static rx::Observable<std::string> TryFetchGameEvent(std::string url);
  static rx::Observable<std::string> TryFetchGameVersion(std::string url);
  static rx::Observable<std::string> TryFetchAds(std::string url);
  // GET of an absolute address; the body is decoded as a PNG or JPEG picture. The fetch
  // cannot be cancelled: it always reports. A failed transfer (or a status of 400 and
  // above) is an error; an answer whose bytes are no picture delivers a null texture
  // (logged), an absent picture.
  static rx::Observable<std::shared_ptr<const rt::Texture>> TryFetchImage(std::string url);

  // Decodes an answer into a new T; failures come back as a reason, never as a throw.
  template <class T>
  static rt::DecodeResult<T> DeserializeWebResponse(std::string_view text) {
    return rt::DeserializeWebResponse<T>(text);
  }

  // The answers of `source` decoded into T; an answer that does not decode becomes an
  // error ("Answer could not be decoded: ...") on the subscriber's error channel.
  template <class T>
  static rx::Observable<T> Decoded(rx::Observable<std::string> source) {
    return rx::Observable<T>([source](rx::Observer<T> o) {
      return source.Subscribe(
          [o](const std::string& text) {
            auto decoded = rt::DeserializeWebResponse<T>(text);
            if (decoded) {
              o.OnNext(decoded.Value());
            } else {
              o.OnError(rx::Error{std::string(kDecodeFailure) + decoded.Error()});
            }
          },
          [o](const rx::Error& e) { o.OnError(e); }, [o] { o.OnCompleted(); });
    });
  }
  static constexpr std::string_view kDecodeFailure = "Answer could not be decoded: ";

  // Replaces the transport for requests started from now on (tests force failures with
  // a fake one); null restores the libcurl transport. Runs on the current Engine.
  static void SetTransport(std::shared_ptr<rt::HttpTransport> transport);
  // The transport requests go through on the current Engine, made on first use.
  static rt::HttpTransport& Transport();

 private:
  static rx::Observable<std::string> TextRequest(rt::HttpRequest request);
};
