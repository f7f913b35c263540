# The element-binding bench compares with Lua 5.4 (liblua5.4-dev) and Duktape (duktape-dev)
# calling C functions, bench peers.
pkg_check_modules(LUA54 REQUIRED IMPORTED_TARGET lua5.4)
pkg_check_modules(DUKTAPE REQUIRED IMPORTED_TARGET duktape)
target_link_libraries(${target} PRIVATE PkgConfig::LUA54 PkgConfig::DUKTAPE)
