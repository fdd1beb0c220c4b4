# The font and the settings file lie beside the program in the build folder, copied again
# whenever they change. Sets out_var to those of them that exist in the tree.
function(tavrelon_files_beside target out_var)
  set(copies)
  set(found)
  foreach(source ${PROJECT_SOURCE_DIR}/ui/font/digital.ttf ${PROJECT_SOURCE_DIR}/settings/tavrelon.stt)
    get_filename_component(name ${source} NAME)
    if(EXISTS ${source})
      add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${CMAKE_BINARY_DIR}/${name}
        DEPENDS ${source} VERBATIM)
      list(APPEND copies ${CMAKE_BINARY_DIR}/${name})
      list(APPEND found ${source})
    else()
      message(WARNING "${source} is missing; the program starts without it")
    endif()
  endforeach()
  add_custom_target(${target}_beside ALL DEPENDS ${copies})
  add_dependencies(${target} ${target}_beside)
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()
