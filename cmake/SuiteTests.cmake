# Run by ctest before it runs the tests (tests/CMakeLists.txt includes it once a
# test program, through the directory's TEST_INCLUDE_FILES): lists the
# program's tests and adds one ctest test a batch of suites that follow one
# another in the listing, which runs their tests in one process
# (--gtest_filter=<suite>.*:<suite>.*...), named after them
# ("<suite>+<suite>+..."). Starting a sanitized process costs most of a short
# test's time, and most suites are short: a batch holds up to
# QR_SUITES_A_BATCH suites and closes once it holds QR_TESTS_A_BATCH tests. The
# tests of a suite share no state they do not set up themselves, and each
# suite starts with the generators at their fixed seeds
# (tests/support/start/FixedSeedsAtStart.cpp), so a batch runs them as they
# run alone.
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
set(QR_SUITES_A_BATCH 8)
set(QR_TESTS_A_BATCH 40)
set(_qr_batch "")
set(_qr_batch_tests 0)
# Adds the batch gathered so far as one ctest test.
macro(_qr_close_batch)
  if(_qr_batch)
    string(REPLACE ";" "+" _qr_name "${_qr_batch}")
    list(TRANSFORM _qr_batch APPEND ".*" OUTPUT_VARIABLE _qr_filters)
    string(REPLACE ";" ":" _qr_filter "${_qr_filters}")
    add_test("${_qr_name}" "${QR_SUITE_EXE}" "--gtest_filter=${_qr_filter}")
    set_tests_properties("${_qr_name}" PROPERTIES TIMEOUT ${QR_SUITE_TIMEOUT}
                         COST ${QR_SUITE_COST})
    list(APPEND _qr_suites "${_qr_name}")
  endif()
  set(_qr_batch "")
  set(_qr_batch_tests 0)
endmacro()
foreach(_qr_line IN LISTS _qr_lines)
  if(_qr_line MATCHES "^([^ #.]+)\\.")
    list(LENGTH _qr_batch _qr_batch_suites)
    if(_qr_batch_suites GREATER_EQUAL QR_SUITES_A_BATCH OR
       _qr_batch_tests GREATER_EQUAL QR_TESTS_A_BATCH)
      _qr_close_batch()
    endif()
    list(APPEND _qr_batch "${CMAKE_MATCH_1}")
  elseif(_qr_line MATCHES "^  [^ ]")
    math(EXPR _qr_batch_tests "${_qr_batch_tests} + 1")
  endif()
endforeach()
_qr_close_batch()
set(${QR_SUITE_TARGET}_TESTS "${_qr_suites}")
