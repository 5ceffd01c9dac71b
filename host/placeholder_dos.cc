// Replaced by the DOS side of the host layer.
