# The host layer against a C++ hello world: start-up, bytes sent to the terminal, peak memory;
# and the renderer and key decoder on their own (Google Benchmark).
find_package(benchmark REQUIRED)

# The yardstick, built like the programs; not a benchmark itself, so it lives apart.
add_executable(hello_world hello_world.cc)
set_target_properties(hello_world PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QX_BENCH_DIR}/support)

pkg_check_modules(NCURSESW REQUIRED IMPORTED_TARGET ncursesw)
qx_add_bench(host_terminal_bench SOURCES host_terminal_bench.cc ncurses_replay.cc
  LIBS qxharness qxhost PkgConfig::NCURSESW)
target_compile_definitions(host_terminal_bench PRIVATE
  QX_HELLO_WORLD="${QX_BENCH_DIR}/support/hello_world")
add_dependencies(host_terminal_bench hello_world console_probe)

qx_add_bench(host_render_bench SOURCES host_render_bench.cc LIBS qxhost benchmark::benchmark)
