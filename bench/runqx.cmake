# runqx over long piped sessions: the cost per batch and the peak memory do not grow.
qx_add_bench(runqx_batches_bench SOURCES runqx_batches_bench.cc LIBS qxformats qxharness)
add_dependencies(runqx_batches_bench runqx)
