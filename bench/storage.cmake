# The storage bench measures SQLite itself beside the object-database kit built on it.
target_link_libraries(${target} PRIVATE PkgConfig::SQLITE3)
