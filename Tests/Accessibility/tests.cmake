# The program as a screen reader sees it: the real program under its own X server, on a private
# session bus with the accessibility bus, read through AT-SPI.
add_test(NAME a11y_tabs
         COMMAND bash ${NOTELARK_ISOLATE} bash ${CMAKE_CURRENT_SOURCE_DIR}/E2E/with-xvfb.sh
                 ${CMAKE_CURRENT_LIST_DIR}/tabs.test.sh $<TARGET_FILE:notelark>)
set_tests_properties(a11y_tabs PROPERTIES TIMEOUT 300 LABELS e2e RUN_SERIAL TRUE)
