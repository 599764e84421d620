// The channel background threads report through.
#include "core/channel.h"

#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Exercises a queue whose sender and receiver handles can be copied, moved or dropped
// independently, first on one thread and finally with four sending threads. A receive either
// yields a value or tells a queue that may still fill (Empty) from one that has ended
// (Disconnected), and receive loops stop on the second. Handles are ended early by moving them
// into a local in its own block, since a structured binding otherwise lives until the test
// returns.
TEST(ChannelTest, ValuesArriveInOrder) {
  auto [tx, rx] = make_channel<int>();
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(tx.send(i));
  int v = -1;
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(rx.try_recv(v), RecvStatus::Value);
    EXPECT_EQ(v, i);
  }
  EXPECT_EQ(rx.try_recv(v), RecvStatus::Empty);
}

TEST(ChannelTest, DisconnectedOnlyWhenEverySenderIsGoneAndTheQueueIsEmpty) {
  auto [tx, rx] = make_channel<std::string>();
  std::string v;
  {
    Sender<std::string> copy = tx;
    Sender<std::string> moved = std::move(tx);
    ASSERT_TRUE(copy.send("one"));
    ASSERT_TRUE(moved.send("two"));
    Sender<std::string> assigned;
    // Assigning over an unbound sender must join it to the channel, so this block covers copy
    // construction, move construction and copy assignment.
    assigned = copy;
    ASSERT_TRUE(assigned.send("three"));
  }
  // Every sender is gone, but the values sent before still come first.
  for (const char* expected : {"one", "two", "three"}) {
    ASSERT_EQ(rx.try_recv(v), RecvStatus::Value);
    EXPECT_EQ(v, expected);
  }
  EXPECT_EQ(rx.try_recv(v), RecvStatus::Disconnected);

  auto [tx2, rx2] = make_channel<int>();
  Sender<int> second = tx2;
  { auto gone = std::move(tx2); }
  int i = 0;
  EXPECT_EQ(rx2.try_recv(i), RecvStatus::Empty);  // one sender still lives
  { auto gone = std::move(second); }
  EXPECT_EQ(rx2.try_recv(i), RecvStatus::Disconnected);
}

TEST(ChannelTest, SendFailsOnceTheReceiverIsGone) {
  auto [tx, rx] = make_channel<int>();
  ASSERT_TRUE(tx.send(1));
  { auto gone = std::move(rx); }
  EXPECT_FALSE(tx.send(2));
  Sender<int> unbound;
  EXPECT_FALSE(unbound.send(3));
  EXPECT_FALSE(unbound.valid());
  Receiver<int> unbound_rx;
  int v = 0;
  EXPECT_EQ(unbound_rx.try_recv(v), RecvStatus::Disconnected);
}

TEST(ChannelTest, MoveOnlyValues) {
  auto [tx, rx] = make_channel<std::unique_ptr<int>>();
  ASSERT_TRUE(tx.send(std::make_unique<int>(7)));
  auto got = rx.try_recv();
  ASSERT_TRUE(got.has_value());
  // The first star unwraps the optional, the second the unique_ptr.
  EXPECT_EQ(**got, 7);
  EXPECT_FALSE(rx.try_recv().has_value());
}

TEST(ChannelTest, ValuesOwningASenderMayBeDroppedWithTheReceiver) {
  // A queued value that holds a sender of the same channel is destroyed with the receiver.
  struct Holder {
    Sender<Holder> sender;
  };
  auto [tx, rx] = make_channel<Holder>();
  ASSERT_TRUE(tx.send(Holder{tx}));
  { auto gone = std::move(rx); }
  EXPECT_FALSE(tx.send(Holder{}));
}

TEST(ChannelTest, SeveralThreadsSendWhileTheMainThreadReceives) {
  constexpr int THREADS = 4;
  constexpr int PER_THREAD = 5000;
  auto [tx, rx] = make_channel<std::pair<int, int>>();
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([t, sender = tx] () mutable {
      for (int i = 0; i < PER_THREAD; ++i) sender.send({t, i});
    });
  }
  { auto gone = std::move(tx); }
  std::vector<int> next(THREADS, 0);
  int received = 0;
  std::pair<int, int> v;
  // Ends on Disconnected alone, which needs tx dropped above and each thread's captured copy gone.
  // Empty just means the senders are behind.
  while (true) {
    RecvStatus s = rx.try_recv(v);
    if (s == RecvStatus::Disconnected) break;
    if (s == RecvStatus::Empty) {
      std::this_thread::yield();
      continue;
    }
    // Each sender's values keep their order.
    EXPECT_EQ(v.second, next[v.first]);
    // Set from the received value, not incremented, so one gap fails once: 6 after 4 fails, then 7
    // is expected.
    next[v.first] = v.second + 1;
    ++received;
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(received, THREADS * PER_THREAD);
}

}  // namespace
}  // namespace tarn
