# The page store killed at random moments: every page file must stay whole.
add_executable(NotelarkCrashTest ${CMAKE_CURRENT_LIST_DIR}/StoreCrashTest.cpp)
target_link_libraries(NotelarkCrashTest PRIVATE NotelarkCore)
add_test(NAME crash_PageStore COMMAND bash ${NOTELARK_ISOLATE} $<TARGET_FILE:NotelarkCrashTest>)
set_tests_properties(crash_PageStore PROPERTIES TIMEOUT 120 LABELS crash)

# The page history killed while it records: every committed version must be there afterwards.
add_executable(NotelarkHistoryCrashTest ${CMAKE_CURRENT_LIST_DIR}/HistoryCrashTest.cpp)
target_link_libraries(NotelarkHistoryCrashTest PRIVATE NotelarkCore)
add_test(NAME crash_PageHistory COMMAND bash ${NOTELARK_ISOLATE}
         $<TARGET_FILE:NotelarkHistoryCrashTest>)
set_tests_properties(crash_PageHistory PROPERTIES TIMEOUT 120 LABELS crash)
