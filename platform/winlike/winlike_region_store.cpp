/*
 * Keeps regions in one map under handles from a rising counter; a region stays there until
 * take_region moves it out, after which its handle finds nothing.
 */
#include "platform/winlike/winlike_region_store.h"

#include <map>
#include <utility>

namespace platform::winlike {

namespace {

std::map<Hrgn, Region>& regions() {
  static std::map<Hrgn, Region> all;
  return all;
}

Hrgn g_next = 0x100;

}  // namespace

Hrgn store_region(Region region) {
  const Hrgn handle = g_next++;
  regions()[handle] = std::move(region);
  return handle;
}

// The pointer leads into the map itself: it outlasts later store_region calls, but not take_region
// on its handle.
Region* find_region(Hrgn handle) {
  const auto found = regions().find(handle);
  return found == regions().end() ? nullptr : &found->second;
}

std::optional<Region> take_region(Hrgn handle) {
  const auto found = regions().find(handle);
  if (found == regions().end()) return std::nullopt;
  Region region = std::move(found->second);
  regions().erase(found);
  return region;
}

}  // namespace platform::winlike
