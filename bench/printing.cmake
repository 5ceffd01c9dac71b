# What printing costs through a real DOSBox: a 64 KB job by each route, and the printer
# resident's part of a run's start.
qx_add_bench(printing_bench SOURCES printing_bench.cc LIBS qxdosbox_lib qxharness)
add_dependencies(printing_bench qx-dosbox prtest)
