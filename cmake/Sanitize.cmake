# ORVENLY_SANITIZE: every target built with AddressSanitizer (LeakSanitizer included) and
# UndefinedBehaviorSanitizer; any finding ends the program with an error. The runtime options and the leak
# suppressions are built into each executable (SanitizerDefaults.c), so tests, the programs they start and a
# test binary run by hand all behave alike without environment variables.
set(ORVENLY_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${ORVENLY_SANITIZE_FLAGS})
add_link_options(-fsanitize=address,undefined)

add_library(orvenly_sanitizer_defaults INTERFACE)
target_sources(orvenly_sanitizer_defaults INTERFACE ${CMAKE_SOURCE_DIR}/cmake/SanitizerDefaults.c)
target_compile_definitions(orvenly_sanitizer_defaults INTERFACE
  ORVENLY_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/cmake/lsan.supp")
link_libraries(orvenly_sanitizer_defaults)
