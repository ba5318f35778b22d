# The page store killed at random moments: every page file must stay whole.
add_executable(NotelarkCrashTest ${CMAKE_CURRENT_LIST_DIR}/StoreCrashTest.cpp)
target_link_libraries(NotelarkCrashTest PRIVATE NotelarkCore)
add_test(NAME crash_PageStore COMMAND bash ${NOTELARK_ISOLATE} $<TARGET_FILE:NotelarkCrashTest>)
set_tests_properties(crash_PageStore PROPERTIES TIMEOUT 120 LABELS crash)
