#include "platform/x11/x11_present.h"

#include <X11/Xlib-xcb.h>
#include <X11/extensions/sync.h>
#include <xcb/present.h>
#include <xcb/sync.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <time.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <utility>

namespace platform::x11 {

namespace {

// Reads a reply that xcb allocated, and frees it.
template <typename Reply>
void free_reply(Reply* reply) {
  std::free(reply);
}
template <typename Reply>
using OwnedReply = Owned<Reply*, free_reply<Reply>>;

// The rate is first known over this many refreshes: a report's time is that of the server's
// handling of the refresh, which may come a millisecond or two late. The baseline then grows
// with every report up to kLongestBaselineUs and is renewed from the half-way pair, so that a
// frame timed seconds ahead stays within its refresh and a changed rate is taken up.
constexpr std::uint64_t kRateBaseline = 60;
constexpr std::int64_t kLongestBaselineUs = 20'000'000;

// Whether the server has the extension, as asked on this connection (once: xcb keeps it).
bool has_extension(xcb_connection_t* connection, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* const reply = xcb_get_extension_data(connection, extension);
  return reply != nullptr && reply->present != 0;
}

void free_counters(XSyncSystemCounter* counters) { XSyncFreeSystemCounterList(counters); }

// The SYNC counter of the server's time, in milliseconds; 0 where there is none. Asked of the
// toolkit's library, which reads the list of counters as the server sends it.
std::uint32_t server_time_counter(Display* display) {
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (XSyncQueryExtension(display, &event_base, &error_base) == 0 || XSyncInitialize(display, &major, &minor) == 0) {
    return 0;
  }
  int count = 0;
  const Owned<XSyncSystemCounter*, free_counters> counters(XSyncListSystemCounters(display, &count));
  for (int i = 0; counters && i < count; ++i) {
    if (std::string_view(counters.get()[i].name) == "SERVERTIME") {
      return static_cast<std::uint32_t>(counters.get()[i].counter);
    }
  }
  return 0;
}

// The window is listened to from this long before a report's refresh until this long after
// it: the frames before and after are a tick away, and the server may be a little late.
constexpr std::int64_t kListenBeforeUs = 50'000;
constexpr std::int64_t kListenAfterUs = 90'000;

}  // namespace

std::int64_t monotonic_microseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

std::unique_ptr<PresentLink> PresentLink::open(Display* display, ::Window window, const std::vector<Rect>& update,
                                               std::string& why) {
  auto link = std::make_unique<PresentLink>(Key{});
  link->connection_.reset(xcb_connect(DisplayString(display), nullptr));
  xcb_connection_t* const c = link->connection_.get();
  if (xcb_connection_has_error(c) != 0) {
    why = "no second connection to the X server";
    return nullptr;
  }
  if (!has_extension(c, &xcb_present_id) || !has_extension(c, &xcb_xfixes_id)) {
    why = has_extension(c, &xcb_present_id) ? "the X server has no XFixes extension"
                                            : "the X server has no Present extension";
    return nullptr;
  }
  const OwnedReply<xcb_present_query_version_reply_t> present_version(
      xcb_present_query_version_reply(c, xcb_present_query_version(c, 1, 0), nullptr));
  // XFixes serves a client's regions only once it has told its version.
  const OwnedReply<xcb_xfixes_query_version_reply_t> xfixes_version(
      xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 2, 0), nullptr));
  if (!present_version || !xfixes_version || xfixes_version.get()->major_version < 2) {
    why = "Present 1.0 and XFixes 2.0 not both there";
    return nullptr;
  }
  // The frames are presented on the toolkit's own connection, behind the drawing of their
  // pixmaps, which the server then takes first without a round trip to wait for.
  xcb_connection_t* const toolkit = XGetXCBConnection(display);
  link->requests_ = toolkit;
  const OwnedReply<xcb_xfixes_query_version_reply_t> toolkit_xfixes(
      xcb_xfixes_query_version_reply(toolkit, xcb_xfixes_query_version(toolkit, 2, 0), nullptr));
  if (!has_extension(toolkit, &xcb_present_id) || !toolkit_xfixes) {
    why = "Present or XFixes not there for the toolkit's connection";
    return nullptr;
  }

  link->window_ = static_cast<std::uint32_t>(window);
  link->region_ = xcb_generate_id(c);
  std::vector<xcb_rectangle_t> rects;
  for (const Rect& r : update) {
    rects.push_back({static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                     static_cast<std::uint16_t>(r.right - r.left), static_cast<std::uint16_t>(r.bottom - r.top)});
  }
  const xcb_void_cookie_t made =
      xcb_xfixes_create_region_checked(c, link->region_, static_cast<std::uint32_t>(rects.size()), rects.data());
  link->clock_reports_id_ = xcb_generate_id(c);
  const OwnedReply<xcb_generic_error_t> made_error(xcb_request_check(c, made));
  if (made_error) {
    why = "XFixes refused the update region";
    return nullptr;
  }
  link->clock_reports_ = xcb_register_for_special_xge(c, &xcb_present_id, link->clock_reports_id_, nullptr);
  if (!link->open_waits(display, why)) return nullptr;
  return link;
}

