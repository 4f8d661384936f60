# The configure step must refuse every deployment value that would break the
# channel table or ask for an undocumented document mode, naming the setting,
# and accept the checked-in deployments.
# Each case configures a throwaway project (no languages, nothing built) whose
# deployment file includes a real one and then changes one value.
#
#   cmake -DQV_REPO=<repository> -DQV_WORK=<scratch dir> -DQV_GENERATOR=<generator>
#         -P deployment_check.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var QV_REPO QV_WORK QV_GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "deployment_check: ${var} is not given")
  endif()
endforeach()

file(REMOVE_RECURSE "${QV_WORK}")
set(_failures "")
set(_case_number 0)

# Configures a project whose deployment is deploy/<base>.cmake followed by
# <change> (CMake code); leaves the exit code, the output and the build dir.
function(dc_configure base change)
  math(EXPR n "${_case_number} + 1")
  set(_case_number ${n} PARENT_SCOPE)
  set(src "${QV_WORK}/case${n}/src")
  set(bin "${QV_WORK}/case${n}/build")
  file(WRITE "${src}/CMakeLists.txt"
       "cmake_minimum_required(VERSION 3.25)\n"
       "project(DeploymentCheck NONE)\n"
       "list(APPEND CMAKE_MODULE_PATH [==[${QV_REPO}/cmake]==])\n"
       "include(Deployment)\n"
       "file(WRITE \"\${CMAKE_BINARY_DIR}/document_mode.txt\" \"\${QV_BUILD_DOCUMENT_MODE}\")\n")
  file(WRITE "${src}/deploy/case.cmake"
       "include([==[${QV_REPO}/deploy/${base}.cmake]==])\n${change}\n")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${src}" -B "${bin}" -G "${QV_GENERATOR}" -DQV_DEPLOYMENT=case
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  set(dc_rc "${rc}" PARENT_SCOPE)
  set(dc_out "${out}" PARENT_SCOPE)
  set(dc_bin "${bin}" PARENT_SCOPE)
endfunction()

function(dc_fail what)
  list(APPEND _failures "${what}")
  set(_failures "${_failures}" PARENT_SCOPE)
endfunction()

# Functions, not macros: a macro would read a backslash in the value as an
# escape. Each hands the case counter and the failures back to the file.
function(expect_refused base setting value)
  # A bracket argument: no character of the value is escaped.
  dc_configure(${base} "set(${setting} [==[${value}]==])")
  if(dc_rc EQUAL 0)
    dc_fail("${base}: ${setting}=[${value}] was accepted")
  else()
    string(FIND "${dc_out}" "${setting}:" pos)
    if(pos EQUAL -1)
      dc_fail("${base}: refusing ${setting}=[${value}] did not name the setting:\n${dc_out}")
    endif()
  endif()
  set(_case_number ${_case_number} PARENT_SCOPE)
  set(_failures "${_failures}" PARENT_SCOPE)
endfunction()

function(expect_accepted base change)
  dc_configure(${base} "${change}")
  if(NOT dc_rc EQUAL 0)
    dc_fail("${base} with [${change}] was refused:\n${dc_out}")
  elseif(NOT EXISTS "${dc_bin}/generated/deployment.h")
    dc_fail("${base} with [${change}] wrote no deployment.h")
  endif()
  set(_case_number ${_case_number} PARENT_SCOPE)
  set(_failures "${_failures}" PARENT_SCOPE)
  set(dc_rc "${dc_rc}" PARENT_SCOPE)
  set(dc_bin "${dc_bin}" PARENT_SCOPE)
endfunction()

