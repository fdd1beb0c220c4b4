# The program's pictures by resource name: the one list that both programs take them from.
# The Windows resource script binds NAME.bmp as the bitmap NAME (in capitals); the Linux
# program embeds NAME.png. A picture left off this list draws nothing on either.
set(TAVRELON_PICTURES skin_green skin_big5 skin_brick pointer restart power_small close minimise power)
# The program's icon: NAME.ico is the Windows program file's icon.
set(TAVRELON_ICON power)
set(TAVRELON_PICTURE_DIR ${CMAKE_CURRENT_LIST_DIR})

# The listed pictures' files in one format (bmp, png), as absolute paths.
function(tavrelon_picture_files out_var ext)
  list(TRANSFORM TAVRELON_PICTURES PREPEND ${TAVRELON_PICTURE_DIR}/ OUTPUT_VARIABLE files)
  list(TRANSFORM files APPEND .${ext})
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()
