// jdrank-cli's alerts: a batch whose second round drops a pair raises one alert on stderr and
// at the webhook; a webhook that fails never changes the batch's exit status.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_history.h"
#include "cli_options.h"
#include "cli_run.h"
#include "history/alert_format.h"
#include "support/temp_dir.h"
#include "support/webhook_receiver.h"

namespace jdrank::cli {
namespace {

// The wanted shop at rank `rank`.
SearchFunction At(int rank) {
    // Returns a complete one-page result whose only item and hit are the wanted shop at `rank`, so
    // successive batches can simulate rank changes.
    return [rank](const SearchRequest& request) {
        SearchResult result;
        result.request = request;
        result.startedAt = std::chrono::system_clock::now();
        result.complete = true;
        result.items = {{.index = rank, .shop = request.wantedShop, .position = rank, .page = 1}};
        result.hits = {{.index = 1, .shop = request.wantedShop, .rank = rank}};
        return result;
    };
}

// Four batches put the pair at ranks 2, 9, 2 and 20; the receiver answers 200 and then 500 three
// times; each exit status must stay 0.
TEST(CliAlertsTest, ADropReachesStderrAndTheWebhookAndAFailureKeepsTheStatus) {
    test::TempDir dir;
    const auto batch = dir / "watch.csv";
    std::ofstream(batch, std::ios::binary) << "手机,我的店,1\n";
    // Statuses answered in order: the first alert is delivered, the second meets three 500s.
    test::Receiver receiver({200, 500, 500, 500});
    CliOptions options;
    options.batchFile = batch.string();
    options.db = (dir / "h.sqlite").string();
    options.pauseSeconds = 0;
    options.alertWebhook = receiver.Url();
    const std::pair<int, std::string> rounds[] = {
        {2, ""}, {9, "排名下降 7 位：2 → 9"}, {2, ""}, {20, "排名下降 18 位"}};
    for (const auto& [rank, alert] : rounds) {
        std::ostringstream out, err;
        EXPECT_EQ(RunBatch(options, {}, At(rank), out, err), 0) << err.str();
        if (alert.empty()) {
            EXPECT_EQ(err.str().find("提醒"), std::string::npos) << err.str();
        } else {
            EXPECT_NE(err.str().find("jdrank-cli: 提醒：手机 / 我的店 " + alert), std::string::npos)
                << err.str();
        }
        // test::kSecret must never be printed, failed delivery included.
        EXPECT_EQ(err.str().find(test::kSecret), std::string::npos) << err.str();
        // Only the fourth delivery fails, so only that round reports an undelivered alert.
        if (rank == 20) {
            EXPECT_NE(err.str().find("提醒未送达 http://127.0.0.1:"), std::string::npos)
                << err.str();
        }
    }
    const auto bodies = receiver.Bodies();
    // Four requests: the delivered alert, then the failed one tried three times.
    ASSERT_EQ(bodies.size(), 4u);  // one delivered, then one attempt and two retries
    // The delivered body is JSON whose "rank" is the new rank, 9.
    EXPECT_EQ(nlohmann::json::parse(bodies[0])["rank"], 9);
}

// The value of `name` in a query, with the escapes a Base64 text needs undone.
std::string QueryValue(const std::string& target, const std::string& name) {
    // Finds `name=` in the target, takes the text up to the next '&' and decodes each %XX escape;
    // for example "sign=ab%2Bc%3D&x" gives "ab+c="; a missing name gives "".
    const auto at = target.find(name + "=");
    if (at == std::string::npos)
        return {};
    std::string value = target.substr(at + name.size() + 1);
    value = value.substr(0, value.find('&'));
    std::string decoded;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A '%' without two characters after it is kept as it is.
        if (value[i] == '%' && i + 2 < value.size()) {
            decoded += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += value[i];
        }
    }
    return decoded;
}

// A 钉钉 robot with a signing secret: the alert is its text message, the address carries a
// valid timestamp and signature, and neither the secret nor the token is ever printed.
TEST(CliAlertsTest, ASignedDingTalkAlertReachesTheRobotAndTheSecretIsNeverPrinted) {
    constexpr const char* kSigningSecret = "SECd1ngta1k-s1gn1ng";
    test::TempDir dir;
    const auto batch = dir / "watch.csv";
    std::ofstream(batch, std::ios::binary) << "手机,我的店,1\n";
    test::Receiver receiver({});
    const auto parsed =
        ParseCliOptions({"--batch", batch.string(), "--db", (dir / "h.sqlite").string(), "--pause",
                         "0", "--alert-webhook", receiver.Url(), "--alert-format", "dingtalk",
                         "--alert-secret", kSigningSecret});
    ASSERT_TRUE(std::holds_alternative<CliOptions>(parsed));
    const CliOptions& options = std::get<CliOptions>(parsed);
    // Only the second round, a drop from 2 to 9, raises an alert, so one request is expected.
    for (const int rank : {2, 9}) {
        std::ostringstream out, err;
        EXPECT_EQ(RunBatch(options, {}, At(rank), out, err), 0) << err.str();
        for (const std::string& printed : {out.str(), err.str()}) {
            EXPECT_EQ(printed.find(kSigningSecret), std::string::npos) << printed;
            EXPECT_EQ(printed.find(test::kSecret), std::string::npos) << printed;
        }
    }
    const auto bodies = receiver.Bodies();
    const auto targets = receiver.Targets();
    ASSERT_EQ(bodies.size(), 1u);
    const auto body = nlohmann::json::parse(bodies[0]);
    EXPECT_EQ(body["msgtype"], "text");
    EXPECT_EQ(body["text"]["content"], "jdrank 提醒：手机 / 我的店 排名下降 7 位：2 → 9");
    const std::string timestamp = QueryValue(targets[0], "timestamp");
    ASSERT_FALSE(timestamp.empty()) << targets[0];
    // The signature is checked by recomputing DingTalkSign from the secret and the timestamp that
    // was sent.
    EXPECT_EQ(QueryValue(targets[0], "sign"), history::DingTalkSign(kSigningSecret, timestamp));
    // The token reaches the robot in the query, though it is never printed.
    EXPECT_EQ(QueryValue(targets[0], "access_token"), test::kSecret);
    EXPECT_EQ(targets[0].find(kSigningSecret), std::string::npos);
    const auto sent = std::chrono::milliseconds(std::stoll(timestamp));
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    EXPECT_LT(now - sent, std::chrono::hours(1));  // 钉钉 refuses older signatures
}

TEST(CliAlertsTest, AWebhookAddressIsCheckedAndNeverEchoed) {
    std::ostringstream out, err;
    // A refused webhook address gives exit status 2; the message shows it cut after the host.
    EXPECT_EQ(RunCli({"--history", "--alert-webhook", "http://example.com/hook?token=abc"}, out,
                     err, false),
              2);
    EXPECT_NE(err.str().find("--alert-webhook http://example.com/…"), std::string::npos)
        << err.str();
    EXPECT_EQ(err.str().find("token=abc"), std::string::npos) << err.str();
    std::ostringstream out2, err2;
    // An alert drop of 0 is a usage error, with exit status 2.
    EXPECT_EQ(RunCli({"--history", "--alert-drop", "0"}, out2, err2, false), 2);
}

}  // namespace
}  // namespace jdrank::cli
