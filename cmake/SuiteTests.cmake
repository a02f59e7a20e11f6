# Run by ctest before it runs the tests (tests/CMakeLists.txt includes it once a
# test program, through the directory's TEST_INCLUDE_FILES): lists the
# program's tests and adds one ctest test a suite, which runs that suite's tests
# in one process (--gtest_filter=<suite>.*). A process a test costs most of a
# short test's time in a sanitized build; the tests of a suite share no state
# they do not set up themselves, so one process runs them as well as many.
#
# Set by the including file:
#   QR_SUITE_EXE      the test program
#   QR_SUITE_TARGET   its target name (the list of suites goes to <target>_TESTS)
#   QR_SUITE_TIMEOUT  a suite's time limit, seconds
#   QR_SUITE_COST     where its suites start in a parallel run (higher first)

set(_qr_suites "")
if(NOT EXISTS "${QR_SUITE_EXE}")
  # Not built: one test says so, as a missing program's tests would.
  add_test("${QR_SUITE_TARGET}_NOT_BUILT" "${QR_SUITE_TARGET}_NOT_BUILT")
  set(${QR_SUITE_TARGET}_TESTS "")
  return()
endif()

execute_process(COMMAND "${QR_SUITE_EXE}" --gtest_list_tests
                OUTPUT_VARIABLE _qr_listing RESULT_VARIABLE _qr_result
                ERROR_VARIABLE _qr_errors TIMEOUT 300)
if(NOT _qr_result EQUAL 0)
  # A program that cannot list its tests fails as one test, which shows why.
  add_test("${QR_SUITE_TARGET}_CANNOT_LIST" "${QR_SUITE_EXE}" --gtest_list_tests)
  set(${QR_SUITE_TARGET}_TESTS "")
  return()
endif()

# The listing names a suite on a line of its own, flush left and ending in a
# dot ("Suite." or "Prefix/Suite." for a parameterised one, perhaps followed by
# a comment naming its type); its tests follow on indented lines.
string(REPLACE ";" "," _qr_listing "${_qr_listing}")
string(REPLACE "\n" ";" _qr_lines "${_qr_listing}")
foreach(_qr_line IN LISTS _qr_lines)
  if(_qr_line MATCHES "^([^ #.]+)\\.")
    set(_qr_suite "${CMAKE_MATCH_1}")
    add_test("${_qr_suite}" "${QR_SUITE_EXE}" "--gtest_filter=${_qr_suite}.*")
    set_tests_properties("${_qr_suite}" PROPERTIES TIMEOUT ${QR_SUITE_TIMEOUT}
                         COST ${QR_SUITE_COST})
    list(APPEND _qr_suites "${_qr_suite}")
  endif()
endforeach()
set(${QR_SUITE_TARGET}_TESTS "${_qr_suites}")
