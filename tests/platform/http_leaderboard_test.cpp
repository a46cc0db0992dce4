// The desktop's leaderboard over real HTTP to a loopback server: the request as the API has
// it, the answer handed back; a slow server holds no call of the frame loop; no server is no
// connection; closing the game cuts a request short.
#include "platform/sdl/http_leaderboard.h"

#include <gtest/gtest.h>

#include "tests/platform/loopback_http.h"

namespace {

TEST(HttpLeaderboard, PostsTheRunAndHandsTheAnswerBack) {
    LoopbackHttp server;
    server.answer(422, R"({"error":"Too fast.","reason":"too-fast"})");
    platform::HttpLeaderboard board;
    const std::string body = R"({"player":"0123456789abcdef0123456789abcdef","recording":"[start]\n"})";
    ASSERT_TRUE(board.submit(server.address(), body));
    EXPECT_FALSE(board.submit(server.address(), body)) << "one request at a time";
    ASSERT_TRUE(board.wait(30));
    const auto answer = board.poll();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 422);
    EXPECT_EQ(answer->body, R"({"error":"Too fast.","reason":"too-fast"})");
    EXPECT_FALSE(board.poll()) << "an answer is given once";
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].head.starts_with("POST /api/runs HTTP/1.1\r\n")) << got[0].head;
    EXPECT_NE(got[0].head.find("Content-Type: application/json"), std::string::npos) << got[0].head;
    EXPECT_EQ(got[0].body, body);
    EXPECT_TRUE(board.submit(server.address(), body)) << "the next request, once answered";
}

TEST(HttpLeaderboard, ASlowServerHoldsNoCallUp) {
    LoopbackHttp server;
    server.hold();
    platform::HttpLeaderboard board;
    ASSERT_TRUE(board.submit(server.address(), "{}"));
    server.wait_for(1);  // the request has reached the server, which does not answer
    for (int frame = 0; frame < 100; ++frame) EXPECT_FALSE(board.poll());
    server.let_go();
    ASSERT_TRUE(board.wait(30));
    EXPECT_EQ(board.poll()->status, 200);
}

TEST(HttpLeaderboard, NoServerIsNoConnection) {
    std::string address;
    {
        LoopbackHttp gone;  // a port of this machine that nobody listens on once it is gone
        address = gone.address();
    }
    platform::HttpLeaderboard board;
    ASSERT_TRUE(board.submit(address, "{}"));
    ASSERT_TRUE(board.wait(30));
    EXPECT_EQ(board.poll(), (engine::LeaderboardAnswer{0, ""}));
}

TEST(HttpLeaderboard, ClosingTheGameCutsARequestShort) {
    LoopbackHttp server;
    server.hold();
    {
        platform::HttpLeaderboard board({.total_seconds = 3600});
        ASSERT_TRUE(board.submit(server.address(), "{}"));
        server.wait_for(1);
    }  // a destructor that waited for the answer would not return within the test's time
    server.let_go();
}

}  // namespace
