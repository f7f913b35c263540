# The script bench compares with Lua 5.4 (liblua5.4-dev, a bench peer).
pkg_check_modules(LUA54 REQUIRED IMPORTED_TARGET lua5.4)
target_link_libraries(${target} PRIVATE PkgConfig::LUA54)
