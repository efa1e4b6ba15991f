/*
 * Exercises the window tree end to end: hit testing and mouse delivery, focus and mouse lock,
 * repaint bookkeeping, coordinates and deletion. Each test builds small windows under the global
 * RootWindow, feeds mouse messages in at the root or calls a window directly, then compares the
 * shared message log or paint counters with exact values. Since the root, the log and the focus
 * state outlive a test, the fixture resets them on both sides. Many tests clear the log after
 * their setup steps, so that its indexes count from the action under test.
 */
#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "memory/debug_log.h"
#include "window_test_support.h"

using wintest::Log;
using wintest::Recorder;
using wintest::Types;

namespace {

class WindowTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    ResetFocus();
    root.SetSize(800, 600);
    root.callback = &Recorder;
  }
  // Runs even when an ASSERT has ended the test early. The root is never destroyed between tests,
  // so its children, its callback and the page count, which one test raises to 2, must be put back
  // here.
  void TearDown() override {
    ResetFocus();
    root.DeleteChildren();
    root.callback = nullptr;
    DisplayPageCount = 1;
  }
  // The parent owns the window and deletes it with its other children. Constructing with a parent
  // puts the window at the head of the list, below its siblings, and Recorder answers 1, so a
  // message it gets goes no further up.
  MWin* Child(MWin* parent, i16 x, i16 y, i16 w, i16 h, u16 id) {
    MWin* c = new MWin(parent);
    c->SetPosition(x, y);
    c->SetSize(w, h);
    c->hotSpot.id = id;
    c->callback = &Recorder;
    return c;
  }
  // The message type sits in the high 16 bits, with the window id left 0 on the way in; x and y
  // are in the root's coordinates.
  u32 Mouse(u16 type, i16 x, i16 y) {
    return MWin::DispatchMouse(&root, static_cast<u32>(type) << 16,
                               reinterpret_cast<WinParam>(&root.hotSpot), PackPoint(x, y));
  }
  MWin& root = RootWindow;
};

TEST_F(WindowTreeTest, MoveFromOneChildToAnotherLeavesEntersThenMoves) {
  MWin* a = Child(&root, 0, 0, 100, 100, 1);
  MWin* b = Child(&root, 100, 0, 100, 100, 2);
  a->hotSpot.cursorId = 7;
  b->hotSpot.cursorId = 7;
  // Static so that the lambda below needs no capture and can be passed as a plain function; it is
  // cleared because it outlives the test body.
  static std::vector<u32> cursors;
  cursors.clear();
  HotSpotSetMouseSet([](u32 id) { cursors.push_back(id); });
  Mouse(MWM_MOUSE_MOVE, 10, 10);
  Log().clear();
  Mouse(MWM_MOUSE_MOVE, 150, 20);
  ASSERT_EQ(Log().size(), 3u);
  EXPECT_EQ(Log()[0].window, a);
  // The high half is the message type and the low half the id of the window that received it, here
  // 1.
  EXPECT_EQ(Log()[0].message, 0x80020001u);
  EXPECT_EQ(Log()[1].window, b);
  EXPECT_EQ(Log()[1].message, 0x80010002u);
  EXPECT_EQ(Log()[2].window, b);
  EXPECT_EQ(Log()[2].message, 0x80040002u);
  // Delivered in the receiver's own coordinates: 150 - 100 = 50 across, 20 - 0 = 20 down.
  EXPECT_EQ(Log()[2].p2, PackPoint(50, 20));
  // The first entry changed the cursor from none to 7; the second kept it.
  EXPECT_EQ(cursors, std::vector<u32>{7});
  HotSpotSetMouseSet(nullptr);
}

