# The main window's dialog template 102, English and Chinese, from one table of its 906 controls
# (controls.tsv): the generator writes a resource source that is compiled like the hand-written ones, and
# the header of the window's control ids (main_dialog_ids.h: IDC_ names of the single controls, the id
# tables of the families) that app/resource.h and app/control_ids.h include.
set(_main_dialog_table ${CMAKE_CURRENT_SOURCE_DIR}/main_dialog/controls.tsv)
set(_main_dialog_dir ${CMAKE_CURRENT_BINARY_DIR}/main_dialog)
set(_main_dialog_text ${_main_dialog_dir}/main_dialog.res.txt)
set(_main_dialog_ids ${_main_dialog_dir}/main_dialog_ids.h)
add_custom_command(
  OUTPUT ${_main_dialog_text} ${_main_dialog_ids}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_main_dialog_dir}
  COMMAND dlggen --output ${_main_dialog_text} --ids ${_main_dialog_ids} ${_main_dialog_table}
  DEPENDS dlggen ${_main_dialog_table}
  COMMENT "Generating the main dialog template and its id header from main_dialog/controls.tsv"
  VERBATIM)
list(APPEND _res_generated_texts ${_main_dialog_text})

# Whatever links this gets the header on its include path and, through the target dependency, never
# compiles before the header is written.
add_custom_target(zephal_main_dialog_ids_header DEPENDS ${_main_dialog_ids})
add_library(zephal_main_dialog_ids INTERFACE)
target_include_directories(zephal_main_dialog_ids INTERFACE ${_main_dialog_dir})
add_dependencies(zephal_main_dialog_ids zephal_main_dialog_ids_header)
