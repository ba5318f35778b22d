# The real program on Wayland: each test under a compositor of its own (sway, headless) with a
# session bus of its own, against the desktop's real components where Debian packages them
# (waybar's tray, xdg-desktop-portal with its KDE backend and kglobalaccel5, foot); fake
# services stand in where a test needs to see what no real one shows (every request made).
file(GLOB WAYLAND_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.test.sh)
foreach(script ${WAYLAND_TESTS})
  get_filename_component(name ${script} NAME)
  string(REPLACE ".test.sh" "" name ${name})
  add_test(NAME wayland_${name}
           COMMAND bash ${NOTELARK_ISOLATE} bash ${CMAKE_CURRENT_LIST_DIR}/with-sway.sh
                   ${script} $<TARGET_FILE:notelark>)
  set_tests_properties(wayland_${name} PROPERTIES TIMEOUT 400 LABELS "e2e;wayland" RUN_SERIAL TRUE
                       SKIP_REGULAR_EXPRESSION "^SKIP: ")
endforeach()