TEST_F(WindowTreeTest, TailChildIsOnTopAndRaisingReordersIt) {
  MWin* low = Child(&root, 0, 0, 100, 100, 1);
  MWin* high = new MWin(nullptr);
  high->SetPosition(50, 50);
  high->SetSize(100, 100);
  high->hotSpot.id = 2;
  high->callback = &Recorder;
  // Added with 1, the window goes to the tail, on top. The point (60, 60) lies inside both
  // windows, so the order alone decides who gets the press.
  root.AddChild(high, 1);
  Mouse(MWM_LBUTTON_DOWN, 60, 60);
  EXPECT_EQ(Log().back().window, high);
  low->SetZOrder(1);
  Log().clear();
  Mouse(MWM_LBUTTON_DOWN, 60, 60);
  EXPECT_EQ(Log().back().window, low);
  // A window constructed with a parent goes to the head: below the others.
  MWin* bottom = Child(&root, 0, 0, 200, 200, 3);
  Log().clear();
  Mouse(MWM_LBUTTON_DOWN, 60, 60);
  EXPECT_EQ(Log().back().window, low);
  EXPECT_EQ(root.firstChild, bottom);
}

TEST_F(WindowTreeTest, ChildAnsweringZeroLetsTheParentSeeTheClick) {
  MWin* panel = Child(&root, 100, 100, 200, 200, 5);
  MWin* inner = Child(panel, 10, 10, 50, 50, 6);
  // PassOn logs the message and answers 0, which lets it climb. The panel then answers 1, so the
  // root logs nothing and the log holds two entries.
  inner->callback = &wintest::PassOn;
  Mouse(MWM_LBUTTON_CLICK, 115, 120);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].window, inner);
  // The inner window starts at 100 + 10 = 110 on both axes, so (115, 120) becomes (5, 10); for the
  // panel the same point is (15, 20).
  EXPECT_EQ(Log()[0].p2, PackPoint(5, 10));
  EXPECT_EQ(Log()[1].window, panel);
  EXPECT_EQ(Log()[1].message, 0x80060005u);
  EXPECT_EQ(Log()[1].p2, PackPoint(15, 20));
}

TEST_F(WindowTreeTest, LockHolderGetsClicksAnywhereInItsOwnCoordinates) {
  MWin* other = Child(&root, 0, 0, 100, 100, 1);
  MWin* modal = Child(&root, 300, 200, 100, 100, 2);
  EXPECT_EQ(modal->LockMouseFocus(), nullptr);
  // The point is over the other window, yet the holder gets the click. Its coordinates may be
  // negative: 10 - 300 = -290 and 20 - 200 = -180.
  Mouse(MWM_LBUTTON_CLICK, 10, 20);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].window, modal);
  EXPECT_EQ(Log()[0].message, 0x80060002u);
  EXPECT_EQ(PointX(Log()[0].p2), -290);
  EXPECT_EQ(PointY(Log()[0].p2), -180);
  // Locking a hidden window is refused and keeps the holder.
  other->Hide(0);
  // A refused lock answers null, as does a first successful one, so the return value alone does
  // not tell whether the lock was taken.
  EXPECT_EQ(other->LockMouseFocus(), nullptr);
  EXPECT_EQ(QueryMouseLockHolder(), modal);
  // Hiding the holder's parent releases the lock.
  MWin* button = Child(modal, 10, 10, 20, 20, 3);
  button->LockMouseFocus();
  modal->Hide(1);
  EXPECT_EQ(QueryMouseLockHolder(), nullptr);
}

TEST_F(WindowTreeTest, FocusMovesWithMessagesAndRepeatingChangesNothing) {
  MWin* a = Child(&root, 0, 0, 10, 10, 1);
  MWin* b = Child(&root, 20, 0, 10, 10, 2);
  a->SetKeyboardFocus();
  EXPECT_TRUE(a->flags & kWinFocus);
  Log().clear();
  // The call returns the window that had the focus before, which here is the same one, and sends
  // no messages.
  EXPECT_EQ(a->SetKeyboardFocus(), a);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(b->SetKeyboardFocus(), a);
  EXPECT_EQ(Types(), (std::vector<u16>{MWM_FOCUS_LOST, MWM_FOCUS_GAINED}));
  EXPECT_FALSE(a->flags & kWinFocus);
  EXPECT_EQ(QueryKeyboardFocus(), b);
}

