# Third-party libraries, all from Debian packages (scripts/deps installs them).
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PUGIXML IMPORTED_TARGET pugixml)

if(NOT TILIORA_FUZZ)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
  find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
endif()
