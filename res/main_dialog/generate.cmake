# The main window's dialog template 102, English and Chinese, from one table of its 906 controls
# (controls.tsv): the generator writes a resource source that is compiled like the hand-written ones.
set(_main_dialog_table ${CMAKE_CURRENT_SOURCE_DIR}/main_dialog/controls.tsv)
set(_main_dialog_text ${CMAKE_CURRENT_BINARY_DIR}/main_dialog/main_dialog.res.txt)
add_custom_command(
  OUTPUT ${_main_dialog_text}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/main_dialog
  COMMAND dlggen --output ${_main_dialog_text} ${_main_dialog_table}
  DEPENDS dlggen ${_main_dialog_table}
  COMMENT "Generating the main dialog template from main_dialog/controls.tsv"
  VERBATIM)
list(APPEND _res_generated_texts ${_main_dialog_text})
