target_sources(qxhost PRIVATE
  dos_errors.cc dos_names.cc dos_drives.cc dos_files.cc dos_text.cc dos_replace.cc dos_locks.cc
  file_locks.cc
  start_program.cc emulator.cc fatal.cc data_files.cc unpack_dir.cc)

qx_add_test(host_dos_test
  SOURCES dos_errors_test.cc dos_text_test.cc dos_files_test.cc dos_replace_test.cc
    dos_drives_test.cc
    start_program_test.cc unpack_dir_test.cc
  LIBS qxhost
  DEFINITIONS QX_INSTALL_DATA_DIR="${QX_INSTALL_DATA_DIR}")
