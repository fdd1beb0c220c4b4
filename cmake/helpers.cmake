# The helper programs of the tests and the bench go into one folder of their build,
# helpers/, where tests/e2e/helpers.py finds them by name. A preload (MODULE library) is
# NAME.so, as LD_PRELOAD is given it.
function(tavrelon_helper target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/helpers
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/helpers
    PREFIX "")
  target_link_libraries(${target} PRIVATE tavrelon_warnings)
  if(MINGW)
    # One file each, that runs in any Wine prefix without the compiler's DLLs beside it.
    target_link_options(${target} PRIVATE -static -s)
  endif()
endfunction()
