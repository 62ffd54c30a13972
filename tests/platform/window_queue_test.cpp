// The thread's message queue and timers: the order of retrieval, coalesced ticks, the
// test clock's waiting, and messages from other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/support/WindowFixture.h"

namespace ozmira::test {
namespace {

using ozmira::testing::kTestMessage;
using ozmira::testing::ScheduleAt;
using ozmira::testing::VirtualNow;

// These tests pin down the order and the moments at which messages are retrieved. Apart from the
// last but one, they run on a virtual clock: Sleep and a waiting GetMessageA move VirtualNow
// forward instead of spending time, so due times can be checked to the millisecond. Pump empties
// the queue and returns what it found, while tests that need a message's fields or a filter call
// PeekMessageA or GetMessageA themselves.
class QueueTest : public WindowTest {};

TEST_F(QueueTest, RetrievesPostedInputQuitPaintThenTimers) {
  HWND window = MakeWindow(WS_POPUP | WS_VISIBLE);
  Pump();  // the first paint
  SetTimer(window, 7, 100, nullptr);
  // The timer falls due at 100, so its tick is ready before everything below is queued, and still
  // it is retrieved last.
  Sleep(150);
  InvalidateRect(window, nullptr, FALSE);
  PostQuitMessage(3);
  ozmira::testing::DeliverInput(window, WM_KEYDOWN, 'A', 0);
  PostMessageA(window, kTestMessage + 1, 0, 0);  // posted after the quit, retrieved before it

  MSG message;
  std::vector<UINT> order;
  // PeekMessageA reports WM_QUIT like any other message, so the loop goes on past it and sees the
  // paint and the tick.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(message.message);
    if (message.message == WM_QUIT) {
      EXPECT_EQ(message.wParam, 3u);
    }
    // Needed for the loop to end: WM_PAINT keeps coming until its handling validates the window.
    DispatchMessageA(&message);
  }
  EXPECT_EQ(order, (std::vector<UINT>{kTestMessage + 1, WM_KEYDOWN, WM_QUIT, WM_PAINT, WM_TIMER}));
}

TEST_F(QueueTest, QuitComesOnceWithTheLatestCodeAndPeekWithoutRemoveKeepsIt) {
  PostQuitMessage(1);
  PostQuitMessage(2);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  // A result of 0 is how GetMessageA reports WM_QUIT. The code is 2 because the second request
  // replaced the first and did not queue another.
  EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 0);
  EXPECT_EQ(message.wParam, 2u);
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, MissedTicksComeAsOneAndKeepTheRhythm) {
  HWND window = MakeWindow();
  SetTimer(window, 5, 100, nullptr);
  Sleep(1050);  // ten periods missed
  EXPECT_EQ(Pump(), std::vector<UINT>{WM_TIMER});
  // Reaches 1099, one millisecond before the next tick.
  Sleep(49);
  EXPECT_TRUE(Pump().empty());
  Sleep(1);  // the next tick is at 1100, not 1050 + 100
  EXPECT_EQ(Pump(), std::vector<UINT>{WM_TIMER});
}

TEST_F(QueueTest, PeriodsAreClampedAndSettingAgainRestartsTheCount) {
  struct Row {
    UINT elapse;
    std::uint64_t firstTick;
  };
  // Periods under 10 are raised to 10, and those above 0x7FFFFFFF are lowered to it.
  for (Row row : {Row{0, 10}, Row{3, 10}, Row{10, 10}, Row{0xFFFFFFFFu, 0x7FFFFFFFu}}) {
    // Starts the clock at 0 again, since each row compares the time itself and not a difference.
    ozmira::testing::UseVirtualClock();
    HWND window = MakeWindow();
    SetTimer(window, 1, row.elapse, nullptr);
    MSG tick;
    ASSERT_EQ(GetMessageA(&tick, nullptr, 0, 0), 1);
    EXPECT_EQ(tick.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(VirtualNow(), row.firstTick) << "elapse " << row.elapse;
    DestroyWindow(window);
  }
  ozmira::testing::UseVirtualClock();
  HWND window = MakeWindow();
  SetTimer(window, 1, 100, nullptr);
  Sleep(90);
  // The same window and id replace the running timer. Its old tick at 100 never comes; the new one
  // is due at 90 + 100 = 190.
  SetTimer(window, 1, 100, nullptr);  // counts from 90 again
  MSG tick;
  GetMessageA(&tick, nullptr, 0, 0);
  EXPECT_EQ(VirtualNow(), 190u);
}

TEST_F(QueueTest, DestroyWindowEndsItsTicks) {
  HWND window = MakeWindow();
  SetTimer(window, 1, 10, nullptr);
  DestroyWindow(window);
  Sleep(100);
  EXPECT_TRUE(Pump().empty());
}

void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD);
std::atomic<int> ticks{0};
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) { ++ticks; }

