/*
 * Checks the in-memory transport that answers requests from a script, without a network. Answers
 * are queued per address, given by hand to a waiting request, or taken from a default. Whatever
 * their source, they reach the callback only from Poll, as with a real transport. Requests stay on
 * record after they are answered or cancelled, so tests can inspect them later.
 */
#include "platform/net/FakeHttpTransport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rt::FakeHttpTransport;
using rt::HttpResponse;

// The callback captures `this`, so a recorder must stay in place and outlive the requests that use
// it.
struct Recorder {
  std::vector<HttpResponse> got;
  rt::HttpCallback Callback() {
    return [this](HttpResponse r) { got.push_back(std::move(r)); };
  }
};

TEST(FakeHttpTransport, ScriptedAnswersGoOutInOrderPerAddress) {
  FakeHttpTransport net;
  // Three answers for one address are used up one per request, in the order scripted. A single
  // Poll then delivers all three.
  net.Script("http://s/api/a", FakeHttpTransport::Answer::Ok("first"));
  net.Script("http://s/api/a", FakeHttpTransport::Answer::Status(404, "gone"));
  net.Script("http://s/api/a", FakeHttpTransport::Answer::Failure("Couldn't connect to server"));
  Recorder rec;
  const auto h1 = net.Get("http://s/api/a", rec.Callback());
  const auto h2 = net.Get("http://s/api/a", rec.Callback());
  const auto h3 = net.Get("http://s/api/a", rec.Callback());
  EXPECT_TRUE(rec.got.empty());  // never from inside Start
  EXPECT_EQ(net.Poll(), 3u);
  ASSERT_EQ(rec.got.size(), 3u);
  EXPECT_EQ(rec.got[0].handle, h1);
  EXPECT_EQ(rec.got[0].body, "first");
  EXPECT_TRUE(rec.got[0].Succeeded());
  EXPECT_EQ(rec.got[1].handle, h2);
  EXPECT_EQ(rec.got[1].statusCode, 404);
  // The status error has the same form as the curl transport's, so code under test sees the same
  // text from both.
  EXPECT_EQ(rec.got[1].error, "HTTP/1.1 404 Not Found");
  EXPECT_EQ(rec.got[2].handle, h3);
  EXPECT_EQ(rec.got[2].statusCode, 0);
  EXPECT_EQ(rec.got[2].error, "Couldn't connect to server");
  EXPECT_EQ(net.Poll(), 0u);
  EXPECT_EQ(net.CountTo("http://s/api/a"), 3u);
}

TEST(FakeHttpTransport, UnscriptedRequestsWaitUnlessThereIsADefault) {
  FakeHttpTransport net;
  Recorder rec;
  const auto waiting = net.Get("http://s/x", rec.Callback());
  EXPECT_EQ(net.Poll(), 0u);
  EXPECT_EQ(net.PendingCount(), 1u);
  // The 2 is a delay counted in polls: two polls deliver nothing and the third does. A request can
  // be answered once, so the second Respond returns false and its body is dropped.
  EXPECT_TRUE(net.Respond(waiting, FakeHttpTransport::Answer::Ok("late", 2)));
  EXPECT_FALSE(net.Respond(waiting, FakeHttpTransport::Answer::Ok("twice")));
  EXPECT_EQ(net.Poll(), 0u);
  EXPECT_EQ(net.Poll(), 0u);
  EXPECT_EQ(net.Poll(), 1u);
  ASSERT_EQ(rec.got.size(), 1u);
  EXPECT_EQ(rec.got[0].body, "late");

  net.SetDefaultAnswer(FakeHttpTransport::Answer::Status(500));
  net.Get("http://s/y", rec.Callback());
  net.Poll();
  ASSERT_EQ(rec.got.size(), 2u);
  EXPECT_EQ(rec.got[1].error, "HTTP/1.1 500 Internal Server Error");
}

TEST(FakeHttpTransport, RecordsRequestsAndCancellation) {
  FakeHttpTransport net;
  net.SetDefaultAnswer(FakeHttpTransport::Answer::Ok("{}"));
  Recorder rec;
  const auto post = net.PostForm("http://s/api/login", {{"t_name", "Budi"}, {"t_prov", "Bali"}}, rec.Callback());
  const auto image = net.GetBinary("http://cdn/a.png", rec.Callback());
  net.Cancel(image);
  net.Cancel(rt::HttpRequestHandle{999});  // unknown: ignored
  // Two requests were made, but the cancelled one is not delivered. Both remain in Requests(), in
  // starting order.
  EXPECT_EQ(net.Poll(), 1u);
  ASSERT_EQ(rec.got.size(), 1u);
  EXPECT_EQ(rec.got[0].handle, post);
  ASSERT_EQ(net.Requests().size(), 2u);
  EXPECT_EQ(net.Requests()[0].request.kind, rt::HttpRequestKind::PostForm);
  EXPECT_EQ(net.Requests()[0].request.form, (rt::HttpForm{{"t_name", "Budi"}, {"t_prov", "Bali"}}));
  EXPECT_TRUE(net.Find(post)->reported);
  EXPECT_TRUE(net.Find(image)->cancelled);
  EXPECT_FALSE(net.Find(image)->reported);
}

// Both requests are due in the same Poll. The first callback cancels the second after that Poll
// has begun, so delivery must check for cancellation before each callback.
TEST(FakeHttpTransport, ACallbackCancellingAnotherDueRequestSuppressesIt) {
  FakeHttpTransport net;
  net.SetDefaultAnswer(FakeHttpTransport::Answer::Ok("x"));
  int reports = 0;
  rt::HttpRequestHandle a, b;
  a = net.Get("http://s/a", [&](HttpResponse) { ++reports; net.Cancel(b); });
  b = net.Get("http://s/b", [&](HttpResponse) { ++reports; net.Cancel(a); });
  net.Poll();
  net.Poll();
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(net.PendingCount(), 0u);
}

}  // namespace
