# Read by CTest after the discovered soak tests. The short walk takes about 30 s per link; under the
# address sanitizer the console, the simulator and the clean phase's reads run a few times slower.
foreach(_name IN LISTS soak_console_soak_test_TESTS)
  set_tests_properties("${_name}" PROPERTIES TIMEOUT 300)
endforeach()
