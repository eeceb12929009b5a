# Read by CTest after the discovered soak tests (COST: the long ones first, as in tests/e2e). The short
# walk takes about 30 s per link; under the address sanitizer the console, the simulator and the clean
# phase's reads run a few times slower.
foreach(_name IN LISTS soak_console_soak_test_TESTS)
  set_tests_properties("${_name}" PROPERTIES TIMEOUT 300 COST 100)
endforeach()
# Each damaged-file case loads a hundred or more files through the window: minutes under the address
# sanitizer on a two-core machine.
foreach(_name IN LISTS soak_settings_corruption_test_TESTS)
  set_tests_properties("${_name}" PROPERTIES TIMEOUT 300 COST 100)
endforeach()
