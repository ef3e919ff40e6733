# The imaging benchmarks, run by bench/imaging.sh. They land in bench/ of
# each build, away from the folder a person installs.
if(MOSSFERN_WIN32)
  foreach(name imaging_core_bench imaging_win32_bench)
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE mossfern_win32)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  endforeach()
else()
  # The native build instruments everything with the sanitizers; timing wants
  # the imaging code as it would ship, so it is built again without them.
  get_target_property(imaging_sources mossfern_core SOURCES)
  list(FILTER imaging_sources INCLUDE REGEX "/imaging/[^/]*\\.cpp$")
  add_library(imaging_bench_core STATIC ${imaging_sources})
  target_include_directories(imaging_bench_core PUBLIC ${CMAKE_SOURCE_DIR})
  target_include_directories(imaging_bench_core SYSTEM PRIVATE /usr/include/stb)
  target_compile_options(imaging_bench_core PUBLIC -fno-sanitize=all -O2)
  target_link_options(imaging_bench_core PUBLIC -fno-sanitize=all)
  add_executable(imaging_core_bench imaging_core_bench.cpp)
  target_link_libraries(imaging_core_bench PRIVATE imaging_bench_core)
  set_target_properties(imaging_core_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
