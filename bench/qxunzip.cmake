# qxunzip against Info-ZIP's unzip: one big file, many small files, the same over existing ones.
qx_add_bench(qxunzip_bench SOURCES qxunzip_bench.cc LIBS qxharness PkgConfig::LIBZIP)
add_dependencies(qxunzip_bench qxunzip)
