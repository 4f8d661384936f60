# Test registration shared by the three flavours.
#
# native: test programs run directly.
# win64:  test programs run under 64-bit Wine through the cross-compiling
#         emulator; every Wine test needs the `wine` fixture, which owns one
#         fresh prefix, one wineserver and one Xvfb for the whole ctest run.
#         Tests of the URL cache purge count what the cache holds, so they
#         run in a session of their own (`SESSION cache`, fixture
#         `wine_cache`): after the real program's runs (pages loaded, the
#         cache purged) WinINet's cache of the shared prefix has been seen
#         unable to make any new entry (ERROR_FILE_EXISTS) for the rest of
#         the run. Both sessions draw their windows in a virtual desktop of
#         Wine's own (wine-session.sh). A third session (`SESSION managed`,
#         fixture `wine_managed`) has each window a window of the display,
#         as on a player's Linux desktop, for two kinds of test: those that
#         find the tray icon on the screen (only there does Wine's
#         stand-alone tray show each icon as a window), and the drag of the
#         game window by real pointer input, whose move loop was seen under
#         the virtual desktop to miss the pointer's move now and then.
# win32:  nothing 32-bit can run here: the build is the shipped program and
#         its inspection, and no test program is built (each runs, and is
#         compiled, in the win64 and native flavours).
# fuzz:   no unit test programs; the fuzz targets register their own runs.
#
# Wine tests run side by side, so what they share of the one session is
# locked (ctest's RESOURCE_LOCK) by the tests that use it, and by no other:
#   desktop    the display: a test that shows a window, reads the screen's
#              pixels, needs the foreground or the focus, or sends real input
#              (shown windows cover each other and take the foreground; the
#              tray is part of it)
#   url_cache  the cache session's WinINet URL cache, cookies included: a
#              test that fills, purges or counts it
#   browser_emulation
#              the current user's FEATURE_BROWSER_EMULATION key: a test that
#              writes values in it or locks it against writing
include_guard(GLOBAL)
enable_testing()

# GoogleTest: an installed package of the build's own platform if there is one
# (a cross build searches only its own root, so the host's copy is never
# taken), otherwise built here from the system's sources. The fuzz flavour
# builds no test program.
if(NOT QV_FLAVOUR STREQUAL "fuzz" AND NOT TARGET GTest::gtest)
  find_package(GTest CONFIG QUIET)
  if(NOT GTest_FOUND)
    if(WIN32)
      set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
    # Newer sources name their targets GTest::... themselves.
    foreach(lib gtest gtest_main gmock)
      if(NOT TARGET GTest::${lib})
        add_library(GTest::${lib} ALIAS ${lib})
      endif()
    endforeach()
    message(STATUS "GoogleTest: built from /usr/src/googletest")
  else()
    message(STATUS "GoogleTest: ${GTest_DIR}")
  endif()
endif()

