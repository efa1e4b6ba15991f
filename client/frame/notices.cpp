/*
 * Keeps one doubly linked list of subscriptions per notice and delivers a post by walking it from
 * the oldest. Posts may nest, so the walks under way are chained for destructors to correct.
 */
#include "frame/notices.h"

namespace {

constexpr u32 kNotices = static_cast<u32>(Notice::kCount);

struct NoticeList {
  NoticeSubscription* first = nullptr;
  NoticeSubscription* last = nullptr;
};
NoticeList lists[kNotices];

// The posts under way, innermost first: a subscription that ends moves on
// each walk that would visit it next.
struct Walk {
  NoticeSubscription* next;
  Walk* outer;
};
Walk* walks = nullptr;

}  // namespace

NoticeSubscription::NoticeSubscription(Notice notice) : notice_(notice) {
  NoticeList& list = lists[static_cast<u32>(notice)];
  prev_ = list.last;
  if (list.last)
    list.last->next_ = this;
  else
    list.first = this;
  list.last = this;
}

NoticeSubscription::~NoticeSubscription() {
  // With A, B, C subscribed, A's handler may destroy B: the walk's next then moves from B to C.
  for (Walk* w = walks; w; w = w->outer)
    if (w->next == this) w->next = next_;
  NoticeList& list = lists[static_cast<u32>(notice_)];
  if (prev_)
    prev_->next_ = next_;
  else
    list.first = next_;
  if (next_)
    next_->prev_ = prev_;
  else
    list.last = prev_;
}

void PostNotice(Notice notice) {
  if (notice >= Notice::kCount) return;
  Walk walk{lists[static_cast<u32>(notice)].first, walks};
  walks = &walk;
  while (NoticeSubscription* s = walk.next) {
    // The next node is read before delivery, because the handler may destroy s.
    walk.next = s->next_;
    s->Deliver();
  }
  walks = walk.outer;
}
