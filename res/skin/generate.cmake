# The skin art: tools/skingen draws every bitmap, PNG and the icon of skin_table.tsv into
# <bin>/skin/ and writes skin.res.txt naming them, which the resource compiler then takes like any
# hand-written source. Contact sheets of the lowest and the highest DPI tier land in the build directory
# for looking the skin over.
#
# The image files are outputs of the command too, so the build knows who makes them; their names follow
# the table (<id>.png, or <id>_<language>.png for a language-specific image; the icon .ico), read here at configure
# time. The table may hold no ';', which keeps each line one CMake list element.
set(_skin_table ${CMAKE_CURRENT_LIST_DIR}/skin_table.tsv)
set(_skin_dir ${CMAKE_CURRENT_BINARY_DIR}/skin)
set(_skin_sheets ${PROJECT_BINARY_DIR}/skin_contact_tier1.png ${PROJECT_BINARY_DIR}/skin_contact_tier5.png)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_skin_table})

file(STRINGS ${_skin_table} _skin_lines)
set(_skin_images)
foreach(_line IN LISTS _skin_lines)
  if(_line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  string(REPLACE "\t" ";" _cols "${_line}")
  list(LENGTH _cols _n)
  if(_n LESS 9)
    continue()  # skingen reports the line with its number
  endif()
  list(GET _cols 0 _id)
  list(GET _cols 7 _lang)
  list(GET _cols 8 _format)
  set(_ext png)  # bitmaps too are written PNG-compressed
  if(_format STREQUAL "icon")
    set(_ext ico)
  endif()
  if(_lang STREQUAL "neutral")
    list(APPEND _skin_images ${_skin_dir}/${_id}.${_ext})
  else()
    list(APPEND _skin_images ${_skin_dir}/${_id}_${_lang}.${_ext})
  endif()
endforeach()

add_custom_command(
  OUTPUT ${_skin_dir}/skin.res.txt ${_skin_images}
  BYPRODUCTS ${_skin_sheets}
  COMMAND skingen --table ${_skin_table} --out-dir ${_skin_dir}
          --contact-sheet ${PROJECT_BINARY_DIR}/skin_contact_tier1.png --tier 1
          --contact-sheet ${PROJECT_BINARY_DIR}/skin_contact_tier5.png --tier 5
  DEPENDS skingen ${_skin_table}
  COMMENT "Drawing the skin art"
  VERBATIM)
list(APPEND _res_generated_texts ${_skin_dir}/skin.res.txt)