TEST_F(QueueTest, ThreadTimerCallsItsProcedureAndForgedTicksCallNothing) {
  ticks = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 50, CountTick);
  ASSERT_NE(id, 0u);
  // Without a window an id of 0 names no timer, so each such call makes another one. Passing an id
  // already given out sets that timer again.
  EXPECT_NE(SetTimer(nullptr, 0, 50, CountTick), id);   // a new thread timer, a new id
  EXPECT_EQ(SetTimer(nullptr, id, 50, CountTick), id);  // that one again
  MSG tick;
  ASSERT_EQ(GetMessageA(&tick, nullptr, 0, 0), 1);
  EXPECT_EQ(tick.hwnd, nullptr);
  // The message carries the procedure's address, and DispatchMessageA makes the call. That is why
  // it has to match the address against live timers.
  EXPECT_EQ(tick.lParam, reinterpret_cast<LPARAM>(&CountTick));
  DispatchMessageA(&tick);
  EXPECT_EQ(ticks, 1);
  // A posted WM_TIMER naming a procedure of no live timer must not run it.
  MSG forged{nullptr, WM_TIMER, id + 100, reinterpret_cast<LPARAM>(&CountTick), 0, {}};
  DispatchMessageA(&forged);
  EXPECT_EQ(ticks, 1);
}

TEST_F(QueueTest, WaitingOnTheTestClockJumpsToTheNextTimerOrEvent) {
  HWND window = MakeWindow();
  SetTimer(window, 1, 1000, nullptr);
  ScheduleAt(400, [window] { PostMessageA(window, kTestMessage, 0, 0); });
  bool slept = false;
  ScheduleAt(1200, [&slept] { slept = true; });
  MSG message;
  // The wait jumps to whichever comes first, the event at 400 or the timer at 1000; the second
  // wait then goes on to the timer.
  GetMessageA(&message, nullptr, 0, 0);
  EXPECT_EQ(message.message, static_cast<UINT>(kTestMessage));
  EXPECT_EQ(VirtualNow(), 400u);
  GetMessageA(&message, nullptr, 0, 0);
  EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(VirtualNow(), 1000u);
  Sleep(500);  // the event at 1200 runs inside the sleep, at its moment
  EXPECT_TRUE(slept);
  EXPECT_EQ(VirtualNow(), 1500u);
}

TEST_F(QueueTest, FiltersTakeOnlyTheirMessages) {
  HWND window = MakeWindow();
  HWND other = MakeWindow();
  PostMessageA(other, kTestMessage + 2, 0, 0);
  PostMessageA(nullptr, kTestMessage + 3, 0, 0);
  PostMessageA(window, kTestMessage + 1, 0, 0);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(kTestMessage + 1));
  // A window of -1 selects only messages posted to no window, so the one for the other window is
  // passed over.
  ASSERT_TRUE(PeekMessageA(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(kTestMessage + 3));
  EXPECT_FALSE(PeekMessageA(&message, nullptr, kTestMessage + 3, kTestMessage + 9, PM_REMOVE));
  // Both ends of the range count: the message left is kTestMessage + 2, the upper bound itself.
  // The range before it began one higher and found nothing.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, kTestMessage, kTestMessage + 2, PM_REMOVE));
  EXPECT_EQ(message.hwnd, other);
  DestroyWindow(other);
  // A window that is gone gives -1, which is neither a message nor the 0 of WM_QUIT.
  EXPECT_EQ(GetMessageA(&message, other, 0, 0), -1);
}

TEST_F(QueueTest, PostsFromAnotherThreadWakeTheWaitingLoopAndSendsAreRefused) {
  // The other thread sleeps in real time, and the loop has to be truly waiting when the post
  // arrives.
  ozmira::testing::UseRealClock();
  HWND window = MakeWindow();
  bool called = false;
  On(kTestMessage + 5, [&called](HWND, WPARAM, LPARAM) -> LRESULT {
    called = true;
    return 1;
  });
  LRESULT answer = -1;
  DWORD error = 0;
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Refused at once with 0, where the handler would have answered 1. The post that follows is
    // allowed from another thread.
    answer = SendMessageA(window, kTestMessage + 5, 21, 0);
    error = GetLastError();
    PostMessageA(window, kTestMessage + 6, 0, 0);
  });
  MSG message;
  ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), 1);
  other.join();
  EXPECT_EQ(message.message, static_cast<UINT>(kTestMessage + 6));
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(called);
}

TEST_F(QueueTest, TranslateMessagePostsTheCharacterNext) {
  HWND window = MakeWindow();
  // Already waiting when the key is translated, yet the character must be retrieved before it.
  PostMessageA(window, kTestMessage, 0, 0);
  MSG key{window, WM_KEYDOWN, 'Q', 0, 0, {}};
  EXPECT_TRUE(TranslateMessage(&key));
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_CHAR));
  // The key code is the upper-case letter; with no Shift held the character is lower case.
  EXPECT_EQ(message.wParam, static_cast<WPARAM>('q'));
  MSG arrow{window, WM_KEYDOWN, VK_LEFT, 0, 0, {}};
  EXPECT_FALSE(TranslateMessage(&arrow));
}

}  // namespace
}  // namespace ozmira::test
