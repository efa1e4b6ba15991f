// Notices: a table (or the frame) posts that something it holds changed,
// and the screens that show it subscribe for as long as they exist, so a
// table never needs to know which screens there are. A subscription is a
// node of its notice's list, held by the screen: posting allocates nothing.
#pragma once

#include "base/types.h"

enum class Notice : u8 {
  // The news ticker's lines changed.
  kNewsTicker,
  // The region table's sales figures changed.
  kRegionSales,
  // The companies' yearly scores (ClientYearlyScores) changed.
  kScores,
  // A pause or a new speed was asked of the Core.
  kGamePace,
  // The current screen (CurrentScreen) leaves the front, or comes to it.
  kScreenHiding,
  kScreenShowing,
  // The offices, units or regions the map view and the mini map draw changed.
  kMapViews,
  kCount
};

// Runs the subscriptions of the notice, oldest first. A subscription may
// end (its screen may go) while the notice is delivered.
void PostNotice(Notice notice);

class NoticeSubscription {
 public:
  NoticeSubscription(const NoticeSubscription&) = delete;
  NoticeSubscription& operator=(const NoticeSubscription&) = delete;

 protected:
  explicit NoticeSubscription(Notice notice);
  virtual ~NoticeSubscription();

 private:
  friend void PostNotice(Notice notice);
  virtual void Deliver() = 0;

  Notice notice_;
  NoticeSubscription* prev_ = nullptr;
  NoticeSubscription* next_ = nullptr;
};

// A screen's subscription as its member: handler(*owner) at each post of
// the notice, from the screen's creation to its end.
template <class Owner>
class NoticeHandler final : public NoticeSubscription {
 public:
  NoticeHandler(Notice notice, Owner* owner, void (*handler)(Owner&))
      : NoticeSubscription(notice), owner_(owner), handler_(handler) {}

 private:
  void Deliver() override { handler_(*owner_); }

  Owner* owner_;
  void (*handler_)(Owner&);
};
