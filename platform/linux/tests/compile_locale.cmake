# Compiles one locale from the C library's sources into a tree of its own.
# Usage: cmake -DLOCALEDEF=... -DNAME=zh_TW.BIG5 -DOUT=dir -P compile_locale.cmake
string(REGEX MATCH "^[^.]+" input "${NAME}")
set(charmap UTF-8)
if(NAME MATCHES "\\.(.+)$")
  set(charmap ${CMAKE_MATCH_1})
endif()
# -c: localedef reports warnings of some sources with a status of 1 and writes all the same.
execute_process(COMMAND ${LOCALEDEF} -c -i ${input} -f ${charmap} ${OUT}/${NAME}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT EXISTS ${OUT}/${NAME}/LC_TIME)
  message(FATAL_ERROR "localedef could not compile ${NAME} (status ${status}); the sources come with the "
                      "locales package (scripts/install-deps.sh base):\n${out}")
endif()
