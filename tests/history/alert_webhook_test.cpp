// The webhook against a loopback receiver: the document it gets, the retries, a failure that
// never fails the recording, and the address's token never in a message.
#include "history/alert_webhook.h"

#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "history/alert_dispatch.h"
#include "history/history_store.h"
#include "history/iso_time.h"
#include "support/raw_http_server.h"
#include "support/temp_dir.h"
#include "support/webhook_receiver.h"

namespace jdrank::history {
namespace {

using test::kSecret;
using test::Receiver;

WebhookClient QuickClient(std::vector<std::chrono::milliseconds>* pauses = nullptr) {
    WebhookClient client;
    client.pause = [pauses](std::chrono::milliseconds wait) {
        if (pauses)
            pauses->push_back(wait);
    };
    client.timeout = std::chrono::milliseconds(5000);
    return client;
}

TEST(MaskedUrlTest, OnlySchemeAndHostAreShown) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://oapi.example.com/robot/send?access_token=abc", "https://oapi.example.com/…"},
        {"https://hooks.example.com/services/T0/B0/XyZ", "https://hooks.example.com/…"},
        {"https://user:pa55@example.com:8443/x", "https://example.com:8443/…"},
        {"http://127.0.0.1:9/?key=abc", "http://127.0.0.1:9/…"},
        {"https://example.com", "https://example.com"},
        {"https://example.com/", "https://example.com"},
        {"example.com/secret", "(不是网址)"},
        // A user name or password holding '/', '?' or '#' is never shown in part.
        {"https://user:se/cretPASS@host/hook", "https://…"},
        {"https://user:se?cretPASS@host/hook", "https://…"},
        {"https://user:se#cretPASS@host", "https://…"},
        {"https://user@host/a@b", "https://…"},
    };
    for (const auto& [url, masked] : cases)
        EXPECT_EQ(MaskedUrl(url), masked) << url;
}

TEST(WebhookAddressTest, HttpsOrLoopbackHttpOnly) {
    const std::pair<std::string, bool> cases[] = {
        {"https://example.com/hook", true}, {"http://127.0.0.1:8080/hook", true},
        {"http://localhost/hook", true},    {"http://[::1]:80/hook", true},
        {"http://example.com/hook", false}, {"ftp://example.com/hook", false},
        {"example.com/hook", false},        {"https:///nohost", false},
    };
    for (const auto& [url, usable] : cases)
        EXPECT_EQ(WebhookAddressProblem(url).empty(), usable) << url;
}

TEST(WebhookClientTest, PostsTheDocumentOnce) {
    Receiver receiver({});
    const auto outcome = QuickClient().Post(receiver.Url(), R"({"text":"t"})");
    EXPECT_TRUE(outcome.delivered) << outcome.problem;
    EXPECT_EQ(outcome.attempts, 1);
    ASSERT_EQ(receiver.Bodies().size(), 1u);
    EXPECT_EQ(receiver.Bodies()[0], R"({"text":"t"})");
    EXPECT_EQ(receiver.Targets()[0], std::string("/robot/send?access_token=") + kSecret);
    EXPECT_EQ(receiver.ContentTypes()[0], "application/json; charset=utf-8");
}

TEST(WebhookClientTest, RetriesAtMostTwice) {
    struct Case {
        std::vector<int> statuses;
        bool delivered;
        int attempts;
    };
    const Case cases[] = {
        {{500}, true, 2},
        {{500, 502}, true, 3},
        {{500, 502, 503}, false, 3},
        {{404, 404, 404, 404}, false, 3},
    };
    for (const Case& c : cases) {
        Receiver receiver(c.statuses);
        std::vector<std::chrono::milliseconds> pauses;
        const auto outcome = QuickClient(&pauses).Post(receiver.Url(), "{}");
        EXPECT_EQ(outcome.delivered, c.delivered) << c.statuses.size();
        EXPECT_EQ(outcome.attempts, c.attempts);
        EXPECT_EQ(receiver.Bodies().size(), static_cast<std::size_t>(c.attempts));
        EXPECT_EQ(pauses.size(), static_cast<std::size_t>(c.attempts - 1));
        if (!c.delivered) {
            EXPECT_NE(outcome.problem.find("HTTP"), std::string::npos) << outcome.problem;
        }
    }
}

