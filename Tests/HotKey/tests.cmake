# The X11 hot key backend against a real X server: its own Xvfb with a window manager, key
# presses from xdotool.
add_executable(X11HotKeyTest ${CMAKE_CURRENT_LIST_DIR}/X11HotKeyTest.cpp)
target_link_libraries(X11HotKeyTest PRIVATE NotelarkUi Qt6::Test)
add_test(NAME x11_hotkey
         COMMAND bash ${NOTELARK_ISOLATE} bash ${CMAKE_CURRENT_SOURCE_DIR}/E2E/with-xvfb.sh
                 ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:X11HotKeyTest>)
set_tests_properties(x11_hotkey PROPERTIES TIMEOUT 300 LABELS e2e)