bool PresentLink::open_waits(Display* display, std::string& why) {
  waits_.reset(xcb_connect(DisplayString(display), nullptr));
  xcb_connection_t* const w = waits_.get();
  if (xcb_connection_has_error(w) != 0) {
    why = "no third connection to the X server";
    return false;
  }
  if (!has_extension(w, &xcb_sync_id)) {
    why = "the X server has no SYNC extension";
    return false;
  }
  const OwnedReply<xcb_sync_initialize_reply_t> sync_version(
      xcb_sync_initialize_reply(w, xcb_sync_initialize(w, 3, 0), nullptr));
  const OwnedReply<xcb_present_query_version_reply_t> present_version(
      xcb_present_query_version_reply(w, xcb_present_query_version(w, 1, 0), nullptr));
  if (!sync_version || !present_version) {
    why = "SYNC 3.0 not there";
    return false;
  }
  server_time_ = server_time_counter(display);
  const OwnedReply<xcb_sync_query_counter_reply_t> server_time(
      server_time_ == 0 ? nullptr : xcb_sync_query_counter_reply(w, xcb_sync_query_counter(w, server_time_), nullptr));
  if (!server_time) {
    why = "the X server has no SYNC counter of its time";
    return false;
  }
  // The server's milliseconds against the clock of its reports: the same clock.
  server_ms_at_ =
      (static_cast<std::int64_t>(server_time.get()->counter_value.hi) << 32) | server_time.get()->counter_value.lo;
  server_ms_from_us_ = monotonic_microseconds();
  reports_id_ = xcb_generate_id(w);
  reports_ = xcb_register_for_special_xge(w, &xcb_present_id, reports_id_, nullptr);
  return true;
}

PresentLink::~PresentLink() {
  if (clock_reports_ != nullptr) xcb_unregister_for_special_event(connection_.get(), clock_reports_);
  if (reports_ != nullptr) xcb_unregister_for_special_event(waits_.get(), reports_);
}

void PresentLink::listen_to_window(bool listen) {
  if (listen == listening_to_window_) return;
  listening_to_window_ = listen;
  xcb_present_select_input(connection_.get(), clock_reports_id_, window_,
                           listen ? XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY : 0);
}

void PresentLink::learn_clock() {
  xcb_connection_t* const c = connection_.get();
  // The next refresh (the next count divisible by one); the one a baseline after it is
  // asked for when this one is reported. A report of the count as it stands would carry the
  // time of the asking, not of a refresh. The window's counter is asked of the window: a
  // server may count each window apart.
  listen_to_window(true);
  xcb_present_notify_msc(c, window_, next_serial_++, 0, 1, 0);
  // Another screen or a mapping anew may count from elsewhere.
  msc_ = 0;
  rate_from_.reset();
  halfway_.reset();
  interval_us_ = 0;
  span_us_ = 0;
  xcb_flush(c);
}

std::uint64_t PresentLink::msc_at(std::int64_t monotonic_us) const {
  const double refreshes = std::ceil(static_cast<double>(monotonic_us - ust_) / interval_us_);
  if (refreshes <= 0) return msc_ - std::min(msc_, static_cast<std::uint64_t>(-refreshes));
  return msc_ + static_cast<std::uint64_t>(refreshes);
}

std::int64_t PresentLink::time_of(std::uint64_t msc) const {
  const double refreshes = static_cast<double>(msc) - static_cast<double>(msc_);
  return ust_ + static_cast<std::int64_t>(std::llround(refreshes * interval_us_));
}

Presented PresentLink::present(unsigned long pixmap, int x, int y, std::uint64_t msc, bool report) {
  const std::uint32_t serial = next_serial_++;
  // Always the whole pixmap: a present that copies less is right only over the frame before
  // it, which a frame drawn again or dropped takes away from under it. A region, not none: a
  // present without one takes back the window's other presents for its refresh, of the other
  // boxes too.
  xcb_present_pixmap(requests_, window_, static_cast<xcb_pixmap_t>(pixmap), serial, region_, region_,
                     static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), XCB_NONE, XCB_NONE, XCB_NONE,
                     XCB_PRESENT_OPTION_COPY, msc, 0, 0, 0, nullptr);
  if (!report || !clock_known() || !failure_.empty()) return {serial, false};
  const std::int64_t at = time_of(msc);
  listen_between(at - kListenBeforeUs, at + kListenAfterUs);
  return {serial, true};
}