TEST_F(WindowTreeTest, InvalidationLastsOnePassPerPageAndClimbsThroughTransparency) {
  static int painted[3];
  painted[0] = painted[1] = painted[2] = 0;
  MWin* panel = Child(&root, 0, 0, 100, 100, 1);
  panel->backgroundMode = kBackFill;
  MWin* clear = Child(panel, 0, 0, 10, 10, 2);
  MWin* kept = Child(panel, 20, 0, 10, 10, 3);
  panel->paint = [](MWin*) { ++painted[0]; };
  clear->paint = [](MWin*) { ++painted[1]; };
  kept->paint = [](MWin*) { ++painted[2]; };
  // With this flag an invalidation stays with the window instead of climbing to its parent,
  // although the window has no filled background.
  kept->flags |= kWinKeepParent;
  // New windows start out needing paint; these passes use that up before the counters are zeroed.
  for (int i = 0; i < 3; ++i) root.RedrawTree(0);
  painted[0] = painted[1] = painted[2] = 0;
  // A transparent window repaints its parent and the siblings.
  clear->Invalidate();
  root.RedrawTree(0);
  EXPECT_EQ(painted[0], 1);
  EXPECT_EQ(painted[1], 1);
  EXPECT_EQ(painted[2], 1);
  painted[0] = painted[1] = painted[2] = 0;
  kept->Invalidate();
  root.RedrawTree(0);
  EXPECT_EQ(painted[0], 0);
  EXPECT_EQ(painted[2], 1);
  // Two pages: painted in two passes, not in the third.
  DisplayPageCount = 2;
  painted[2] = 0;
  SetScreenDirty(0);
  kept->Invalidate();
  EXPECT_EQ(QueryScreenDirty(), 1u);
  for (int i = 0; i < 3; ++i) root.RedrawTree(0);
  EXPECT_EQ(painted[2], 2);
}

TEST_F(WindowTreeTest, AWindowPaintingEveryPassIsNoChange) {
  MWin* map = Child(&root, 0, 0, 100, 100, 1);
  map->flags |= kWinAlwaysPaint;
  MWin* button = Child(&root, 200, 0, 10, 10, 2);
  root.RedrawTree(0);
  SetScreenDirty(0);
  root.RedrawTree(0);
  // Another pass is asked for, but nothing changed.
  EXPECT_EQ(QueryScreenDirty(), 1u);
  EXPECT_EQ(QueryScreenInvalidated(), 0u);
  button->Invalidate();
  EXPECT_EQ(QueryScreenInvalidated(), 1u);
  SetScreenDirty(0);
  EXPECT_EQ(QueryScreenDirty(), 0u);
  // Every mouse message entering at the root counts as activity.
  const u32 before = QueryScreenActivity();
  Mouse(MWM_MOUSE_MOVE, 300, 300);
  EXPECT_EQ(QueryScreenActivity(), before + 1);
  NoteScreenActivity();
  EXPECT_EQ(QueryScreenActivity(), before + 2);
}

TEST_F(WindowTreeTest, HideRepaintsTheParentOnlyWhenAsked) {
  static int parentPaints;
  parentPaints = 0;
  MWin* panel = Child(&root, 0, 0, 100, 100, 1);
  panel->paint = [](MWin*) { ++parentPaints; };
  MWin* a = Child(panel, 0, 0, 10, 10, 2);
  MWin* b = Child(panel, 20, 0, 10, 10, 3);
  // Both children have a filled background, so a repaint of the panel comes from the argument to
  // Hide and not from transparency.
  a->backgroundMode = b->backgroundMode = kBackFill;
  root.RedrawTree(0);
  parentPaints = 0;
  a->Hide(0);
  root.RedrawTree(0);
  EXPECT_EQ(parentPaints, 0);
  b->Hide(1);
  root.RedrawTree(0);
  EXPECT_EQ(parentPaints, 1);
  // Shown again, the window is back in hit testing.
  a->Show();
  EXPECT_FALSE(a->hotSpot.flags & kHotSpotDisabled);
  Log().clear();
  Mouse(MWM_LBUTTON_DOWN, 5, 5);
  EXPECT_EQ(Log().back().window, a);
}