# Hosts: a scheme, path, query, fragment, user information, port, apostrophe,
# backslash, non-ASCII text, blank or empty value is refused.
expect_refused(shipped QV_HOST_9_FORUM "http://x")
expect_refused(shipped QV_HOST_9_FORUM "x/path")
expect_refused(shipped QV_HOST_9_FORUM "x.example?a=1")
expect_refused(shipped QV_HOST_9_FORUM "x.example#top")
expect_refused(shipped QV_HOST_9_FORUM "user@x.example")
expect_refused(shipped QV_HOST_9_FORUM "x:80")
expect_refused(shipped QV_HOST_1_PAY "o'brien.example")
expect_refused(shipped QV_HOST_11_SITE "bad\\host.example")
expect_refused(shipped QV_HOST_6_SERVICE "例子.example")
expect_refused(shipped QV_HOST_9_LOGIN "x .example")
expect_refused(shipped QV_HOST_9_LOGIN "")
# A deployment that allows ports still wants host:port and nothing else.
expect_refused(demo QV_HOST_9_FORUM "127.0.0.1:port")
expect_refused(demo QV_HOST_9_FORUM "o'brien.example:80")
expect_refused(demo QV_HOST_9_FORUM "http://127.0.0.1:18731")
# The three query values and the channel number.
expect_refused(shipped QV_PLATFORM_TAG "wd")
expect_refused(shipped QV_PLATFORM_TAG "WDX")
expect_refused(shipped QV_CHAT_ID "3f2a9c0d4b7e4e1fa6c8d2b5e9017c3")
expect_refused(shipped QV_CHAT_ID "3F2A9C0D4B7E4E1FA6C8D2B5E9017C3A")
expect_refused(shipped QV_SERVICE_ACCOUNT "qrvlk1")
expect_refused(shipped QV_CHANNEL_ID "nine")
# The document mode: only the modes that FEATURE_BROWSER_EMULATION documents
# (7000, 8000, 8888, 9000, 9999, 10000, 10001, 11000, 11001), or empty.
expect_refused(shipped QV_DOCUMENT_MODE "11002")
expect_refused(shipped QV_DOCUMENT_MODE "0")
expect_refused(shipped QV_DOCUMENT_MODE "IE11")
expect_refused(shipped QV_DOCUMENT_MODE "011001")
expect_refused(demo QV_DOCUMENT_MODE "11001;7000")

# A host the deployment file does not set at all.
dc_configure(shipped "unset(QV_HOST_9_FORUM)")
string(FIND "${dc_out}" "QV_HOST_9_FORUM:" _pos)
if(dc_rc EQUAL 0 OR _pos EQUAL -1)
  dc_fail("shipped without QV_HOST_9_FORUM: not refused by name:\n${dc_out}")
endif()

# The checked-in deployments pass, and an accepted host reaches the header.
expect_accepted(shipped "")
expect_accepted(demo "")
expect_accepted(shipped "set(QV_HOST_9_FORUM forum-9.example)")
if(dc_rc EQUAL 0)
  file(READ "${dc_bin}/generated/deployment.h" _header)
  string(FIND "${_header}" "#define QV_HOST_9_FORUM L\"forum-9.example\"\n" _pos)
  if(_pos EQUAL -1)
    dc_fail("the accepted host is missing from deployment.h:\n${_header}")
  endif()
endif()

# The number the programs are built with: 0 (no request) by default, else the mode.
function(expect_document_mode base change expected)
  expect_accepted(${base} "${change}")
  if(dc_rc EQUAL 0)
    file(READ "${dc_bin}/document_mode.txt" mode)
    if(NOT mode STREQUAL "${expected}")
      dc_fail("${base} with [${change}]: the programs get document mode '${mode}', not ${expected}")
    endif()
  endif()
  set(_case_number ${_case_number} PARENT_SCOPE)
  set(_failures "${_failures}" PARENT_SCOPE)
endfunction()
expect_document_mode(shipped "" 0)
expect_document_mode(demo "" 0)
expect_document_mode(shipped "set(QV_DOCUMENT_MODE \"\")" 0)
expect_document_mode(shipped "set(QV_DOCUMENT_MODE 11001)" 11001)
expect_document_mode(demo "set(QV_DOCUMENT_MODE 7000)" 7000)

if(_failures)
  list(LENGTH _failures _count)
  list(JOIN _failures "\n" _text)
  message(FATAL_ERROR "${_count} deployment check(s) failed:\n${_text}")
endif()
message(STATUS "deployment checks: ${_case_number} configurations as expected")
file(REMOVE_RECURSE "${QV_WORK}")
