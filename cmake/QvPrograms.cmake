# Programs and window test programs: the same sources built for one channel
# number and one document mode each. Every folder may call these; the targets
# they name (qv_app_units, qv_resources, the engine libraries) are resolved at
# generation time.
include_guard(GLOBAL)
set(QV_APP_MAIN ${PROJECT_SOURCE_DIR}/app/main.cpp)

# The one source that differs between variants: the channel number and the
# document mode (0 for none). Sets <out_var> to its path.
function(qv_variant_source target channel document_mode out_var)
  if(NOT document_mode STREQUAL "0" AND NOT document_mode IN_LIST QV_DOCUMENT_MODES)
    list(JOIN QV_DOCUMENT_MODES ", " modes)
    message(FATAL_ERROR "${target}: DOCUMENT_MODE '${document_mode}' is neither 0 nor one of ${modes}")
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_variant.cpp)
  string(CONCAT content
         "#include \"app/document_mode.h\"\n#include \"launcher/channel_id.h\"\n"
         "const int32_t kBuildChannelId = ${channel};\n"
         "const uint32_t kBuildDocumentMode = ${document_mode};\n")
  file(CONFIGURE OUTPUT ${source} CONTENT "${content}")
  set(${out_var} ${source} PARENT_SCOPE)
endfunction()

# qv_add_resources_variant(<target> REPLACE <NAME> <TYPE> <file> [<NAME> <TYPE> <file>]...)
# The program's resources with some of them replaced by other files, as an
# object library like qv_resources: for variants whose pictures or layouts are
# damaged. The program's own file stays in, under the name QV_REPLACED_<NAME>.
function(qv_add_resources_variant target)
  cmake_parse_arguments(V "" "" "REPLACE" ${ARGN})
  set(program_rc ${CMAKE_BINARY_DIR}/resources/quorvale.rc)
  set(renames "")
  set(replacements "")
  set(files "")
  while(V_REPLACE)
    list(POP_FRONT V_REPLACE name type file)
    if(NOT file)
      message(FATAL_ERROR "qv_add_resources_variant(${target}): REPLACE takes NAME TYPE FILE")
    endif()
    # The resource script is preprocessed: the program's line for the name
    # declares the renamed resource, and ours the name itself.
    string(APPEND renames "#define ${name} QV_REPLACED_${name}\n")
    string(APPEND replacements "#undef ${name}\n${name} ${type} \"${file}\"\n")
    list(APPEND files ${file})
  endwhile()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  file(CONFIGURE OUTPUT ${rc}
       CONTENT "// Generated.\n${renames}#include \"${program_rc}\"\n${replacements}" @ONLY)
  add_library(${target} OBJECT ${rc})
  # The program's resources and whatever their build makes come first.
  add_dependencies(${target} qv_resources)
  file(GLOB program_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/pictures/*
       ${PROJECT_SOURCE_DIR}/resources/layouts/*)
  set_source_files_properties(${rc} PROPERTIES
    OBJECT_DEPENDS "${files};${program_files};${program_rc}")
endfunction()

# qv_add_program(<target> CHANNEL <n> [ENGINE ole|scripted] [OUTPUT_NAME <name>]
#                [DOCUMENT_MODE <mode>] [RESOURCES <object library>])
# DOCUMENT_MODE defaults to the deployment's (QV_DOCUMENT_MODE, 0 when empty).
function(qv_add_program target)
  cmake_parse_arguments(P "" "CHANNEL;ENGINE;OUTPUT_NAME;DOCUMENT_MODE;RESOURCES" "" ${ARGN})
  if(NOT P_ENGINE)
    set(P_ENGINE ole)
  endif()
  if(NOT DEFINED P_DOCUMENT_MODE)
    set(P_DOCUMENT_MODE ${QV_BUILD_DOCUMENT_MODE})
  endif()
  if(NOT P_RESOURCES)
    set(P_RESOURCES qv_resources)
  endif()
  qv_variant_source(${target} ${P_CHANNEL} ${P_DOCUMENT_MODE} variant_source)
  add_executable(${target} WIN32 ${QV_APP_MAIN} ${variant_source}
                 $<TARGET_OBJECTS:${P_RESOURCES}>)
  target_link_libraries(${target} PRIVATE qv_app_units qv_browser_engine_${P_ENGINE})
  target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-Wl,--gc-sections>)
  if(P_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${P_OUTPUT_NAME})
  endif()
endfunction()

# qv_add_form_test(<name> CHANNEL <n> [ENGINE scripted|ole] [DOCUMENT_MODE <mode>]
#                  SOURCES ... [LIBS ...] [SESSION cache|managed] [LOCKS ...]
#                  [RESOURCES <object library>])
# A test program holding the real windows, built with the program's resources
# (or a variant of them) and its own channel number (and the deployment's
# document mode unless it names its own), running under Wine with a real
# display (it holds the desktop lock, and any other it names; in a session of
# its own, whose display it has to itself, only those). With the scripted
# engine the browsers are stand-ins a test can script.
#
# In the linux flavour the browsers are WebKit's, the one engine, which
# qv_app_units already links; the document mode is none, as the program's;
# the test runs in an X server of its own (DISPLAY), so it needs no lock.
function(qv_add_form_test name)
  cmake_parse_arguments(T "BUS" "CHANNEL;ENGINE;DOCUMENT_MODE;SESSION;RESOURCES" "SOURCES;LIBS;LOCKS"
                        ${ARGN})
  if(QV_FLAVOUR STREQUAL "linux")
    if(NOT T_RESOURCES)
      set(T_RESOURCES qv_resources)
    endif()
    set(bus "")
    if(T_BUS)
      set(bus BUS)
    endif()
    qv_variant_source(${name} ${T_CHANNEL} 0 variant_source)
    qv_add_test(${name}
      SOURCES ${T_SOURCES} ${variant_source} $<TARGET_OBJECTS:${T_RESOURCES}>
      LIBS qv_app_units ${T_LIBS}
      NO_GTEST_MAIN
      DISPLAY ${bus})
    return()
  endif()
  if(NOT T_ENGINE)
    set(T_ENGINE scripted)
  endif()
  if(NOT DEFINED T_DOCUMENT_MODE)
    set(T_DOCUMENT_MODE ${QV_BUILD_DOCUMENT_MODE})
  endif()
  if(NOT T_RESOURCES)
    set(T_RESOURCES qv_resources)
  endif()
  qv_variant_source(${name} ${T_CHANNEL} ${T_DOCUMENT_MODE} variant_source)
  # A session of its own has a display of its own.
  set(desktop desktop)
  if(T_SESSION)
    set(desktop "")
  endif()
  qv_add_test(${name}
    SOURCES ${T_SOURCES} ${variant_source} $<TARGET_OBJECTS:${T_RESOURCES}>
    LIBS qv_app_units qv_browser_engine_${T_ENGINE} ${T_LIBS}
    NO_GTEST_MAIN
    SESSION "${T_SESSION}"
    LOCKS ${desktop} ${T_LOCKS})
endfunction()
