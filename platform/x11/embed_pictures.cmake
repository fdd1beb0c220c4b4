# Writes a C++ source that holds the bytes of each picture file, named by its resource
# name: the file name without extension, or the NAME of an entry NAME=FILE.
# Run with -DOUTPUT=... -DPICTURES=a.png;b.png;power-16=icons/tavrelon-16.png
set(body "")
set(table "")
foreach(entry IN LISTS PICTURES)
  if(entry MATCHES "^([^=/]+)=(.+)$")
    set(name ${CMAKE_MATCH_1})
    set(file ${CMAKE_MATCH_2})
  else()
    set(file ${entry})
    get_filename_component(name ${file} NAME_WE)
  endif()
  string(MAKE_C_IDENTIFIER "k_${name}" id)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char ${id}[] = {${bytes}};\n")
  string(APPEND table "    {\"${name}\", ${id}, sizeof ${id}},\n")
endforeach()
file(WRITE ${OUTPUT}.tmp "// Generated from the pictures of ui/pictures/pictures.cmake by embed_pictures.cmake; do not edit.
#include \"platform/x11/x11_pictures.h\"

namespace platform::x11 {
namespace {
${body}
struct Entry {
  std::string_view name;
  const unsigned char* data;
  std::size_t size;
};
const Entry kPictures[] = {
${table}};
}  // namespace

std::span<const unsigned char> picture_bytes(std::string_view resource) {
  for (const Entry& e : kPictures) {
    if (e.name == resource) return {e.data, e.size};
  }
  return {};
}

}  // namespace platform::x11
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
