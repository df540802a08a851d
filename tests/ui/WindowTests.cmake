# Window test programs run twice: on Qt's offscreen platform, and on a real X
# server (Xvfb) that a CTest fixture starts once for all of them and stops
# after the last.
set(POLYGCD_XVFB ${CMAKE_CURRENT_LIST_DIR}/xvfb.sh)
set(POLYGCD_XVFB_DIR ${PROJECT_BINARY_DIR}/tests/xvfb)

get_property(xvfb_fixture_defined GLOBAL PROPERTY POLYGCD_XVFB_FIXTURE)
if(NOT xvfb_fixture_defined)
  set_property(GLOBAL PROPERTY POLYGCD_XVFB_FIXTURE ON)
  add_test(NAME xvfb.start COMMAND ${POLYGCD_XVFB} start ${POLYGCD_XVFB_DIR})
  add_test(NAME xvfb.stop COMMAND ${POLYGCD_XVFB} stop ${POLYGCD_XVFB_DIR})
  set_tests_properties(xvfb.start PROPERTIES FIXTURES_SETUP Xvfb TIMEOUT 30)
  set_tests_properties(xvfb.stop PROPERTIES FIXTURES_CLEANUP Xvfb TIMEOUT 30)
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
endfunction()
