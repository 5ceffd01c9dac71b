// Replaced by the terminal side of the host layer.
