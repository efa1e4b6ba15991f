// Notices reach the subscriptions alive when posted, in the order they
// began, also when one of them ends another during the post.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frame/notices.h"

namespace {

// Subscriptions under test carry one of these each, and Record appends its id to a shared vector,
// so that vector shows who was called and in what order.
struct Recorder {
  std::vector<int>* calls;
  int id;
  // Null except where a call has to end another subscription in the middle of a post.
  std::unique_ptr<NoticeHandler<Recorder>>* endsOther = nullptr;
};

void Record(Recorder& r) {
  r.calls->push_back(r.id);
  if (r.endsOther) r.endsOther->reset();
}

using Subscription = std::unique_ptr<NoticeHandler<Recorder>>;

// The handler gets a bare pointer, so the recorder must outlive any post that can still reach it.
Subscription Subscribe(Notice notice, Recorder* r) {
  return std::make_unique<NoticeHandler<Recorder>>(notice, r, &Record);
}

}  // namespace

TEST(NoticesTest, APostReachesTheLiveSubscriptionsOfItsNoticeInOrder) {
  std::vector<int> calls;
  Recorder a{&calls, 1}, b{&calls, 2}, c{&calls, 3}, other{&calls, 9};
  Subscription first = Subscribe(Notice::kNewsTicker, &a);
  Subscription second = Subscribe(Notice::kNewsTicker, &b);
  Subscription third = Subscribe(Notice::kNewsTicker, &c);
  // A 9 in calls would mean the post also reached another notice.
  Subscription elsewhere = Subscribe(Notice::kGamePace, &other);
  PostNotice(Notice::kNewsTicker);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));

  calls.clear();
  second.reset();
  PostNotice(Notice::kNewsTicker);
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));

  calls.clear();
  first.reset();
  third.reset();
  PostNotice(Notice::kNewsTicker);
  EXPECT_TRUE(calls.empty());
}

TEST(NoticesTest, ASubscriptionEndedDuringAPostIsNotCalled) {
  std::vector<int> calls;
  Subscription second;
  // Only the address of second is taken here; it is still null and gets its handler before the
  // post.
  Recorder a{&calls, 1, &second}, b{&calls, 2}, c{&calls, 3};
  Subscription first = Subscribe(Notice::kScreenHiding, &a);
  second = Subscribe(Notice::kScreenHiding, &b);
  Subscription third = Subscribe(Notice::kScreenHiding, &c);
  PostNotice(Notice::kScreenHiding);
  // The first call adds 1 and resets second before its turn, so 2 is missing while third still
  // adds 3.
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  EXPECT_EQ(second, nullptr);
}
