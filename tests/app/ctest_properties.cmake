# Read by CTest after the discovered app tests. The panel-frame cases paint the whole main window, at up to
# 2363x1351, three times over with and without its nine hundred controls and read every pixel back: a
# second in the plain build, half a minute under the thread sanitizer on a busy machine.
foreach(_name IN LISTS app_layout_panel_frames_test_TESTS)
  set_tests_properties("${_name}" PROPERTIES TIMEOUT 180)
endforeach()
