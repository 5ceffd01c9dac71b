# The five programs' start-up to their first prompt, paired with the hello world's.
qx_add_bench(startup_bench SOURCES startup_bench.cc LIBS qxharness)
target_compile_definitions(startup_bench PRIVATE
  QX_HELLO_WORLD="${QX_BENCH_DIR}/support/hello_world")
add_dependencies(startup_bench hello_world runqx prompts qxinst install_prog serialed qxinst_win)
