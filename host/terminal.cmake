target_sources(qxhost PRIVATE placeholder_terminal.cc)
