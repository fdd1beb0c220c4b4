// An X server without the Present extension, as one program sees it: preloaded
// (LD_PRELOAD), xcb's record of the server's extensions says that Present is missing, so
// that the program draws every tick itself. The X server can not be started without it.
// Built by the Linux build (make build-linux), as helpers/no_present.so.

#include <dlfcn.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstring>

extern "C" const xcb_query_extension_reply_t* xcb_get_extension_data(xcb_connection_t* c, xcb_extension_t* ext) {
  using Real = const xcb_query_extension_reply_t* (*)(xcb_connection_t*, xcb_extension_t*);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "xcb_get_extension_data"));
  const xcb_query_extension_reply_t* const reply = real(c, ext);
  if (reply == nullptr || std::strcmp(ext->name, "Present") != 0) return reply;
  static thread_local xcb_query_extension_reply_t missing;
  missing = *reply;
  missing.present = 0;
  return &missing;
}
