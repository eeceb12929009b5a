# Read by CTest after the discovered panel tests. The walk of every edit field steps and leaves each of the
# main window's 120 fields and the dialogs' fields under several settings: seconds in the plain build,
# minutes under a sanitizer on a busy machine.
foreach(_name IN LISTS panels_edit_field_walk_test_TESTS)
  set_tests_properties("${_name}" PROPERTIES TIMEOUT 300)
endforeach()
