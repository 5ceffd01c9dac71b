# Terminal side: keyboard decoder, cell screen, terminal output, signals, the console.
target_sources(qxhost PRIVATE
  cell_screen.cc
  console.cc
  console_open.cc
  cp437.cc
  key_decoder.cc
  plain_output.cc
  run_program.cc
  terminal_output.cc
  terminfo_entry.cc
  terminfo_format.cc
  tty.cc)

qx_add_test(host_key_decoder_test SOURCES key_decoder_test.cc LIBS qxhost)
qx_add_test(host_terminal_test
  SOURCES cell_screen_test.cc terminal_output_test.cc plain_output_test.cc console_test.cc
  LIBS qxhost PkgConfig::VTERM)
qx_add_test(host_tty_test SOURCES tty_test.cc LIBS qxhost)
qx_add_test(host_terminfo_test SOURCES terminfo_test.cc LIBS qxhost ${CURSES_LIBRARIES})
