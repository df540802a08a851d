# Window test programs run three times: on Qt's offscreen platform, on a real
# X server (Xvfb) and on a Wayland compositor (weston), each server started
# once by a CTest fixture for all of them and stopped after the last.
set(POLYGCD_XVFB ${CMAKE_CURRENT_LIST_DIR}/xvfb.sh)
set(POLYGCD_XVFB_DIR ${PROJECT_BINARY_DIR}/tests/xvfb)
set(POLYGCD_WESTON ${CMAKE_CURRENT_LIST_DIR}/weston.sh)
set(POLYGCD_WESTON_DIR ${PROJECT_BINARY_DIR}/tests/weston)
# A second X server runs a window manager, for what only one decides: the
# frame, where a window may stand, what its title bar offers.
set(POLYGCD_OPENBOX_DIR ${PROJECT_BINARY_DIR}/tests/openbox)

get_property(xvfb_fixture_defined GLOBAL PROPERTY POLYGCD_XVFB_FIXTURE)
if(NOT xvfb_fixture_defined)
  set_property(GLOBAL PROPERTY POLYGCD_XVFB_FIXTURE ON)
  add_test(NAME xvfb.start COMMAND ${POLYGCD_XVFB} start ${POLYGCD_XVFB_DIR})
  add_test(NAME xvfb.stop COMMAND ${POLYGCD_XVFB} stop ${POLYGCD_XVFB_DIR})
  set_tests_properties(xvfb.start PROPERTIES FIXTURES_SETUP Xvfb TIMEOUT 30)
  set_tests_properties(xvfb.stop PROPERTIES FIXTURES_CLEANUP Xvfb TIMEOUT 30)
  add_test(NAME weston.start COMMAND ${POLYGCD_WESTON} start ${POLYGCD_WESTON_DIR})
  add_test(NAME weston.stop COMMAND ${POLYGCD_WESTON} stop ${POLYGCD_WESTON_DIR})
  set_tests_properties(weston.start PROPERTIES FIXTURES_SETUP Weston TIMEOUT 30)
  set_tests_properties(weston.stop PROPERTIES FIXTURES_CLEANUP Weston TIMEOUT 30)
  add_test(NAME openbox.start COMMAND ${POLYGCD_XVFB} start ${POLYGCD_OPENBOX_DIR} openbox)
  add_test(NAME openbox.stop COMMAND ${POLYGCD_XVFB} stop ${POLYGCD_OPENBOX_DIR})
  set_tests_properties(openbox.start PROPERTIES FIXTURES_SETUP Openbox TIMEOUT 30)
  set_tests_properties(openbox.stop PROPERTIES FIXTURES_CLEANUP Openbox TIMEOUT 30)
endif()

function(polygcd_add_window_test target)
  add_test(NAME ${target}.offscreen COMMAND ${target})
  set_tests_properties(${target}.offscreen PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  add_test(NAME ${target}.xvfb COMMAND ${POLYGCD_XVFB} run ${POLYGCD_XVFB_DIR} $<TARGET_FILE:${target}>)
  # One window program at a time on the shared server: focus, activation and
  # the clipboard belong to the whole X display.
  set_tests_properties(${target}.xvfb PROPERTIES
    FIXTURES_REQUIRED Xvfb RESOURCE_LOCK XvfbDisplay TIMEOUT 300)
  add_test(NAME ${target}.wayland
    COMMAND ${POLYGCD_WESTON} run ${POLYGCD_WESTON_DIR} $<TARGET_FILE:${target}>)
  set_tests_properties(${target}.wayland PROPERTIES
    FIXTURES_REQUIRED Weston RESOURCE_LOCK WestonDisplay TIMEOUT 300)
endfunction()

# Runs the program also under the window manager, and at a scale factor of 2
# (a 1280 x 1024 screen then holds 640 x 512 of the window's pixels) on
# every server.
function(polygcd_add_window_manager_test target)
  add_test(NAME ${target}.openbox
    COMMAND ${POLYGCD_XVFB} run ${POLYGCD_OPENBOX_DIR} $<TARGET_FILE:${target}>)
  add_test(NAME ${target}.openbox.scale2
    COMMAND ${POLYGCD_XVFB} run ${POLYGCD_OPENBOX_DIR} $<TARGET_FILE:${target}>)
  set_tests_properties(${target}.openbox ${target}.openbox.scale2 PROPERTIES
    FIXTURES_REQUIRED Openbox RESOURCE_LOCK OpenboxDisplay TIMEOUT 300)
  set_tests_properties(${target}.openbox PROPERTIES
    ENVIRONMENT "POLYGCD_WINDOW_MANAGER=openbox")
  set_tests_properties(${target}.openbox.scale2 PROPERTIES
    ENVIRONMENT "POLYGCD_WINDOW_MANAGER=openbox;QT_SCALE_FACTOR=2")
  add_test(NAME ${target}.xvfb.scale2
    COMMAND ${POLYGCD_XVFB} run ${POLYGCD_XVFB_DIR} $<TARGET_FILE:${target}>)
  set_tests_properties(${target}.xvfb.scale2 PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=2"
    FIXTURES_REQUIRED Xvfb RESOURCE_LOCK XvfbDisplay TIMEOUT 300)
  add_test(NAME ${target}.wayland.scale2
    COMMAND ${POLYGCD_WESTON} run ${POLYGCD_WESTON_DIR} $<TARGET_FILE:${target}>)
  set_tests_properties(${target}.wayland.scale2 PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=2"
    FIXTURES_REQUIRED Weston RESOURCE_LOCK WestonDisplay TIMEOUT 300)
endfunction()

# Runs the program also at a scale factor of 2, on the offscreen platform and
# on Xvfb: every length of the form is then twice as many device pixels.
function(polygcd_add_scaled_window_test target)
  add_test(NAME ${target}.offscreen.scale2 COMMAND ${target})
  set_tests_properties(${target}.offscreen.scale2 PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2" TIMEOUT 300)
  add_test(NAME ${target}.xvfb.scale2
    COMMAND ${POLYGCD_XVFB} run ${POLYGCD_XVFB_DIR} $<TARGET_FILE:${target}>)
  set_tests_properties(${target}.xvfb.scale2 PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=2"
    FIXTURES_REQUIRED Xvfb RESOURCE_LOCK XvfbDisplay TIMEOUT 300)
endfunction()
