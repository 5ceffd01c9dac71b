# runqx's road into a real DOSBox: the last answer to the DOS program's first instruction,
# against the emulator's own start and end.
qx_add_bench(dosbox_start_bench SOURCES dosbox_start_bench.cc LIBS qxformats qxhost qxharness)
add_dependencies(dosbox_start_bench runqx qx-dosbox qxprobe)
