target_sources(qxhost PRIVATE placeholder_dos.cc)
