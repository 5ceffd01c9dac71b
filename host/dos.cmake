target_sources(qxhost PRIVATE
  dos_errors.cc dos_names.cc dos_drives.cc dos_files.cc dos_text.cc dos_replace.cc
  start_program.cc fatal.cc data_files.cc)
