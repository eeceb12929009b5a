# Read by CTest after the discovered e2e tests. COST puts the long ones first in a parallel run of a tree
# that has no times of its own yet (CI's), so that none of them starts last and runs on alone.
# Fifty drop-and-reconnect cycles take about a minute on USB and longer on TCP, where the connect thread
# pauses a second before each new attempt; sanitizer builds run them a few times slower still.
foreach(_name IN LISTS e2e_sync_loop_test_TESTS)
  if(_name MATCHES "^e2e\\.Links/Reconnections\\.")
    set_tests_properties("${_name}" PROPERTIES TIMEOUT 420 COST 300)
  endif()
endforeach()
# The console started as a process against the simulator, a few times over.
foreach(_name IN LISTS e2e_console_layout_process_test_TESTS)
  set_tests_properties("${_name}" PROPERTIES TIMEOUT 180 COST 60)
endforeach()
# The console on a real X server (Xvfb, a window manager, the simulator): each case starts them all.
foreach(_name IN LISTS e2e_real_display_test_TESTS e2e_real_display_box_keys_test_TESTS
                 e2e_real_display_tiers_test_TESTS e2e_real_display_modal_owner_test_TESTS
                 e2e_real_display_windows_test_TESTS)
  set_tests_properties("${_name}" PROPERTIES TIMEOUT 120 COST 60)
endforeach()
# Each dialog of the passive-actions table waits for a reconnection's full read under it.
foreach(_name IN LISTS e2e_dialog_passive_actions_test_TESTS)
  set_tests_properties("${_name}" PROPERTIES TIMEOUT 180 COST 60)
endforeach()
# The dialogs on a real X server: the console twice, each time every dialog opened and looked at.
foreach(_name IN LISTS e2e_real_display_dialogs_test_TESTS)
  set_tests_properties("${_name}" PROPERTIES TIMEOUT 240 COST 80)
endforeach()
# Every window of the console opened and closed on a real X server, round after round.
foreach(_name IN LISTS e2e_real_display_freed_test_TESTS)
  set_tests_properties("${_name}" PROPERTIES TIMEOUT 300 COST 80)
endforeach()
# Every wait against a talking processor: a few hundred steps of the console's clock (each read that gave
# up is tried three times more), each waiting on the system's clock for the processor's next frame, and a
# reconnection after each read's last try; about a minute in the plain build.
foreach(_name IN LISTS e2e_talking_processor_test_TESTS)
  set_tests_properties("${_name}" PROPERTIES TIMEOUT 300 COST 100)
endforeach()
# A read given up four times on the layer's clock, each step waiting on the system's clock for the link and
# the processor: slow under the sanitizers.
foreach(_name IN LISTS e2e_given_up_read_test_TESTS)
  set_tests_properties("${_name}" PROPERTIES TIMEOUT 180 COST 30)
endforeach()
# Every request of the user in every stage of the read: the processor given up first takes four reads
# on the layer's clock, each step waiting on the system's clock for the link and the processor.
foreach(_name IN LISTS e2e_user_requests_process_test_TESTS)
  if(_name MATCHES "RequestWalk")
    set_tests_properties("${_name}" PROPERTIES TIMEOUT 180 COST 30)
  endif()
endforeach()
