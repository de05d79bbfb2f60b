/*
 * Checks CompletionPort, a queue of Packet values that each carry byteCount, key and address. Post
 * adds a packet. Take waits for one, either up to a timeout in milliseconds or without limit when
 * no timeout is given. Close wakes any waiter and makes later Post and Take fail. The last test
 * runs several producer and consumer threads at once and checks that no packet is lost and that
 * each consumer sees each producer's packets in order.
 */
#include "platform/threading/completion_port.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace jdrank::platform {
namespace {

TEST(CompletionPort, TakesPacketsFirstInFirstOutWithAllThreeFields) {
    CompletionPort port;
    ASSERT_TRUE(port.Post({1, 10, 100}));
    // Negative and wrapped-around values check that every field passes through at full width and
    // keeps its sign.
    ASSERT_TRUE(port.Post({-1, -1, static_cast<std::uintptr_t>(-2)}));
    Packet packet;
    ASSERT_TRUE(port.Take(packet, 0));
    EXPECT_EQ(packet.byteCount, 1);
    EXPECT_EQ(packet.key, 10);
    EXPECT_EQ(packet.address, 100u);
    ASSERT_TRUE(port.Take(packet));
    EXPECT_EQ(packet.byteCount, -1);
    EXPECT_EQ(packet.key, -1);
    EXPECT_EQ(packet.address, static_cast<std::uintptr_t>(-2));
}

TEST(CompletionPort, TakeTimesOutOnAnEmptyPort) {
    CompletionPort port;
    Packet packet;
    // Even a negative timeout returns false on an empty port rather than waiting for ever.
    for (const int timeoutMs : {-5, 0, 20})
        EXPECT_FALSE(port.Take(packet, timeoutMs));
}

TEST(CompletionPort, CloseEndsAWaitWithoutLimitAndRefusesMore) {
    CompletionPort port;
    ASSERT_TRUE(port.Post({1, 1, 1}));
    // Starts true, so the check below passes only if the second Take really returned false.
    std::atomic<bool> taken{true};
    std::thread waiter([&] {
        Packet packet;
        port.Take(packet);  // the queued packet
        taken = port.Take(packet);
    });
    // Close may come before the waiter reaches its second Take or while it is blocked there;
    // either way that Take must return false.
    port.Close();
    waiter.join();
    EXPECT_FALSE(taken);
    EXPECT_FALSE(port.Post({2, 2, 2}));
    Packet packet;
    EXPECT_FALSE(port.Take(packet, 0));
}

TEST(CompletionPort, ManyProducersAndConsumersLoseNothingAndKeepEachProducersOrder) {
    constexpr int kProducers = 4, kConsumers = 4, kEach = 2000;
    CompletionPort port;
    std::vector<std::vector<Packet>> taken(kConsumers);
    std::vector<std::thread> threads;
    for (int c = 0; c < kConsumers; ++c) {
        threads.emplace_back([&, c] {
            Packet packet;
            // Address 0 marks the end, since every real packet carries address 1.
            while (port.Take(packet) && packet.address != 0)
                taken[c].push_back(packet);
        });
    }
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kEach; ++i)
                port.Post({i, p, 1});
        });
    }
    for (auto& producer : producers)
        producer.join();
    // Posted only after every producer has joined, so each end marker queues behind all real
    // packets and each consumer stops on exactly one.
    for (int c = 0; c < kConsumers; ++c)
        port.Post({0, 0, 0});  // one end marker per consumer, behind every packet
    for (auto& thread : threads)
        thread.join();

    std::size_t total = 0;
    for (const auto& packets : taken) {
        total += packets.size();
        // byteCount must rise per producer within one consumer's list; order across consumers is
        // not checked, since their interleaving is free.
        std::vector<int> last(kProducers, -1);
        for (const Packet& packet : packets) {
            EXPECT_GT(packet.byteCount, last[packet.key]);
            last[packet.key] = packet.byteCount;
        }
    }
    // 4 producers × 2000 packets = 8000 packets in all.
    EXPECT_EQ(total, static_cast<std::size_t>(kProducers * kEach));
}

}  // namespace
}  // namespace jdrank::platform
