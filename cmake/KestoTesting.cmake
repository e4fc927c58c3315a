# Test helpers shared by every test folder.

# Where Wine keeps its prefix and where the test display's number is written.
set(KESTO_WINE_STATE ${CMAKE_BINARY_DIR}/wine-state)

# GoogleTest: Debian's library on the host, its sources built with the cross compiler for Windows.
function(kesto_find_gtest)
  if(TARGET GTest::gtest_main)
    return()
  endif()
  if(WIN32)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  else()
    find_package(GTest REQUIRED)
  endif()
endfunction()

# The display and Wine prefix that Windows tests share: set up once, torn down after.
# Registered once for the whole tree: a second start would end the display under running tests.
function(kesto_add_wine_fixture)
  get_property(done GLOBAL PROPERTY KESTO_WINE_FIXTURE)
  if(NOT WIN32 OR done)
    return()
  endif()
  set_property(GLOBAL PROPERTY KESTO_WINE_FIXTURE ON)
  add_test(NAME kesto_display_start
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/test-display start ${KESTO_WINE_STATE})
  set_tests_properties(kesto_display_start PROPERTIES FIXTURES_SETUP wine_display)
  add_test(NAME kesto_display_stop
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/test-display stop ${KESTO_WINE_STATE})
  set_tests_properties(kesto_display_stop PROPERTIES FIXTURES_CLEANUP wine_display)
endfunction()

# A test binary. On Windows it runs under Wine on the test display.
# DESKTOP: the test uses the shared screen, mouse or keyboard, so it runs alone.
# Labels, for `ctest -L`: the test folder's name (directory, cli, ui, packaging,
# robustness, ...), window for a DESKTOP test, and any given with LABELS (fast:
# the quick unit tests of a change's first loop).
#   kesto_add_test(NAME name COMMAND target [args...] [WORKING_DIRECTORY dir] [TIMEOUT s] [DESKTOP] [LABELS l...])
function(kesto_add_test)
  cmake_parse_arguments(ARG "DESKTOP" "NAME;WORKING_DIRECTORY;TIMEOUT" "COMMAND;LABELS" ${ARGN})
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_COMMAND} WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
  set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(labels ${folder} ${ARG_LABELS})
  if(ARG_DESKTOP)
    list(APPEND labels window)
  endif()
  set_tests_properties(${ARG_NAME} PROPERTIES LABELS "${labels}")
  if(WIN32)
    kesto_add_wine_fixture()
    set_tests_properties(${ARG_NAME} PROPERTIES
      FIXTURES_REQUIRED wine_display
      ENVIRONMENT "KESTO_WINE_STATE=${KESTO_WINE_STATE}")
    if(ARG_DESKTOP)
      set_tests_properties(${ARG_NAME} PROPERTIES RESOURCE_LOCK wine_desktop)
    endif()
  endif()
endfunction()