// On the connection of the waits, which nothing else waits behind, the server itself waits
// for its clock, listens to the window, and waits again: the program sleeps meanwhile.
void PresentLink::listen_between(std::int64_t from_us, std::int64_t until_us) {
  xcb_connection_t* const w = waits_.get();
  const auto await_time = [&](std::int64_t at_us) {
    const std::int64_t ms = server_ms_at_ + (at_us - server_ms_from_us_) / 1000;
    xcb_sync_waitcondition_t until{};
    until.trigger.counter = server_time_;
    until.trigger.wait_type = XCB_SYNC_VALUETYPE_ABSOLUTE;
    until.trigger.wait_value = {static_cast<std::int32_t>(ms >> 32), static_cast<std::uint32_t>(ms)};
    until.trigger.test_type = XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON;
    // No event for a wait met late.
    until.event_threshold = {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::uint32_t>::max()};
    xcb_sync_await(w, 1, &until);
  };
  await_time(from_us);
  xcb_present_select_input(w, reports_id_, window_, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
  await_time(until_us);
  xcb_present_select_input(w, reports_id_, window_, 0);
}

void PresentLink::flush() {
  if (!failure_.empty()) return;
  xcb_flush(requests_);
  xcb_flush(waits_.get());
}

PresentReports PresentLink::read() {
  PresentReports reports;
  if (!failure_.empty()) return reports;
  xcb_connection_t* const c = connection_.get();
  xcb_connection_t* const w = waits_.get();
  // Requests are sent unchecked: their errors come as events of the connection.
  for (xcb_connection_t* const connection : {c, w}) {
    while (const OwnedReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
      if (event.get()->response_type == 0) {
        const auto* const error = reinterpret_cast<const xcb_generic_error_t*>(event.get());
        fail("the X server refused a request (error " + std::to_string(error->error_code) + ", major " +
             std::to_string(error->major_code) + ", minor " + std::to_string(error->minor_code) + ")");
        return {};
      }
    }
  }
  for (const auto& [connection, events] : {std::pair{c, clock_reports_}, std::pair{w, reports_}}) {
    while (const OwnedReply<xcb_generic_event_t> event{xcb_poll_for_special_event(connection, events)}) {
      const auto* const generic = reinterpret_cast<const xcb_present_generic_event_t*>(event.get());
      if (generic->evtype == XCB_PRESENT_EVENT_COMPLETE_NOTIFY) {
        take(*reinterpret_cast<const xcb_present_complete_notify_event_t*>(event.get()), reports);
      }
    }
  }
  // Once the clock is known the window is listened to only around the reports' refreshes.
  if (clock_known()) listen_to_window(false);
  xcb_flush(c);
  xcb_flush(w);
  if (xcb_connection_has_error(c) != 0 || xcb_connection_has_error(w) != 0) {
    fail("the connection for Present broke");
    return {};
  }
  return reports;
}

void PresentLink::take(const xcb_present_complete_notify_event_t& complete, PresentReports& reports) {
  const bool shown = complete.mode != XCB_PRESENT_COMPLETE_MODE_SKIP;
  if (complete.kind == XCB_PRESENT_COMPLETE_KIND_PIXMAP) {
    reports.push_back({complete.serial, shown, complete.msc});
    // A frame skipped for another reports when it was replaced, not a refresh.
    if (shown) take_pair(complete.msc, complete.ust);
    return;
  }
  take_pair(complete.msc, complete.ust);
  if (!clock_known()) {
    xcb_present_notify_msc(connection_.get(), window_, next_serial_++, complete.msc + kRateBaseline, 0, 0);
  }
}

void PresentLink::fail(std::string why) {
  if (failure_.empty()) failure_ = std::move(why);
}

void PresentLink::take_pair(std::uint64_t msc, std::uint64_t ust) {
  // A skipped or late frame may report an older pair than the one kept.
  if (msc < msc_) return;
  msc_ = msc;
  ust_ = static_cast<std::int64_t>(ust);
  if (!rate_from_) {
    rate_from_ = halfway_ = {msc_, ust_};
    return;
  }
  const std::uint64_t refreshes = msc_ - rate_from_->first;
  if (refreshes < kRateBaseline) return;
  const double interval = static_cast<double>(ust_ - rate_from_->second) / static_cast<double>(refreshes);
  if (interval <= 0) return;
  interval_us_ = interval;
  span_us_ = ust_ - rate_from_->second;
  if (ust_ - halfway_->second >= kLongestBaselineUs / 2) {
    rate_from_ = halfway_;
    halfway_ = {msc_, ust_};
  }
}

}  // namespace platform::x11
