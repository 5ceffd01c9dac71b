# qxinst's colour editor: bytes for every key, at every colour depth, against ncurses
# drawing the same change.
qx_add_bench(qxinst_arrow_bench SOURCES qxinst_arrow_bench.cc ncurses_replay.cc
  LIBS PkgConfig::NCURSESW qxinst_lib qxharness)
target_compile_definitions(qxinst_arrow_bench PRIVATE QX_SHARE_DIR="${QX_BUILD_DATA_DIR}")
add_dependencies(qxinst_arrow_bench qxinst qxinst_win)
