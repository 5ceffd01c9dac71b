# serialed storing a value into a long master serial file that has another name (rewritten in
# place), paired with the same file without one (replaced beside it).
qx_add_bench(serialed_rewrite_bench SOURCES serialed_rewrite_bench.cc LIBS qxharness)
add_dependencies(serialed_rewrite_bench serialed)
