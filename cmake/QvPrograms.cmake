# Programs and window test programs: the same sources built for one channel
# number each. Every folder may call these; the targets they name
# (qv_app_units, qv_resources, the engine libraries) are resolved at
# generation time.
include_guard(GLOBAL)
set(QV_APP_MAIN ${CMAKE_SOURCE_DIR}/app/main.cpp)

# The one source that differs between variants: the channel number. Sets
# <out_var> to its path.
function(qv_channel_source target channel out_var)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_channel.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT
       "#include \"launcher/channel_id.h\"\nconst int32_t kBuildChannelId = ${channel};\n")
  set(${out_var} ${source} PARENT_SCOPE)
endfunction()

# qv_add_program(<target> CHANNEL <n> [ENGINE ole|scripted] [OUTPUT_NAME <name>])
function(qv_add_program target)
  cmake_parse_arguments(P "" "CHANNEL;ENGINE;OUTPUT_NAME" "" ${ARGN})
  if(NOT P_ENGINE)
    set(P_ENGINE ole)
  endif()
  qv_channel_source(${target} ${P_CHANNEL} channel_source)
  add_executable(${target} WIN32 ${QV_APP_MAIN} ${channel_source} $<TARGET_OBJECTS:qv_resources>)
  target_link_libraries(${target} PRIVATE qv_app_units qv_browser_engine_${P_ENGINE})
  target_link_options(${target} PRIVATE -municode $<$<CONFIG:Release,MinSizeRel>:-Wl,--gc-sections>)
  if(P_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${P_OUTPUT_NAME})
  endif()
endfunction()

# qv_add_form_test(<name> CHANNEL <n> [ENGINE scripted|ole] SOURCES ... [LIBS ...]
#                  [LOCKS ...])
# A test program holding the real windows, built with the program's resources
# and its own channel number, running under Wine with a real display (it
# holds the desktop lock, and any other it names). With the scripted engine
# the browsers are stand-ins a test can script.
function(qv_add_form_test name)
  cmake_parse_arguments(T "" "CHANNEL;ENGINE" "SOURCES;LIBS;LOCKS" ${ARGN})
  if(NOT T_ENGINE)
    set(T_ENGINE scripted)
  endif()
  qv_channel_source(${name} ${T_CHANNEL} channel_source)
  qv_add_test(${name}
    SOURCES ${T_SOURCES} ${channel_source} $<TARGET_OBJECTS:qv_resources>
    LIBS qv_app_units qv_browser_engine_${T_ENGINE} ${T_LIBS}
    NO_GTEST_MAIN
    LOCKS desktop ${T_LOCKS})
endfunction()
