# Read by CTest after the discovered dialog tests. The tier walk runs the main window on 29 screens and
# opens every dialog in front of each: a quarter of a minute in the plain build, minutes under a sanitizer
# on a busy machine.
foreach(_name IN LISTS dialogs_dialogs_on_tier_test_TESTS)
  set_tests_properties("${_name}" PROPERTIES TIMEOUT 300 COST 60)
endforeach()
# Every dialog at sixteen DPIs in both languages, each text measured in its field: the input-level dialogs
# measure sixty-one level texts in each of up to twelve fields, a few seconds in the plain build and close
# to a minute under the address sanitizer on a busy machine.
foreach(_name IN LISTS dialogs_dialogs_every_dpi_test_TESTS)
  set_tests_properties("${_name}" PROPERTIES TIMEOUT 300 COST 40)
endforeach()
