# Deployment values: the channel number, the host of every channel URL, three
# query values, the maker's name and the document mode to ask of the embedded
# browser control. They come from one checked-in file,
# deploy/<QV_DEPLOYMENT>.cmake; any of them may be overridden on the cmake
# command line. A value that would break the channel table stops the
# configure step here, before anything is built.
include_guard(GLOBAL)

set(QV_DEPLOYMENT "shipped" CACHE STRING "Deployment file in deploy/ (shipped or demo)")
set(_qv_deploy_file ${PROJECT_SOURCE_DIR}/deploy/${QV_DEPLOYMENT}.cmake)
if(NOT EXISTS ${_qv_deploy_file})
  message(FATAL_ERROR "QV_DEPLOYMENT: no deployment file deploy/${QV_DEPLOYMENT}.cmake")
endif()
set(QV_URL_FIELDS LOGIN SITE PAY SERVICE FORUM)
set(QV_HOST_SETTINGS "")
foreach(row RANGE 1 11)
  foreach(field IN LISTS QV_URL_FIELDS)
    list(APPEND QV_HOST_SETTINGS QV_HOST_${row}_${field})
  endforeach()
endforeach()

include(${_qv_deploy_file})
# A value given on the command line wins over the deployment file's.
foreach(setting IN LISTS QV_HOST_SETTINGS ITEMS QV_CHANNEL_ID QV_PLATFORM_TAG QV_CHAT_ID
                QV_SERVICE_ACCOUNT QV_COMPANY_NAME QV_ALLOW_PORTS QV_DOCUMENT_MODE
                QV_INSTALL_FOLDER)
  if(DEFINED CACHE{${setting}})
    set(${setting} "$CACHE{${setting}}")
  endif()
endforeach()

# A host is plain ASCII letters, digits, dots and hyphens; a port is allowed
# only where the deployment says so (the loopback demo portal).
function(qv_check_host setting value allow_port)
  if(value STREQUAL "")
    message(FATAL_ERROR "${setting}: the host is empty")
  endif()
  if(value MATCHES "://")
    message(FATAL_ERROR "${setting}: '${value}' carries a scheme; give the host alone")
  endif()
  if(value MATCHES "[/?#]")
    message(FATAL_ERROR "${setting}: '${value}' carries a path, query or fragment; give the host alone")
  endif()
  if(value MATCHES "'")
    message(FATAL_ERROR "${setting}: '${value}' contains an apostrophe")
  endif()
  if(value MATCHES "[\\]")
    message(FATAL_ERROR "${setting}: host contains a backslash")
  endif()
  if(value MATCHES "@")
    message(FATAL_ERROR "${setting}: '${value}' carries user information")
  endif()
  if(NOT value MATCHES "^[ -~]+$")
    message(FATAL_ERROR "${setting}: '${value}' contains non-ASCII or control characters")
  endif()
  if(value MATCHES ":")
    if(NOT allow_port)
      message(FATAL_ERROR "${setting}: '${value}' carries a port; ports are allowed only in a deployment that sets QV_ALLOW_PORTS")
    endif()
    if(NOT value MATCHES "^[A-Za-z0-9.-]+:[0-9]+$")
      message(FATAL_ERROR "${setting}: '${value}' is not host:port")
    endif()
  elseif(NOT value MATCHES "^[A-Za-z0-9.-]+$")
    message(FATAL_ERROR "${setting}: '${value}' is not a plain host name")
  endif()
endfunction()

function(qv_check_value setting value pattern what)
  if(NOT value MATCHES "${pattern}")
    message(FATAL_ERROR "${setting}: '${value}' must be ${what}")
  endif()
endfunction()

if(NOT DEFINED QV_ALLOW_PORTS)
  set(QV_ALLOW_PORTS OFF)
endif()
foreach(setting IN LISTS QV_HOST_SETTINGS)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "${setting}: not set by deploy/${QV_DEPLOYMENT}.cmake")
  endif()
  qv_check_host(${setting} "${${setting}}" ${QV_ALLOW_PORTS})
endforeach()

qv_check_value(QV_CHANNEL_ID "${QV_CHANNEL_ID}" "^-?[0-9]+$" "a whole number")
if(QV_CHANNEL_ID LESS -2147483648 OR QV_CHANNEL_ID GREATER 2147483647)
  message(FATAL_ERROR "QV_CHANNEL_ID: '${QV_CHANNEL_ID}' is not a signed 32-bit number")
