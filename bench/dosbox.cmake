# runqx's road into a real DOSBox: the last answer to the DOS program's first instruction,
# against the emulator's own start and end.
qx_add_bench(dosbox_start_bench SOURCES dosbox_start_bench.cc LIBS qxformats qxhost qxharness)
add_dependencies(dosbox_start_bench runqx qx-dosbox qxprobe)
# QX.EXE's screen in the terminal: key to screen, a full screen, and what the bridge adds to
# the start of a run.
qx_add_bench(screen_bridge_bench SOURCES screen_bridge_bench.cc LIBS qxhost qxharness)
add_dependencies(screen_bridge_bench qx-dosbox qxprobe scrtest)
