# Read by CTest after the discovered platform tests. Each case of the modal-owner walk runs up to 36
# walks, a real file dialog in most; a sanitizer build runs them a few times slower.
foreach(_name IN LISTS platform_win_modal_owner_test_TESTS)
  set_tests_properties("${_name}" PROPERTIES TIMEOUT 180)
endforeach()