TEST_F(WindowTreeTest, CoordinatesRoundTrip) {
  MWin* panel = Child(&root, 100, 50, 300, 300, 1);
  MWin* inner = Child(panel, 10, 20, 30, 30, 2);
  u16 sx = 0, sy = 0, lx = 1, ly = 1;
  // The point passed in is in the parent's coordinates, hence the window's own x and y: 100 + 10 =
  // 110 and 50 + 20 = 70. ScreenToLocal answers relative to the window itself, so the same corner
  // comes back as (0, 0).
  inner->LocalToScreen(inner->x, inner->y, &sx, &sy);
  EXPECT_EQ(sx, 110);
  EXPECT_EQ(sy, 70);
  inner->ScreenToLocal(sx, sy, &lx, &ly);
  EXPECT_EQ(lx, 0);
  EXPECT_EQ(ly, 0);
  // Without a window the point is returned unchanged.
  MWin::ScreenToLocal(nullptr, 5, 6, &lx, &ly);
  EXPECT_EQ(lx, 5);
  EXPECT_EQ(ly, 6);
}

// A callback that deletes its own window, and one that deletes the parent.
MWin* g_victim = nullptr;
// Answering 0 normally sends the press on to the parent, so the dispatcher has to notice that the
// parent has gone. The victim is cleared after deletion so that a later press cannot delete it
// twice.
u32 DeleteVictim(void* window, u32 message, WinParam p1, WinParam p2) {
  Log().push_back({window, message, p1, p2});
  if (MessageType(message) == MWM_LBUTTON_DOWN && g_victim) {
    g_victim->DeleteChildren();
    delete g_victim;
    g_victim = nullptr;
  }
  return 0;
}

TEST_F(WindowTreeTest, CallbackMayDeleteWindowsDuringDelivery) {
  MWin* panel = Child(&root, 0, 0, 200, 200, 1);
  MWin* button = Child(panel, 10, 10, 50, 50, 2);
  button->callback = &DeleteVictim;
  // Makes the button the hovered, focused and locking window, so each of those references has to
  // be dropped when it is deleted.
  Mouse(MWM_MOUSE_MOVE, 20, 20);
  button->SetKeyboardFocus();
  button->LockMouseFocus();
  // The button removes its whole panel, itself included, on the press; the
  // parent chain is not touched afterwards and nothing points at either.
  g_victim = panel;
  Log().clear();
  Mouse(MWM_LBUTTON_DOWN, 20, 20);
  EXPECT_EQ(Log().size(), 1u);
  EXPECT_EQ(QueryKeyboardFocus(), nullptr);
  EXPECT_EQ(QueryMouseLockHolder(), nullptr);
  EXPECT_EQ(root.firstChild, nullptr);
  EXPECT_EQ(root.childList.current, nullptr);
  Mouse(MWM_MOUSE_MOVE, 30, 30);  // no stale hover rectangle
}

TEST_F(WindowTreeTest, DeletingAParentDeletesItsWholeSubtree) {
  const u32 before = LiveWindowCount();
  MWin* panel = Child(&root, 0, 0, 50, 50, 9);
  MWin* child = Child(panel, 1, 2, 30, 40, 4);
  Child(child, 1, 1, 3, 4, 5);
  Child(panel, 5, 5, 3, 4, 6);
  EXPECT_EQ(LiveWindowCount(), before + 4);
  delete panel;
  EXPECT_EQ(LiveWindowCount(), before) << "grandchildren go too";
  EXPECT_EQ(root.firstChild, nullptr);
}

TEST_F(WindowTreeTest, HideSendsLeaveAndTheWindowBelowGetsItsEnter) {
  MWin* under = Child(&root, 0, 0, 100, 100, 1);
  MWin* over = Child(&root, 0, 0, 100, 100, 2);
  over->SetZOrder(1);
  // Hide takes no point: the enter and move for the window below are worked out from this stored
  // position.
  StoreMousePosition(10, 10);
  Mouse(MWM_MOUSE_MOVE, 10, 10);
  Log().clear();
  over->Hide(1);
  ASSERT_GE(Log().size(), 3u);
  EXPECT_EQ(Log()[0].window, over);
  EXPECT_EQ(Log()[0].message, 0x80020000u);
  EXPECT_EQ(Log()[1].window, under);
  EXPECT_EQ(MessageType(Log()[1].message), MWM_MOUSE_ENTER);
  EXPECT_EQ(MessageType(Log()[2].message), MWM_MOUSE_MOVE);
  EXPECT_TRUE(over->hotSpot.flags & kHotSpotDisabled);
}

}  // namespace