// The user stops while an attempt waits for a receiver that never answers, or during the pause
// before a retry: that attempt ends and no other is made.
TEST(WebhookClientTest, AStopEndsTheAttemptUnderWayAndTheRetries) {
    struct Case {
        std::string_view label;
        bool answers;  // with 500 at once, or never
        std::string problem;
    };
    const Case cases[] = {
        {"a receiver that never answers", false, "已停止"},
        {"the pause before a retry", true, "HTTP 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label));
        test::RawHttpServer receiver([&c](const std::string&) -> std::string {
            return c.answers ? "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n" : "";
        });
        std::atomic<bool> stop{false};
        WebhookClient client;
        client.timeout = std::chrono::seconds(5);
        client.stop = &stop;
        std::thread user([&stop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stop.store(true);
        });
        const auto outcome = client.Post(receiver.url("/hook"), "{}");
        user.join();
        EXPECT_FALSE(outcome.delivered);
        EXPECT_EQ(outcome.attempts, 1);
        EXPECT_EQ(outcome.problem, c.problem);
        EXPECT_EQ(receiver.requests().size(), 1u);
    }
}

// A pair watched and recorded twice, ranks 2 then 9: the second run raises a drop, delivered
// through the dispatcher. With the receiver failing or gone, the run is still recorded and the
// lines name the host only.
class AlertDispatchTest : public ::testing::Test {
  protected:
    RunRecord Run(UnixMs at, int rank) {
        return {.startedAt = at,
                .finishedAt = at + 1,
                .keyword = "手机",
                .shop = "我的店",
                .pagesAsked = 1,
                .complete = true,
                .pages = {{1, "ok", "", 1, 1}},
                .items = {{.rank = rank, .page = 1, .position = rank, .hit = true}}};
    }

    std::optional<Alert> RecordTwice(AlertDispatcher& dispatcher,
                                     const std::string& file = "h.sqlite") {
        auto store = HistoryStore::Open((dir_ / file).string());
        EXPECT_TRUE(store.ok());
        EXPECT_TRUE(store->Watch({"手机", "我的店", 1}).ok());
        const auto first = store->Record(Run(1000, 2));
        EXPECT_FALSE(dispatcher.AfterRecorded(store.value(), Run(1000, 2), first.value()));
        const auto second = store->Record(Run(2000, 9));
        EXPECT_TRUE(second.ok());
        auto alert = dispatcher.AfterRecorded(store.value(), Run(2000, 9), second.value());
        EXPECT_EQ(store->Runs()->size(), 2u);
        return alert;
    }

    test::TempDir dir_;
    std::vector<std::string> lines_;
    AlertDispatcher::Line line_ = [this](const std::string& line) { lines_.push_back(line); };
};

TEST_F(AlertDispatchTest, ADropIsWrittenOnceToEveryOutlet) {
    Receiver receiver({});
    int notified = 0;
    AlertDispatcher dispatcher(
        {.dropBy = 3, .webhook = receiver.Url()}, line_,
        [&notified](const Alert&, const std::string&) { ++notified; }, QuickClient());
    const auto alert = RecordTwice(dispatcher);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->kind, AlertKind::Dropped);
    EXPECT_EQ(notified, 1);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0], "提醒：手机 / 我的店 排名下降 7 位：2 → 9");
    ASSERT_EQ(receiver.Bodies().size(), 1u);
    const auto json = nlohmann::json::parse(receiver.Bodies()[0]);
    EXPECT_EQ(json["text"], "jdrank: 手机 / 我的店 排名下降 7 位：2 → 9");
    EXPECT_EQ(json["kind"], "dropped");
    EXPECT_EQ(json["previousRank"], 2);
    EXPECT_EQ(json["rank"], 9);
}

TEST_F(AlertDispatchTest, AFailingWebhookIsReportedWithoutItsSecret) {
    std::string gone;
    {
        Receiver closed({});
        gone = closed.Url();  // nobody listens there any more
    }
    Receiver failing({500, 500, 500});
    int file = 0;
    for (const std::string& url : {failing.Url(), gone}) {
        lines_.clear();
        AlertDispatcher dispatcher({.webhook = url}, line_, {}, QuickClient());
        ASSERT_TRUE(RecordTwice(dispatcher, std::to_string(++file) + ".sqlite"));
        ASSERT_EQ(lines_.size(), 2u) << url;
        EXPECT_TRUE(lines_[1].starts_with("提醒未送达 http://127.0.0.1:")) << lines_[1];
        EXPECT_NE(lines_[1].find("（尝试 3 次）"), std::string::npos) << lines_[1];
        for (const std::string& line : lines_) {
            EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
            EXPECT_EQ(line.find("access_token"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(failing.Bodies().size(), 3u);
}

// Each alert sent is reported once, with its time, pair, text and what became of it: delivered,
// not delivered, or no webhook set.
TEST_F(AlertDispatchTest, EachSentAlertIsReportedWithWhatBecameOfIt) {
    Receiver taking({});
    Receiver failing({500, 500, 500});
    struct Case {
        std::string webhook;
        SentAlert::Delivery delivery;
    };
    const Case cases[] = {
        {taking.Url(), SentAlert::Delivery::Delivered},
        {failing.Url(), SentAlert::Delivery::Failed},
        {"", SentAlert::Delivery::NoWebhook},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.webhook);
        AlertDispatcher dispatcher({.webhook = c.webhook}, line_, {}, QuickClient());
        std::vector<SentAlert> sent;
        dispatcher.SetOnSent([&sent](const SentAlert& alert) { sent.push_back(alert); });
        const auto before = ToUnixMs(std::chrono::system_clock::now());
        ASSERT_TRUE(RecordTwice(dispatcher, std::to_string(++file) + ".sqlite"));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].keyword, "手机");
        EXPECT_EQ(sent[0].shop, "我的店");
        EXPECT_EQ(sent[0].text, "手机 / 我的店 排名下降 7 位：2 → 9");
        EXPECT_EQ(sent[0].delivery, c.delivery);
        EXPECT_GE(sent[0].at, before);
        EXPECT_LE(sent[0].at, ToUnixMs(std::chrono::system_clock::now()));
    }
}

TEST_F(AlertDispatchTest, AnUnwatchedPairRaisesNothing) {
    AlertDispatcher dispatcher({}, line_);
    auto store = HistoryStore::Open((dir_ / "h.sqlite").string());
    ASSERT_TRUE(store->Record(Run(1000, 2)).ok());
    const auto second = store->Record(Run(2000, 30));
    EXPECT_FALSE(dispatcher.AfterRecorded(store.value(), Run(2000, 30), second.value()));
    EXPECT_TRUE(lines_.empty());
}

}  // namespace
}  // namespace jdrank::history