# GoogleTest's headers, compiled once per build and taken in by every test
# program's own sources: parsing them again was a good part of each test
# source's compile time. Made by the first test, so that it is compiled with
# the options the project sets after this file is read.
function(qv_test_precompiled_headers)
  if(TARGET qv_test_pch)
    return()
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/qv_test_pch.cpp CONTENT "")
  add_library(qv_test_pch OBJECT EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/qv_test_pch.cpp)
  target_link_libraries(qv_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_compile_options(qv_test_pch PRIVATE -O0)
  if(QV_FLAVOUR STREQUAL "linux")
    # Every linux test program is built with GTK's compile options (-pthread).
    target_link_libraries(qv_test_pch PRIVATE PkgConfig::GTK3)
  endif()
  target_precompile_headers(qv_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
endfunction()

# qv_test_compile_options(<target>): how a test's own sources are compiled.
# A test program runs once per build, so they are built quickly, unoptimised
# and with the precompiled headers; the code under test is the libraries',
# built as the program builds them.
function(qv_test_compile_options target)
  target_compile_options(${target} PRIVATE -O0)
  qv_test_precompiled_headers()
  target_precompile_headers(${target} REUSE_FROM qv_test_pch)
endfunction()

# qv_add_test_objects(<library> SOURCES ... LIBS ...): test sources compiled
# once for several test programs to take in ($<TARGET_OBJECTS:<library>>),
# the same tests built for each channel; LIBS are the programs' own.
function(qv_add_test_objects name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  qv_test_compile_options(${name})
endfunction()

# Every test carries one label of what runs it (native, wine; e2e for the
# real program's checks, which are also wine; fuzz) and takes the longest
# time limit of its labels:
#   native 300 s (the sanitizer build is a debug build), wine 300 s,
#   e2e 900 s (each check starts the real program several times)
set(QV_TIMEOUT_native 300)
set(QV_TIMEOUT_linux 300)
set(QV_TIMEOUT_wine 300)
set(QV_TIMEOUT_e2e 900)

# qv_label_test(<test> <label>...): labels and the longest of their limits.
function(qv_label_test name)
  set(limit 0)
  foreach(label IN LISTS ARGN)
    if(DEFINED QV_TIMEOUT_${label} AND QV_TIMEOUT_${label} GREATER limit)
      set(limit ${QV_TIMEOUT_${label}})
    endif()
  endforeach()
  set_tests_properties(${name} PROPERTIES LABELS "${ARGN}")
  if(limit GREATER 0)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${limit})
  endif()
endfunction()

# A Wine session's fixture and state folder: `wine` and wine-state for the
# main session (named ""), `wine_<session>` and wine-state-<session> for the
# others.
function(qv_wine_session_names session fixture_var state_var)
  if(session STREQUAL "")
    set(${fixture_var} wine PARENT_SCOPE)
    set(${state_var} ${CMAKE_BINARY_DIR}/wine-state PARENT_SCOPE)
  else()
    set(${fixture_var} wine_${session} PARENT_SCOPE)
    set(${state_var} ${CMAKE_BINARY_DIR}/wine-state-${session} PARENT_SCOPE)
  endif()
endfunction()

# qv_add_wine_session(<session> [VIRTUAL_DESKTOP]): one Wine session for the
# whole ctest run, started before the first test that needs it and stopped
# after the last.
function(qv_add_wine_session session)
  cmake_parse_arguments(S "VIRTUAL_DESKTOP" "" "" ${ARGN})
  qv_wine_session_names("${session}" fixture state)
  set(option "")
  if(S_VIRTUAL_DESKTOP)
    set(option --virtual-desktop)
  endif()
  set(script ${PROJECT_SOURCE_DIR}/tools/wine-session.sh)
  add_test(NAME ${fixture}_session_start COMMAND ${script} start ${state} ${option})
  add_test(NAME ${fixture}_session_stop COMMAND ${script} stop ${state})
  set_tests_properties(${fixture}_session_start PROPERTIES FIXTURES_SETUP ${fixture})
  set_tests_properties(${fixture}_session_stop PROPERTIES FIXTURES_CLEANUP ${fixture})
  qv_label_test(${fixture}_session_start wine)
  qv_label_test(${fixture}_session_stop wine)
  if(session)
    set_property(GLOBAL APPEND PROPERTY QV_WINE_SESSIONS ${session})
  endif()
endfunction()

qv_wine_session_names("" _qv_fixture QV_WINE_STATE)
if(QV_FLAVOUR STREQUAL "win64")
  configure_file(${PROJECT_SOURCE_DIR}/tools/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh --own-output)
  qv_add_wine_session("" VIRTUAL_DESKTOP)
  qv_add_wine_session(cache VIRTUAL_DESKTOP)
  qv_add_wine_session(managed)
endif()

# qv_add_test(NAME SOURCES ... LIBS ... [NO_GTEST_MAIN] [DISPLAY] [PLATFORM]
#             [SESSION cache|managed] [LOCKS desktop|url_cache ...] [LABELS e2e ...])
# DISPLAY (linux): the test opens windows; it runs in an X server of its own
# (xvfb-run picks a free display), so such tests need no lock on each other.
# PLATFORM (linux): a test of this platform's own code that opens no window.
# BUS (linux, with DISPLAY): the test gets a D-Bus session bus of its own.
function(qv_add_test name)
  if(QV_FLAVOUR STREQUAL "fuzz")
    return()
  endif()
  cmake_parse_arguments(T "NO_GTEST_MAIN;DISPLAY;PLATFORM;BUS" "SESSION" "SOURCES;LIBS;ARGS;LOCKS;LABELS"
                        ${ARGN})
  add_executable(${name} ${T_SOURCES})
  qv_test_compile_options(${name})
  if(QV_FLAVOUR STREQUAL "win32")
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  if(T_NO_GTEST_MAIN)
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  endif()
  if(QV_FLAVOUR STREQUAL "native")
    add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
    qv_label_test(${name} native ${T_LABELS})
  elseif(QV_FLAVOUR STREQUAL "linux")
    # The platform-free tests run in the native flavour already.
    if(NOT T_DISPLAY AND NOT T_PLATFORM)
      set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
      return()
    endif()
    if(T_DISPLAY)
      set(bus "")
      if(T_BUS)
        set(bus dbus-run-session --)
      endif()
      add_test(NAME ${name} COMMAND ${bus} xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp"
                                    $<TARGET_FILE:${name}> ${T_ARGS})
    else()
      add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
    endif()
    qv_label_test(${name} linux ${T_LABELS})
  elseif(QV_FLAVOUR STREQUAL "win64")
    add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
    qv_label_test(${name} wine ${T_LABELS})
    get_property(sessions GLOBAL PROPERTY QV_WINE_SESSIONS)
    if(T_SESSION AND NOT T_SESSION IN_LIST sessions)
      message(FATAL_ERROR "${name}: no Wine session '${T_SESSION}'")
    endif()
    qv_wine_session_names("${T_SESSION}" fixture state)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${fixture})
    if(T_SESSION)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT QV_WINE_STATE=${state})
    endif()
    if(T_LOCKS)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
    endif()
  endif()
endfunction()
