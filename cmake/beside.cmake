# The font and the settings file lie beside the program in the build folder, copied again
# whenever they change. Sets out_var to the two files, for installing them with the program.
function(tavrelon_files_beside target out_var)
  set(sources ${PROJECT_SOURCE_DIR}/ui/font/digital.ttf ${PROJECT_SOURCE_DIR}/settings/tavrelon.stt)
  set(copies)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${CMAKE_BINARY_DIR}/${name}
      DEPENDS ${source} VERBATIM)
    list(APPEND copies ${CMAKE_BINARY_DIR}/${name})
  endforeach()
  add_custom_target(${target}_beside ALL DEPENDS ${copies})
  add_dependencies(${target} ${target}_beside)
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
