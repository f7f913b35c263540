# The script graphics bench draws the same scene from Lua 5.4 (liblua5.4-dev) through C
# functions over cairo (libcairo2-dev), bench peers.
pkg_check_modules(LUA54 REQUIRED IMPORTED_TARGET lua5.4)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(${target} PRIVATE PkgConfig::LUA54 PkgConfig::CAIRO)