endif()
qv_check_value(QV_PLATFORM_TAG "${QV_PLATFORM_TAG}" "^[A-Z][A-Z]$" "two upper-case letters")
qv_check_value(QV_CHAT_ID "${QV_CHAT_ID}" "^[0-9a-f]+$" "32 lower-case hexadecimal digits")
string(LENGTH "${QV_CHAT_ID}" _qv_chat_len)
if(NOT _qv_chat_len EQUAL 32)
  message(FATAL_ERROR "QV_CHAT_ID: '${QV_CHAT_ID}' must be 32 lower-case hexadecimal digits")
endif()
qv_check_value(QV_SERVICE_ACCOUNT "${QV_SERVICE_ACCOUNT}" "^[a-z][a-z][a-z][a-z][a-z][a-z]$"
               "six lower-case letters")
qv_check_value(QV_COMPANY_NAME "${QV_COMPANY_NAME}" "^[ -~]*$" "plain ASCII text")
if(QV_COMPANY_NAME MATCHES "[\"\\]")
  message(FATAL_ERROR "QV_COMPANY_NAME: quotes and backslashes are not allowed")
endif()

# The folder the installer puts the program in (under the user's
# Programs folder), also the name of its shortcuts and uninstall entry, so
# that two deployments installed side by side keep apart.
if(NOT DEFINED QV_INSTALL_FOLDER OR QV_INSTALL_FOLDER STREQUAL "")
  set(QV_INSTALL_FOLDER "Quorvale-${QV_DEPLOYMENT}")
endif()
if(NOT QV_INSTALL_FOLDER MATCHES "^[A-Za-z0-9]([A-Za-z0-9 ._-]*[A-Za-z0-9_-])?$")
  message(FATAL_ERROR "QV_INSTALL_FOLDER: '${QV_INSTALL_FOLDER}' must be letters, digits, spaces, "
                      "dots, hyphens and underscores, starting with a letter or digit and not "
                      "ending in a dot or space")
endif()

# The document mode: empty leaves the control in its default mode and the
# registry alone; otherwise one of the values that Internet Explorer's
# FEATURE_BROWSER_EMULATION documents. Programs get it as a number, 0 for none.
set(QV_DOCUMENT_MODES 7000 8000 8888 9000 9999 10000 10001 11000 11001)
if(NOT DEFINED QV_DOCUMENT_MODE)
  set(QV_DOCUMENT_MODE "")
endif()
if(QV_DOCUMENT_MODE STREQUAL "")
  set(QV_BUILD_DOCUMENT_MODE 0)
elseif(QV_DOCUMENT_MODE IN_LIST QV_DOCUMENT_MODES)
  set(QV_BUILD_DOCUMENT_MODE ${QV_DOCUMENT_MODE})
else()
  list(JOIN QV_DOCUMENT_MODES ", " _qv_modes_text)
  message(FATAL_ERROR "QV_DOCUMENT_MODE: '${QV_DOCUMENT_MODE}' is not a document mode of "
                      "FEATURE_BROWSER_EMULATION (${_qv_modes_text}); leave it empty for the "
                      "control's default mode")
endif()

# The generated header: one macro a value, wide string literals.
set(_qv_lines "// Generated from deploy/${QV_DEPLOYMENT}.cmake; do not edit.\n#pragma once\n")
foreach(setting IN LISTS QV_HOST_SETTINGS ITEMS QV_PLATFORM_TAG QV_CHAT_ID QV_SERVICE_ACCOUNT)
  string(APPEND _qv_lines "#define ${setting} L\"${${setting}}\"\n")
endforeach()
string(APPEND _qv_lines "#define QV_COMPANY_NAME_TEXT \"${QV_COMPANY_NAME}\"\n")
set(QV_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${QV_GENERATED_DIR}/deployment.h CONTENT "${_qv_lines}" @ONLY)
if(QV_BUILD_DOCUMENT_MODE EQUAL 0)
  set(_qv_mode_text "the default document mode")
else()
  set(_qv_mode_text "document mode ${QV_BUILD_DOCUMENT_MODE}")
endif()
message(STATUS "Deployment '${QV_DEPLOYMENT}': channel ${QV_CHANNEL_ID}, ${_qv_mode_text}")

# qv_deployment_channel(<name> <out>): the channel number that a build of
# deploy/<name>.cmake gives its program: this build's own when it is that
# deployment (a value given on the command line included), otherwise the one
# its file sets.
function(qv_deployment_channel name out)
  if(name STREQUAL QV_DEPLOYMENT)
    set(${out} ${QV_CHANNEL_ID} PARENT_SCOPE)
    return()
  endif()
  unset(QV_CHANNEL_ID)
  include(${PROJECT_SOURCE_DIR}/deploy/${name}.cmake)
  qv_check_value(QV_CHANNEL_ID "${QV_CHANNEL_ID}" "^-?[0-9]+$" "a whole number")
  set(${out} ${QV_CHANNEL_ID} PARENT_SCOPE)
endfunction()
