// The fair lock: recursive like a critical section, and handed on in the order it was asked for.
#include <windows.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

#include "dshowbase/critical_section.h"

namespace {

using dshowbase::CAutoLock;
using dshowbase::CFairCritSec;

void waitForWaiters(CFairCritSec& lock, unsigned count) {
  while (lock.Waiting() < count) Sleep(1);
}

}  // namespace

TEST(FairLock, TheOwnerTakesItAgainAndOthersGetItOnlyWhenItIsFree) {
  CFairCritSec lock;
  lock.Lock();
  lock.Lock();
  bool taken = false;
  std::thread other([&] {
    CAutoLock guard(&lock);
    taken = true;
  });
  waitForWaiters(lock, 1);
  lock.Unlock();
  EXPECT_FALSE(taken) << "still held once";
  lock.Unlock();
  other.join();
  EXPECT_TRUE(taken);
}

// A thread that releases and asks again at once goes behind those already waiting: a host
// saving in a loop lets every waiting block through between two saves.
TEST(FairLock, WaitingThreadsGoFirstInTheOrderTheyAsked) {
  CFairCritSec lock;
  std::mutex orderLock;
  std::string order;
  auto note = [&](char who) {
    std::lock_guard<std::mutex> guard(orderLock);
    order += who;
  };
  lock.Lock();
  std::thread first([&] {
    CAutoLock guard(&lock);
    note('B');
  });
  waitForWaiters(lock, 1);
  std::thread second([&] {
    CAutoLock guard(&lock);
    note('C');
  });
  waitForWaiters(lock, 2);
  lock.Unlock();
  {
    CAutoLock again(&lock);
    note('A');
  }
  first.join();
  second.join();
  EXPECT_EQ(order, "BCA");
}
