# Every dependency comes from a Debian package (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(CLI11 REQUIRED)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
# Glyph advances and drawing; the UI text uses the font fonts-dejavu-core installs.
find_package(Freetype REQUIRED)
set(TESSARO_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH "Font the UI text draws and measures with")

# Lua C modules linked into the host; their static archives export luaopen_*.
find_library(LUA_CJSON_LIB NAMES lua5.1-cjson.a liblua5.1-cjson.a REQUIRED)
find_library(LUA_LPEG_LIB NAMES lua5.1-lpeg.a liblua5.1-lpeg.a REQUIRED)
find_library(LUA_SOCKET_LIB NAMES lua5.1-socket.a liblua5.1-socket.a REQUIRED)
find_library(LUA_MIME_LIB NAMES lua5.1-mime.a liblua5.1-mime.a REQUIRED)

find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)

if(TESSARO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TESSARO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
